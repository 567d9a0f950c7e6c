// A stage for testing the shell's screens headless: a temporary working folder, plain pictures, keys from a demo.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "render/draw.h"
#include "scratch_dir.h"
#include "sound/audiosystem.h"
#include "sound/sound.h"
#include "world/world.h"

// Colours of the stand-in pictures, chosen so that every blit mode leaves them recognisable.
constexpr uint32_t STAGE_MENU_CURSOR = 0xFF20C020;  // SPRITES(95)
constexpr uint32_t STAGE_ITEM_CURSOR = 0xFFC02020;  // SPRITES(96)
constexpr uint32_t STAGE_HIGHLIGHT = 0xFF0000FF;    // HIGHLIGHTIMG
constexpr uint32_t STAGE_HIGHLIGHT_SHOWN = 0x0000FE; // HIGHLIGHTIMG added onto black with factor 255
constexpr uint32_t STAGE_EMPTY = 0xFF00FF;          // what a missing picture shows

class ScreenStage : public ::testing::Test {
protected:
    void SetUp() override {
        resetWorld();
        headlessReset();
        initDrawing();
        setPages(1, 0);
        ASSERT_FALSE(dir_.path().empty());
        dir_.enter();
        FADEBLOCK = createImage(640, 480, 0x00000000u);
        SPRITES[95] = createImage(32, 32, STAGE_MENU_CURSOR);
        SPRITES[96] = createImage(32, 32, STAGE_ITEM_CURSOR);
        GAMEMENUIMG = createImage(320, 240, 0xFF000000u);
        HIGHLIGHTIMG = createImage(128, 16, STAGE_HIGHLIGHT);
        SAVELOADDLG = createImage(320, 128, 0xFF000000u);
    }

    void TearDown() override {
        for (Image** image : {&FADEBLOCK, &SPRITES[95], &SPRITES[96], &GAMEMENUIMG, &HIGHLIGHTIMG, &SAVELOADDLG})
            destroyImage(*image);
        headlessReset();
    }

    // Plays demo from the next pass, calls watch after every frame shown, and runs body. A run that
    // shows more than limit frames is stopped and reported as false.
    bool play(const std::vector<DemoStep>& demo, int64_t limit, const std::function<void()>& body,
              const std::function<void(int64_t)>& watch = {}) {
        headlessSetDemo(demo);
        headlessSetFrameHook([watch, limit](int64_t frame) {
            if (watch) watch(frame);
            if (frame >= limit) throw HeadlessStop{};
        });
        try {
            body();
        } catch (const HeadlessStop&) {
            return false;
        }
        return true;
    }

private:
    ScratchDir dir_;  // the working folder while the test runs
};

// The colour shown at (x, y), without its alpha byte.
inline uint32_t shown(int32_t x, int32_t y) { return readPixel(visiblePage(), x, y) & 0xFFFFFFu; }

// Whether any pixel of the rectangle (corners inclusive) is shown in the colour.
inline bool shows(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    for (int32_t y = y1; y <= y2; y++)
        for (int32_t x = x1; x <= x2; x++)
            if (shown(x, y) == (colour & 0xFFFFFFu)) return true;
    return false;
}

// The lines of the settings file in the working folder.
inline std::vector<std::string> settingsFileLines() {
    std::ifstream in("kobla.cfg");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Demo steps: hold(3, {Key::Up}) holds Up for 3 passes; hold(5) holds nothing for 5 passes.
inline DemoStep hold(int32_t passes, std::vector<int> keys = {}) { return DemoStep{passes, std::move(keys)}; }

// One press of a key for a pass, then nothing for rest passes.
inline void tap(std::vector<DemoStep>& demo, int key, int32_t rest) {
    demo.push_back(hold(1, {key}));
    demo.push_back(hold(rest));
}

// Audio on SDL's dummy driver for one test, with the game's own sounds and music.
class AudioOn {
public:
    AudioOn() {
        std::filesystem::create_directory_symlink(std::filesystem::path(KOBLA_GAME_DIR) / "snd", "snd");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = openAudio();
        loadSounds();
    }
    ~AudioOn() {
        musicFree();
        freeSounds();
        closeAudio();
        quitSdl();
    }
    AudioOn(const AudioOn&) = delete;
    AudioOn& operator=(const AudioOn&) = delete;
    bool opened = false;
};
