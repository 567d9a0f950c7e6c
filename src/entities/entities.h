// Creatures: the creature frame, each kind's decisions, shooting and shrapnel, lifts, fountains, spawners.
#pragma once

#include <cstdint>

void CHECKENTCOLLISIONS();   // every creature, every frame
void SHOOTAT(int32_t WHOM);
void SHRAPNEL(int32_t WHOM, int32_t HOWMUCH);
void CHECKSPAWNS();          // lifts, fountains, spawners
void ENTDUPLICATE(int32_t J, int32_t K);
