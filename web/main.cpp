// The browser's entry: the game as on the desktop or, with "?demo=NAME" in the page's address, the
// level lev/NAME.lvl replayed with the campaign demo demo/NAME.demo as kobla-replay replays it
// ("&seed=N", 1 unless given; "&hash=F,F,..." prints the hashes of the pages shown at those frames).
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "game/game.h"
#include "platform/web.h"
#include "render/draw.h"
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

// FNV-1a over the page's red, green and blue bytes, row by row: the test computes the same over
// the native game's pictures of the same frames.
uint32_t pageHash(const Image& page) {
    uint32_t h = 2166136261u;
    for (uint32_t p : page.pixels)
        for (int shift : {16, 8, 0}) h = (h ^ ((p >> shift) & 0xFFu)) * 16777619u;
    return h;
}

int replayDemo(const std::string& name) {
    const std::string seed = webQuery("seed");
    std::set<int64_t> hashFrames;
    std::istringstream frames(webQuery("hash"));
    for (std::string f; std::getline(frames, f, ',');) hashFrames.insert(std::atoll(f.c_str()));

    // The settings kobla-replay fixes: detail 2, no speed fix, window mode; kobla.cfg is left alone.
    SETTING = SETTINGS{};
    SETTING.BGDETAIL = 2;
    leaveSettingsFileAlone();
    startGame(false);
    seedRandom(seed.empty() ? 1 : std::strtoull(seed.c_str(), nullptr, 10));
    std::vector<DemoStep> demo;
    std::string error;
    if (LEVELLOAD("lev/" + name + ".lvl") != 0 || !loadDemoFile("demo/" + name + ".demo", demo, error)) {
        std::fprintf(stderr, "kobla: demo %s: cannot load it %s\n", name.c_str(), error.c_str());
        return 1;
    }
    int64_t shown = 0;
    webSetFrameHook([&](int64_t frame) {
        shown = frame;
        if (hashFrames.count(frame) && visiblePage())
            std::printf("page %lld: %08x\n", static_cast<long long>(frame), pageHash(*visiblePage()));
    });
    webPlayDemo(demo);
    const int32_t result = GAMELOOP();
    webSetFrameHook(nullptr);
    std::printf("result: %d frames: %lld health: %d vials: %d/%d x: %d y: %d\n", result,
                static_cast<long long>(shown), PLAYER.HEALTH, PLAYERFILL, NUMVIALS, PLAYER.XPOS, PLAYER.YPOS);
    return 0;
}

}  // namespace

int main() {
    const std::string demo = webQuery("demo");
    if (!demo.empty()) return replayDemo(demo);
    startGame(true);
    menuLoop();
    SHUTDOWNSTUFF();
}
