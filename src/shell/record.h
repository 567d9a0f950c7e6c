// Demos of level attempts played in the window, in kobla-replay's demo format, with what an exact
// replay needs beyond the keys: the seed, the detail setting and the frames of the slow tick.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The keys a demo can name that are held now: "right+ctrl", or "none".
std::string heldDemoKeys();
// How an attempt ended, as kobla-replay prints it: "result: R frames: F health: H vials: T/N x: X y: Y".
std::string attemptSummary(int32_t result, int64_t frames);

// One attempt at a time. The demo's first line holds the keys of the first frame, sampled when the
// attempt begins; every page shown adds the keys held for the frame after it, and notes whether the
// slow tick INTERVAL stepped in the frame just shown, which a real window's clock decides.
class DemoRecorder {
public:
    // Before the level loads: RND is seeded afresh and the seed recorded.
    void begin(const std::string& level);
    void pageShown();
    // The attempt's end, as kobla-replay will print it; the pages after it are not recorded.
    void end(int32_t result);
    // Stops without an end (a test left early): the pages after it are not recorded.
    void stop();
    bool recording() const { return recording_; }
    bool empty() const { return level_.empty(); }
    // The demo text: "# level:", "# seed:", "# detail:", "# ticks:" and "# end:" lines, then the frames.
    std::string text() const;

private:
    void add(const std::string& keys);
    std::string level_, end_;
    uint64_t seed_ = 0;
    int32_t detail_ = 0;
    int64_t pages_ = 0;
    int32_t interval_ = 0;
    bool recording_ = false;
    std::vector<std::pair<int64_t, std::string>> runs_;  // frames, keys
    std::vector<int64_t> ticks_;
};

// What a recorded demo holds beyond its frames; kobla-replay reads it.
struct DemoRecord {
    bool hasSeed = false, hasDetail = false, hasTicks = false;
    uint64_t seed = 0;
    int32_t detail = 2;
    std::vector<int64_t> ticks;  // the frames (pages shown, from 1) in which the slow tick stepped
};
DemoRecord readDemoRecord(const std::string& demoText);
