// What the game draws each frame: background, blocks, creatures, player, panel, overlays, glows, particles.
#pragma once

#include <cstdint>

void buildBackground();      // at level load: far and near layers, BGCOLOUR, the %DARK mask
void findNearRuns();         // where the near picture shows, again after it has changed (the build does)
// The background, but for the cells of the pictures that opaque blocks hide: the block pass,
// which every frame draws after it, paints those over whole.
void DRAWBACKGROUND();
void DRAWFOREGROUND();       // blocks, creatures, player, particles, effects, panel, banner, fade
void VISEFFECT(int32_t WHOM);
void BLOODSPURT(int32_t X, int32_t Y, int32_t H);
void PARTSPURT(int32_t COLOUR);
void particlePass();         // draw, move, age and weigh every particle
