// What the drivers and the shell tell the drawing layer beyond draw.h: a request to end, key resets, key waits.
#pragma once

#include <cstdint>

// True once the player asked the program to end (the window's close button, SIGINT, SIGTERM);
// the menus leave on it and the game shuts down.
bool quitRequested();

// Drivers: the player asked to end the program. Also buffers an Esc press, as the close button
// adds an entry to the key buffer.
void requestQuit();

// No key held, the key buffer empty, no end requested (start-up, and the headless driver's reset).
void clearKeys();

// Drivers that cannot deliver key presses while the game sleeps (headless): the longest time in
// milliseconds that sleep(-1) waits for a press. Negative (the default): no limit.
void setKeyWaitLimit(int32_t milliseconds);
