// Recording level attempts as demos: the keys of every frame, the seed, the detail, the slow tick.
#include "shell/record.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#include "render/draw.h"
#include "world/world.h"

namespace {
// Turns one level attempt into demo text and reads the header fields back. Beginning an attempt
// seeds the random numbers and samples the keys for the first frame. Each page shown then samples
// the keys for the next frame and notes a change of INTERVAL by page number. Ending freezes the
// summary, and the text can be built from what was gathered.
constexpr size_t TICKS_PER_LINE = 20;
}

std::string heldDemoKeys() {
    std::string keys;
    for (const DemoKeyName& k : DEMO_KEYS)
        if (keyDown(k.scancode)) {
            if (!keys.empty()) keys += '+';
            keys += k.name;
        }
    return keys.empty() ? "none" : keys;
}

std::string attemptSummary(int32_t result, int64_t frames) {
    char line[160];
    std::snprintf(line, sizeof line, "result: %d frames: %lld health: %d vials: %d/%d x: %d y: %d", result,
                  static_cast<long long>(frames), PLAYER.HEALTH, PLAYERFILL, NUMVIALS, PLAYER.XPOS, PLAYER.YPOS);
    return line;
}

void DemoRecorder::begin(const std::string& level) {
    level_ = level;
    end_.clear();
    seed_ = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000000ull;
    seedRandom(seed_);
    detail_ = SETTING.BGDETAIL;
    pages_ = 0;
    interval_ = 0;
    runs_.clear();
    ticks_.clear();
    recording_ = true;
    holdKeysPerPage(true);  // the game then reads its keys page by page, as the replay gives them
    add(heldDemoKeys());
}

void DemoRecorder::pageShown() {
    if (!recording_) return;
    ++pages_;
    // Pages count from 1, so a change seen after the first page is stored as 1.
    if (INTERVAL != interval_) {
        ticks_.push_back(pages_);
        interval_ = INTERVAL;
    }
    add(heldDemoKeys());
}

void DemoRecorder::end(int32_t result) {
    if (!recording_) return;
    // The summary is taken before recording stops; an attempt stopped without an end gets no "#
    // end:" line.
    end_ = attemptSummary(result, pages_);
    stop();
}

void DemoRecorder::stop() {
    recording_ = false;
    holdKeysPerPage(false);
}

void DemoRecorder::add(const std::string& keys) {
    // Equal neighbours share one run: three frames of "right" become a single entry, written as "3
    // right".
    if (!runs_.empty() && runs_.back().second == keys) ++runs_.back().first;
    else runs_.push_back({1, keys});
}

std::string DemoRecorder::text() const {
    std::ostringstream out;
    out << "# A level attempt recorded by the game; kobla-replay LEVEL DEMO plays it again.\n";
    out << "# level: " << level_ << "\n# seed: " << seed_ << "\n# detail: " << detail_ << "\n";
    // The n == 0 test writes one "# ticks:" line even without ticks, so the reader still sets
    // hasTicks. With 45 ticks the lines hold 20, 20 and 5.
    for (size_t n = 0; n == 0 || n < ticks_.size(); n += TICKS_PER_LINE) {
        out << "# ticks:";
        for (size_t k = n; k < ticks_.size() && k < n + TICKS_PER_LINE; ++k) out << ' ' << ticks_[k];
        out << '\n';
    }
    if (!end_.empty()) out << "# end: " << end_ << '\n';
    for (const auto& [frames, keys] : runs_) out << frames << ' ' << keys << '\n';
    return out.str();
}

DemoRecord readDemoRecord(const std::string& demoText) {
    DemoRecord record;
    std::istringstream lines(demoText);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string hash, what;
        // Frame lines such as "3 right" fail the "#" test and are skipped.
        if (!(fields >> hash >> what) || hash != "#") continue;
        if (what == "seed:") record.hasSeed = bool(fields >> record.seed);
        else if (what == "detail:") record.hasDetail = bool(fields >> record.detail) && record.detail >= 0 && record.detail <= 2;
        else if (what == "ticks:") {
            record.hasTicks = true;
            // Several "# ticks:" lines add up to one list in file order.
            for (int64_t frame; fields >> frame;) record.ticks.push_back(frame);
        }
    }
    return record;
}
