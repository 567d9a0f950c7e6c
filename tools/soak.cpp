// kobla-soak: replays demos on their levels in one process, round after round, for a stretch of game time, and watches the memory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/headless.h"
#include "render/draw.h"
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

const char* const USAGE =
    "usage: kobla-soak [--minutes N] [--max-growth KB] LEVEL DEMO [LEVEL DEMO ...]\n"
    "Plays every DEMO on its LEVEL headless, over and over, until N minutes of game time (default 60)\n"
    "have passed; prints the resident memory after the first round and at the end, and exits with\n"
    "status 1 when it grew by more than KB kilobytes (default 1024); and a line after every round.\n";

struct Run {
    std::string level;
    std::vector<DemoStep> demo;
    int64_t frames = 0;  // the demo's length and a little more
};

// The resident memory of this process in kilobytes, from /proc/self/status.
long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

bool parseCount(const char* text, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && *text != '\0' && *end == '\0' && value >= 0;
}

// One attempt at the level with the demo's keys, to the demo's end or the end of the attempt.
// Returns the game time it took, in seconds of the virtual clock.
double play(const Run& run, uint64_t seed, int64_t& frames) {
    headlessReset();
    seedRandom(seed);
    if (LEVELLOAD(run.level) != 0) {
        std::fprintf(stderr, "kobla-soak: %s: cannot load the level\n", run.level.c_str());
        std::exit(1);
    }
    headlessSetDemo(run.demo);
    headlessSetFrameHook([&run](int64_t frame) {
        if (frame >= run.frames) throw HeadlessStop{};
    });
    try {
        GAMELOOP();
    } catch (const HeadlessStop&) {
    }
    headlessSetFrameHook(nullptr);
    frames += headlessFrame();
    return timerSeconds();
}

}  // namespace

int main(int argc, char** argv) {
    long minutes = 60, maxGrowthKb = 1024;
    std::vector<Run> runs;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if ((arg == "--minutes" || arg == "--max-growth") && a + 1 < argc) {
            if (!parseCount(argv[++a], arg == "--minutes" ? minutes : maxGrowthKb)) {
                std::fputs(USAGE, stderr);
                return 2;
            }
        } else if (arg[0] != '-' && a + 1 < argc) {
            Run run;
            run.level = arg;
            std::string error;
            if (!loadDemoFile(argv[++a], run.demo, error)) {
                std::fprintf(stderr, "kobla-soak: %s\n", error.c_str());
                return 1;
            }
            for (const DemoStep& step : run.demo) run.frames += step.frames;
            run.frames += 100;
            runs.push_back(std::move(run));
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (runs.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }

    // The replay tool's fixed settings: full detail, the normal pace, kobla.cfg neither read nor written.
    SETTING = SETTINGS{};
    SETTING.BGDETAIL = 2;
    leaveSettingsFileAlone();
    startGame(false);

    const double goal = minutes * 60.0;
    double gameTime = 0;
    int64_t frames = 0, rounds = 0;
    long startKb = 0, peakKb = 0;
    while (rounds == 0 || gameTime < goal) {
        const double before = gameTime;
        for (const Run& run : runs) gameTime += play(run, static_cast<uint64_t>(rounds) + 1, frames);
        ++rounds;
        if (gameTime <= before) {
            std::fputs("kobla-soak: a round took no game time\n", stderr);
            return 1;
        }
        const long kb = residentKb();
        if (rounds == 1) startKb = kb;  // the first round allocates what every later one reuses
        if (kb > peakKb) peakKb = kb;
        std::printf("soak: round %lld, %.0f s of game time, VmRSS %ld kB\n", static_cast<long long>(rounds), gameTime, kb);
    }
    const long endKb = residentKb();
    freeGameResources();

    std::printf("soak: %.0f s of game time, %lld rounds of %zu demos, %lld frames\n", gameTime,
                static_cast<long long>(rounds), runs.size(), static_cast<long long>(frames));
    std::printf("soak: VmRSS %ld kB after the first round, %ld kB at the end (%+ld kB), at most %ld kB\n", startKb,
                endKb, endKb - startKb, peakKb);
    if (endKb - startKb > maxGrowthKb) {
        std::fprintf(stderr, "kobla-soak: the resident memory grew by %ld kB (more than %ld kB)\n", endKb - startKb,
                     maxGrowthKb);
        return 1;
    }
    return 0;
}
