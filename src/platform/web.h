// The browser driver's calls beside the driver interface: the page's address, demo playback, frame hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/demo.h"

// A value from the page's address ("?demo=one&seed=1"), empty when absent.
std::string webQuery(const std::string& name);
// From the next frame on, the demo's keys instead of the keyboard, and a virtual clock that
// advances as the headless driver's does, so that a run gives the frames kobla-replay gives.
void webPlayDemo(const std::vector<DemoStep>& steps);
// Called after every page shown with the number of the frame just shown (1 for the first).
void webSetFrameHook(std::function<void(int64_t frame)> hook);
