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
