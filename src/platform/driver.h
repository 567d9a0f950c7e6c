// The thin driver under the drawing layer: one implementation per platform, chosen at link time.
#pragma once

#include <cstdint>
#include <string>

struct Image;

void driverInit();                           // once, before anything else
bool driverOpenWindow(bool fullscreen);      // (re)opens the 640x480 view; false when no display
void driverPresent(const Image& visible);    // shows the visible page
void driverPumpEvents();                     // feeds key changes to setKeyState / pushKeyPress
void driverDelay(int32_t milliseconds);      // real (or virtual) pause
double driverSeconds();                      // real (or virtual) clock
void driverSetTitle(const std::string& title);
void driverShutdown();

// The mouse and typed text, for the level editor (the game reads neither; only the SDL2 driver has them).
struct MouseState {
    int32_t x = -1, y = -1;  // on the 640x480 page; outside it when the pointer is in the letterbox
    uint32_t held = 0;       // bit 0 left, bit 1 middle, bit 2 right
    uint32_t pressed = 0;    // the buttons pressed since the last call, even if already let go
    int32_t wheel = 0;       // wheel steps since the last call, away from the user positive
};
MouseState driverMouse();
std::string driverTakeText();  // the text typed since the last call, UTF-8
