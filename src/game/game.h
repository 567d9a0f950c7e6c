// The game loop and everything the player meets: controls, block collisions, block effects, goal, scripts.
#pragma once

#include <cstdint>
#include <string>

int32_t GAMELOOP();          // 1 next level, -1 restart, -2 back to the title

void CHECKMOVEMENTS();       // keys to walking, jumping, flying, shooting, burning
void ANIMATIONTICKER();      // per-frame timers, screen shake, then showPage

void CHECKCOLLISIONS();      // blocks, locks, rocks, creatures and missiles against the player
int32_t CHECKBLOCKCOLLIDE(int32_t WHICH, int32_t WHEREX, int32_t WHEREY);  // first block in the way or 0

void COLLIDEEFFECTS();       // what touched blocks do
void BLOCKDUPLICATE(int32_t J, int32_t K);
void FLIPSWITCHCHECK(int32_t WHO);

void CHECKIFWON();           // the colour goal

void PARSESCRIPT(std::string& SCRIPT);  // runs a level script; lower-cases SCRIPT in place
