// kobla-replay: plays one level headless with the keys of a demo and prints where the attempt ended.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/headless.h"
#include "render/draw.h"
#include "shell/record.h"
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "world/levels.h"
#include "world/regularfile.h"
#include "world/world.h"

namespace {

struct Options {
    uint64_t seed = 1;
    int64_t frames = 20000;
    int32_t detail = 2;
    bool seedGiven = false, detailGiven = false;
    std::multimap<int64_t, std::string> shots;  // frame -> picture file
    std::string level;
    std::string demo;
};

const char* const USAGE =
    "usage: kobla-replay [--seed N] [--frames N] [--detail N] [--shot FRAME:FILE.png ...] LEVEL [DEMO]\n";

bool parseNumber(const std::string& text, long long minimum, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= minimum;
}

bool parseOptions(int argc, char** argv, Options& options) {
    std::vector<std::string> positional;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--seed" || arg == "--frames" || arg == "--detail" || arg == "--shot") {
            if (a + 1 >= argc) return false;
            const std::string value = argv[++a];
            long long n = 0;
            if (arg == "--seed") {
                if (!parseNumber(value, 0, n)) return false;
                options.seed = static_cast<uint64_t>(n);
                options.seedGiven = true;
            } else if (arg == "--frames") {
                if (!parseNumber(value, 1, n)) return false;
                options.frames = n;
            } else if (arg == "--detail") {
                if (!parseNumber(value, 0, n) || n > 2) return false;
                options.detail = static_cast<int32_t>(n);
                options.detailGiven = true;
            } else {
                const size_t colon = value.find(':');
                if (colon == std::string::npos || colon + 1 == value.size() ||
                    !parseNumber(value.substr(0, colon), 1, n))
                    return false;
                options.shots.emplace(n, value.substr(colon + 1));
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2) return false;
    options.level = positional[0];
    if (positional.size() == 2) options.demo = positional[1];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }

    std::vector<DemoStep> demo;
    DemoRecord record;
    if (!options.demo.empty()) {
        std::string error;
        if (!loadDemoFile(options.demo, demo, error)) {
            std::fprintf(stderr, "kobla-replay: %s: %s\n", options.demo.c_str(), error.c_str());
            return 1;
        }
        // A demo recorded by the game or the editor brings its seed, detail and slow-tick frames;
        // the options, when given, still decide.
        std::string text;
        readRegularFile(options.demo, FileKind::Demo, text);
        record = readDemoRecord(text);
        if (record.hasSeed && !options.seedGiven) options.seed = record.seed;
        if (record.hasDetail && !options.detailGiven) options.detail = record.detail;
    }

    // Fixed settings, so that a demo replays the same on every machine; kobla.cfg is never touched.
    SETTING = SETTINGS{};
    SETTING.BGDETAIL = options.detail;
    leaveSettingsFileAlone();  // a demo that saves a game or leaves the settings screen writes nothing
    startGame(false);
    seedRandom(options.seed);

    if (LEVELLOAD(options.level) != 0) {
        std::fprintf(stderr, "kobla-replay: %s: cannot load the level\n", options.level.c_str());
        return 1;
    }
    const std::set<int64_t> ticks(record.ticks.begin(), record.ticks.end());

    headlessReset();
    headlessSetDemo(demo);
    headlessSetFrameHook([&options, &record, &ticks](int64_t frame) {
        // The slow tick steps in the frames the recording says, whatever the virtual clock says: the
        // next frame's test of the time since the last step is made to come out as it did.
        if (record.hasTicks) TIMETICK = ticks.count(frame + 1) ? timerSeconds() - 1.0 : timerSeconds() + 1e9;
        const auto [first, last] = options.shots.equal_range(frame);
        for (auto shot = first; shot != last; ++shot) {
            const Image* page = visiblePage();
            if (!page || !writeImageFile(*page, shot->second))
                std::fprintf(stderr, "kobla-replay: %s: cannot write the picture\n", shot->second.c_str());
        }
        if (frame >= options.frames) throw HeadlessStop{};
    });

    int32_t result = 0;
    try {
        result = GAMELOOP();
    } catch (const HeadlessStop&) {
        result = 0;  // the frame limit ended the run
    }
    headlessSetFrameHook(nullptr);

    std::printf("%s\n", attemptSummary(result, headlessFrame()).c_str());
    return 0;
}
