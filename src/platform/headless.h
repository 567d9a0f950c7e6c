// The headless driver: no window, a virtual clock, keys held from a demo script, pages written to files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/demo.h"

struct Image;

// Starts playing the demo from the next frame; after its end no key is held.
void headlessSetDemo(const std::vector<DemoStep>& steps);
// Frames shown so far (showPage calls since the last headlessReset).
int64_t headlessFrame();
// Called after every showPage with the number of the frame just shown (1 for the first).
// A hook may throw HeadlessStop to end a run; the tool that set it catches it.
struct HeadlessStop {};
void headlessSetFrameHook(std::function<void(int64_t frame)> hook);
// Virtual time added by each showPage on top of the sleeps, in milliseconds.
constexpr double HEADLESS_FRAME_COST_MS = 2.0;
// Back to frame 0, clock 0, no keys, no demo, no hook.
void headlessReset();

// Writes an image as PNG (or 24-bit BMP when the name ends in .bmp); false on failure. A page's
// alpha byte means nothing on screen, so both leave it out.
bool writeImageFile(const Image& image, const std::string& path);
