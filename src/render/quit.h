// What the drivers and the shell tell the drawing layer beyond draw.h: a request to end, focus losses,
// keys let go of, key resets, key waits.
#pragma once

#include <cstdint>

// True once the player asked the program to end (the window's close button, SIGINT, SIGTERM);
// the menus leave on it and the game shuts down.
bool quitRequested();

// Drivers: the player asked to end the program. Also buffers an Esc press, as the close button
// adds an entry to the key buffer.
void requestQuit();

// Drivers: the window lost the keyboard focus. The game loop opens the in-game menu on it.
void noteFocusLoss();
// How often the window has lost the focus since the program started.
int64_t focusLosses();

// A screen that a key leaves: while that key stays held, keyDown reports it up, so that the screen
// the game returns to sees only a new press. Does nothing to a key that is up.
void forgetHeldKey(int scancode);

// No key held, the key buffer empty, no end requested (start-up, and the headless driver's reset).
void clearKeys();

// Drivers that cannot deliver key presses while the game sleeps (headless): the longest time in
// milliseconds that sleep(-1) waits for a press. Negative (the default): no limit.
void setKeyWaitLimit(int32_t milliseconds);
