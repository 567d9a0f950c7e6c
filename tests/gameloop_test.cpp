// The game loop: motion and its rounding, the camera box and clamp, the pose, and whole frames run headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "loop_world.h"
#include "platform/headless.h"
#include "render/quit.h"

namespace {

// Runs GAMELOOP headless with a demo; the hook sees every frame shown and may end the run by returning false.
// Returns the loop's result, or 0 when the hook or the frame limit stopped it.
int32_t runLoop(const std::string& demoText, const std::function<bool(int64_t)>& hook, int64_t limit = 2000) {
    std::vector<DemoStep> demo;
    std::string error;
    EXPECT_TRUE(parseDemo(demoText, demo, error)) << error;
    headlessReset();
    headlessSetDemo(demo);
    headlessSetFrameHook([&](int64_t frame) {
        if (!hook(frame) || frame >= limit) throw HeadlessStop{};
    });
    int32_t result = 0;
    try {
        result = GAMELOOP();
    } catch (const HeadlessStop&) {
    }
    headlessSetFrameHook(nullptr);
    return result;
}

// A floor under the whole level at y 600, the player standing on it.
void floorWorld(int32_t x = 1000) {
    newWorld(x, 584);
    addBlock(0, 600, 2560, 32);
    PLAYER.YVEL = 0.25f;
}

}  // namespace

TEST(GameLoop, WalkingSpeedDecays) {
    struct Case {
        float xvel;
        int32_t x;
        std::vector<int32_t> steps;
    } cases[] = {
        {4, 100, {4, 2, 1, 0}},
        {-4, 100, {-4, -2, -1, 0}},
        {2.5f, 100, {2, 1, 0}},  // 102.5 rounds to 102
        {2.5f, 101, {3, 1, 0}},  // 103.5 rounds to 104: the sum is rounded, not the speed
        {3, 100, {3, 1, 0}},
        {-3, 100, {-3, -1, 0}},
        {1.5f, 100, {2, 1, 0}},
        {0.5f, 100, {0, 0}},
    };
    for (const Case& c : cases) {
        newWorld(c.x, 500);
        PLAYER.XVEL = c.xvel;
        std::vector<int32_t> steps;
        for (size_t f = 0; f < c.steps.size(); ++f) {
            const int32_t before = PLAYER.XPOS;
            movePlayer();
            steps.push_back(PLAYER.XPOS - before);
        }
        EXPECT_EQ(steps, c.steps) << "speed " << c.xvel << " from " << c.x;
    }
}

TEST(GameLoop, DeadBodyDrifts) {
    newWorld(100, 500);
    PLAYER.HEALTH = 0;
    PLAYER.YVEL = -1;
    INTERVAL = 3;
    movePlayer();
    EXPECT_FLOAT_EQ(PLAYER.XVEL, -0.997495f);  // sin(1.5) x -1
    EXPECT_EQ(PLAYER.YPOS, 499);
    EXPECT_EQ(PLAYER.XPOS, 99);
    EXPECT_FLOAT_EQ(PLAYER.YVEL, -1.1f);
}

TEST(GameLoop, CameraBoxAndClamp) {
    struct Case {
        int32_t x, y;
        COORD before, want;
    } cases[] = {
        {100, 100, {0, 0}, {0, 0}},            // the clamp wins over the left margin
        {300, 300, {0, 0}, {0, 0}},            // inside the box
        {600, 300, {0, 0}, {137, 0}},          // right margin: 616 - 479
        {300, 200, {200, 0}, {140, 0}},        // left margin: 300 - 160
        {300, 500, {0, 0}, {0, 197}},          // bottom margin: 516 - 319
        {300, 300, {0, 200}, {0, 140}},        // top margin
        {2544, 944, {1900, 400}, {1920, 480}}, // the far corner of the level
    };
    for (const Case& c : cases) {
        newWorld(c.x, c.y);
        SCROLL = c.before;
        followPlayerWithCamera();
        EXPECT_EQ(SCROLL.X, c.want.X) << c.x << "," << c.y;
        EXPECT_EQ(SCROLL.Y, c.want.Y) << c.x << "," << c.y;
    }
}

TEST(GameLoop, Pose) {
    struct Case {
        const char* what;
        float yvel;
        int32_t onground, spurtdelay, animdelay, hurt;
        bool space;
        int32_t want;
    } cases[] = {
        {"rising", -1, 0, 0, 0, 0, false, 1},
        {"falling", 0.25f, 0, 0, 0, 0, false, 2},
        {"on the ground", 0.25f, 1, 0, 0, 0, false, 0},
        {"shooting on the ground", 0.25f, 1, 9, 0, 0, true, 3},
        {"space held, shot cooling", 0.25f, 1, 8, 0, 0, true, 0},
        {"space held in the air", 0.25f, 0, 16, 0, 0, true, 2},
        {"pouring a flask", 0.25f, 1, 0, 5, 0, false, 4},
        {"flask in the air", -1, 0, 0, 5, 0, false, 1},
        {"hurt beats everything", 0.25f, 1, 9, 5, 1, true, 5},
    };
    for (const Case& c : cases) {
        newWorld();
        PLAYER.YVEL = c.yvel;
        ONGROUND = c.onground;
        SPURTDELAY = c.spurtdelay;
        ANIMDELAY = c.animdelay;
        PLAYERHURTANIM = c.hurt;
        setKeyState(Key::Space, c.space);
        setPlayerPose();
        setKeyState(Key::Space, false);
        EXPECT_EQ(PLAYERACTION, c.want) << c.what;
    }
}

TEST(GameLoop, StandingStill) {
    floorWorld();
    std::vector<int32_t> ys;
    runLoop("", [&](int64_t frame) {
        ys.push_back(PLAYER.YPOS);
        EXPECT_EQ(PLAYER.YVEL, 0.25f) << frame;
        EXPECT_EQ(PLAYERACTION, 0) << frame;
        EXPECT_EQ(ONGROUND, 1) << frame;
        return frame < 10;
    });
    EXPECT_EQ(ys, std::vector<int32_t>(10, 584));
}

TEST(GameLoop, WalkOneFrameThenRelease) {
    floorWorld();
    std::vector<int32_t> xs;
    runLoop("1 right\n10 none\n", [&](int64_t frame) {
        xs.push_back(PLAYER.XPOS);
        return frame < 5;
    });
    EXPECT_EQ(xs, (std::vector<int32_t>{1004, 1006, 1007, 1007, 1007}));
}

TEST(GameLoop, TickCountersAndBanner) {
    floorWorld();
    std::vector<int32_t> banner;
    runLoop("", [&](int64_t frame) {
        EXPECT_EQ(INTERVALE, frame);
        if (frame <= 2 || (frame >= 1022 && frame <= 1026)) banner.push_back(INITIATIVE);
        return frame < 1026;
    });
    EXPECT_EQ(banner, (std::vector<int32_t>{1, 2, 1022, 1023, -1, -1, -1}));
    EXPECT_GT(INTERVAL, 0) << "the slow tick follows the clock";
}

TEST(GameLoop, LeavesOnceBlackWithoutShowingTheLastFrame) {
    floorWorld();
    int64_t shown = 0;
    const int32_t result = runLoop("", [&](int64_t frame) {
        shown = frame;
        if (frame == 3) {
            GAMERESULT = 1;
            FADEIN = 255;
            FADEDIR = 0;
            SPURTDELAY = 10;
        }
        return true;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(INTERVALE, 4) << "the last frame ran";
    EXPECT_EQ(SPURTDELAY, 10) << "but its timers did not advance";
    EXPECT_EQ(FADEDIR, -8);
    EXPECT_EQ(DEATHKNELL, 0);
}

TEST(GameLoop, DeathRestartsTheLevel) {
    floorWorld();
    int32_t lowest = PLAYER.YPOS;
    const int32_t result = runLoop("", [&](int64_t frame) {
        if (frame == 40) PLAYER.HEALTH = 0;
        if (frame > 41) {
            EXPECT_GT(DEATHKNELL, 0);
            lowest = std::min(lowest, PLAYER.YPOS);
        }
        return true;
    });
    EXPECT_EQ(result, -1);
    EXPECT_LT(lowest, 584) << "the body drifts upwards";
    EXPECT_EQ(DEATHKNELL, 0);
}

TEST(GameLoop, EscDuringAFadeDoesNothing) {
    floorWorld();
    runLoop("20 esc\n", [&](int64_t frame) {
        EXPECT_EQ(INTERVALE, frame) << "no menu frames in between";
        EXPECT_NE(FADEDIR, 0);
        return frame < 20;
    });
}

TEST(GameLoop, MenuRestartAndQuitFadeOutThenLeave) {
    // Esc in frame 41, once the fade-in is over; each menu pass is a frame, and a held key acts from
    // the 16th pass on, then every 8th: Down moves the bar, Enter chooses.
    struct Case {
        const char* demo;
        int32_t wantResult;
        int64_t wantLastShown;
    } cases[] = {
        {"40 none\n1 esc\n23 down\n7 none\n1 enter\n", -1, 72 + 31},  // restart
        {"40 none\n1 esc\n39 down\n7 none\n1 enter\n", -2, 88 + 31},  // quit to the title
    };
    for (const Case& c : cases) {
        floorWorld();
        int64_t lastShown = 0;
        const int32_t result = runLoop(c.demo, [&](int64_t frame) {
            lastShown = frame;
            return true;
        });
        EXPECT_EQ(result, c.wantResult) << c.demo;
        EXPECT_EQ(lastShown, c.wantLastShown) << c.demo;
        EXPECT_EQ(FADEIN, 255);
    }
}

TEST(GameLoop, QuitRequestLeavesForTheTitleAtOnce) {
    floorWorld();
    int64_t lastShown = 0;
    const int32_t result = runLoop("", [&](int64_t frame) {
        lastShown = frame;
        if (frame == 50) requestQuit();
        return true;
    });
    EXPECT_EQ(result, -2);
    EXPECT_EQ(lastShown, 50) << "the frame after the request is not shown";
    clearKeys();
}

namespace {

// Runs the loop and tells, frame by frame, whether the frame was the in-game menu's: shown while
// the game's frame counter stood still, which is every pass of the menu but its first (shown in
// the frame that opened it). `atFrame` runs after each frame is told.
std::vector<bool> menuFrames(const std::string& demo, int64_t frames, const std::function<void(int64_t)>& atFrame = {}) {
    std::vector<bool> menu;
    int32_t last = 0;
    runLoop(demo, [&](int64_t frame) {
        menu.push_back(INTERVALE == last);
        last = INTERVALE;
        if (atFrame) atFrame(frame);
        return frame < frames;
    });
    return menu;
}

// How often the menu opened: game frames followed by menu frames.
int openings(const std::vector<bool>& menu) {
    int count = 0;
    for (size_t f = 1; f < menu.size(); ++f) count += menu[f] && !menu[f - 1];
    return count;
}

}  // namespace

TEST(GameLoop, EscStillHeldAfterTheMenuClosesDoesNotOpenItAgain) {
    // The menu opens on frame 41 and can be closed from its 16th pass on; the Esc that closes it
    // is held for 1 to 60 frames, then a new press opens the menu once more.
    for (int held : {1, 6, 15, 60}) {
        SCOPED_TRACE(held);
        floorWorld();
        const std::string demo =
            "40 none\n1 esc\n20 none\n" + std::to_string(held) + " esc\n20 none\n1 esc\n20 none\n";
        const std::vector<bool> menu = menuFrames(demo, 40 + 1 + 20 + held + 20 + 1 + 20);
        EXPECT_EQ(openings(menu), 2);
        // every frame while the closing Esc is still held, and until the new press, is the game's
        for (size_t f = 62; f < size_t(61 + held + 20); ++f) EXPECT_FALSE(menu[f]) << "frame " << f + 1;
    }
}

TEST(GameLoop, LosingTheFocusInPlayOpensTheMenuOnce) {
    struct Case {
        const char* what;
        int64_t lostAfter;    // frame after which the window loses the focus (0: before the loop)
        int64_t firstMenu;    // first menu frame, 0 for none
    } cases[] = {
        {"in play: in the next frame", 45, 47},
        {"during the fade-in: in the frame that ends it", 5, 33},
        {"before the level starts: nothing", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floorWorld();
        if (c.lostAfter == 0) noteFocusLoss();
        int64_t lastFadeFrame = 0;
        const std::vector<bool> menu = menuFrames("", 120, [&](int64_t frame) {
            if (frame == c.lostAfter) noteFocusLoss();
            if (FADEDIR != 0) lastFadeFrame = frame;
            if (c.firstMenu && frame == c.firstMenu + 10) noteFocusLoss();  // inside the menu: nothing
        });
        const auto first = std::find(menu.begin(), menu.end(), true);
        EXPECT_EQ(first == menu.end() ? 0 : first - menu.begin() + 1, c.firstMenu);
        EXPECT_EQ(openings(menu), c.firstMenu ? 1 : 0);
        if (c.lostAfter == 5) {
            EXPECT_EQ(lastFadeFrame, 31) << "the fade-in ends in frame 32";
        }
    }
}
