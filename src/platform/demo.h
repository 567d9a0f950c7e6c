// Demo scripts: their text read into runs of frames with keys held, and played back frame by frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One run of frames with the same keys held (scancodes); a frame ends at each showPage.
struct DemoStep {
    int32_t frames = 0;
    std::vector<int> keys;
};

// Demo text: one "COUNT KEY+KEY" per line ("40 right", "1 right+ctrl", "25 none"), '#' comments.
// Returns false and fills error on a bad line.
bool parseDemo(const std::string& text, std::vector<DemoStep>& steps, std::string& error);
bool loadDemoFile(const std::string& path, std::vector<DemoStep>& steps, std::string& error);

// Holds a demo's keys through setKeyState, pressing and releasing changes only; no key after its end.
class DemoPlayer {
public:
    void start(const std::vector<DemoStep>& steps);  // holds the keys of the first frame
    void nextFrame();                                // a frame was shown: the next frame's keys
    bool playing() const { return step < steps.size(); }

private:
    void applyKeys();
    std::vector<DemoStep> steps;
    size_t step = 0;
    int32_t framesUsed = 0;  // frames already played of steps[step]
    bool held[256] = {};     // the keys the demo holds now
};
