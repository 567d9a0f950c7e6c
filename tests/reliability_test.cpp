// Inputs that fuzzing found the game mishandling, kept so that they stay handled.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "level_text.h"
#include "platform/headless.h"
#include "render/draw.h"
#include "scratch_dir.h"
#include "shell/shell.h"
#include "world/levels.h"
#include "world/world.h"

// A text holding a zero byte is written whole: cut at the zero, a far background "%rain" followed
// by zeros would come back as the rain keyword.
TEST(Reliability, LevelTextsWithZeroBytesWriteBackWhole) {
    ScratchDir dir;
    resetWorld();
    LevelText level;
    level.name = std::string("Name\t\0tail", 10);
    level.far = std::string("%rain\0\0", 7);
    ASSERT_EQ(LEVELLOAD(dir.write("a.lvl", level.text())), 0);
    ASSERT_EQ(LEVELSAVE(dir.file("b.lvl")), 0);
    ASSERT_EQ(LEVELLOAD(dir.file("b.lvl")), 0);
    EXPECT_EQ(LEVELNAME, level.name);
    EXPECT_EQ(BACKONEFILE, level.far);
    EXPECT_EQ(LEVEFFECT, 0);
}

// A hand-edited settings file may hold numbers at the ends of the int range; toggling them on the
// settings screen gives the nearest value the formula allows instead of overflowing.
TEST(Reliability, SettingsScreenTogglesExtremeValuesWithoutOverflow) {
    ScratchDir dir;
    dir.enter();
    resetWorld();
    SETTING.FULLSCREEN = INT32_MIN;
    SETTING.BGDETAIL = INT32_MAX;
    SETTING.SPEEDFIX = INT32_MIN;
    startGame(false);
    // Enter on the first three items, one after another, then Esc.
    std::vector<DemoStep> demo;
    for (int key : {Key::Enter, Key::Down, Key::Enter, Key::Down, Key::Enter, Key::Esc}) {
        demo.push_back({9, {}});
        demo.push_back({1, {key}});
    }
    headlessReset();
    headlessSetDemo(demo);
    headlessSetFrameHook([](int64_t frame) {
        if (frame > 500) throw HeadlessStop{};
    });
    ASSERT_NO_THROW(SETTINGSCREEN());
    headlessSetFrameHook(nullptr);
    EXPECT_EQ(SETTING.FULLSCREEN, INT32_MAX);  // 1 - INT32_MIN, as near as an int comes
    EXPECT_EQ(SETTING.BGDETAIL, 2);            // (INT32_MAX + 1) MOD 3
    EXPECT_EQ(SETTING.SPEEDFIX, INT32_MAX);
    EXPECT_EQ(GAMEDELAY, 1);
    freeGameResources();
}
