// The player's keys and the per-frame timers: walking, jumping, flying, the firing rhythm, flasks, the shake.
#include <gtest/gtest.h>

#include <vector>

#include "game/game.h"
#include "loop_world.h"

namespace {

// Holds keys down for as long as the object lives. The destructor releases them even when a failed
// assertion leaves the test early, so no key stays down for the next one. Two objects must not
// hold the same key at once, since the first to end would release it for both.
struct HeldKeys {
    std::vector<int> keys;
    explicit HeldKeys(std::vector<int> k) : keys(std::move(k)) {
        for (int key : keys) setKeyState(key, true);
    }
    ~HeldKeys() {
        for (int key : keys) setKeyState(key, false);
    }
};

}  // namespace

TEST(Controls, Keys) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int32_t animdelay, fadedir, maglevel, selftimer, onground;
        float wantXvel, wantYvel;
        int32_t wantDir, wantMovement, wantMag;
    } cases[] = {
        {"walk left", {Key::Left}, 0, 0, 0, 0, 1, -4, 0, 0, 1, 0},
        {"walk right", {Key::Right}, 0, 0, 0, 0, 1, 4, 0, 1, 1, 0},
        {"left and right: right wins", {Key::Left, Key::Right}, 0, 0, 0, 0, 1, 4, 0, 1, 1, 0},
        {"jump from the ground", {Key::Ctrl}, 0, 0, 0, 0, 1, 0, -7, 1, 0, 0},
        {"no jump in the air", {Key::Ctrl}, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {"fly", {Key::Up}, 0, 0, 10, 0, 0, 0, -4, 1, 1, 9},
        {"no magenta, no flight", {Key::Up}, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {"no flight while the self timer runs", {Key::Up}, 0, 0, 10, 3, 0, 0, 0, 1, 0, 10},
        {"a working flask takes no input", {Key::Right, Key::Ctrl}, 28, 0, 0, 0, 1, 0, 0, 1, 0, 0},
        {"a fade-out takes no input", {Key::Right, Key::Ctrl}, 0, 8, 0, 0, 1, 0, 0, 1, 0, 0},
        {"a fade-in does not stop the keys", {Key::Right}, 0, -8, 0, 0, 1, 4, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        newWorld();
        // The presets are chosen so that a change shows: facing right exposes the turn to the
        // left, and MOVEMENT at 1 exposes the cases that must clear it.
        PLAYERDIR = 1;
        ANIMDELAY = c.animdelay;
        FADEDIR = c.fadedir;
        MAGLEVEL = c.maglevel;
        PLAYER.SELFTIMER = c.selftimer;
        ONGROUND = c.onground;
        MOVEMENT = 1;
        CYNLEVEL = 140;
        {
            // The inner scope releases the keys before the checks and before the next case sets up
            // its world.
            HeldKeys held(c.keys);
            CHECKMOVEMENTS();
        }
        EXPECT_EQ(PLAYER.XVEL, c.wantXvel) << c.what;
        EXPECT_EQ(PLAYER.YVEL, c.wantYvel) << c.what;
        EXPECT_EQ(PLAYERDIR, c.wantDir) << c.what;
        EXPECT_EQ(MOVEMENT, c.wantMovement) << c.what;
        EXPECT_EQ(MAGLEVEL, c.wantMag) << c.what;
        EXPECT_EQ(CYNLEVEL, 140) << c.what;
    }
}

// A shot costs 32 cyan and needs more than 32, while each tick gives 1 back. With enough cyan the
// delay of 16 sets the pace, for a net loss of 16 per shot. The shot at frame 97 leaves 44 - 32 =
// 12, and 21 ticks later, at frame 118, the level is 33. From then on each shot leaves 1 and the
// next has to wait 32 frames.
TEST(Controls, HeldSpaceFiringRhythm) {
    newWorld();
    CYNLEVEL = 140;
    HeldKeys held({Key::Space});
    std::vector<int32_t> shotFrames, reserveAtShot;
    for (int32_t frame = 1; frame <= 250; ++frame) {
        const int32_t before = CYNLEVEL;
        CHECKMOVEMENTS();
        if (CYNLEVEL < before) {
            shotFrames.push_back(frame);
            reserveAtShot.push_back(before);
            EXPECT_EQ(SPURTDELAY, 16);
        }
        // The tick must follow the key check: it runs down SPURTDELAY and refills cyan, so the 16
        // ticks after frame 1 allow the next shot in frame 17.
        ANIMATIONTICKER();
    }
    EXPECT_EQ(shotFrames, (std::vector<int32_t>{1, 17, 33, 49, 65, 81, 97, 118, 150, 182, 214, 246}));
    EXPECT_EQ(reserveAtShot, (std::vector<int32_t>{140, 124, 108, 92, 76, 60, 44, 33, 33, 33, 33, 33}));
}

TEST(Controls, BurningCostsYellow) {
    newWorld();
    YELLEVEL = 2;
    HeldKeys held({Key::LeftShift});
    // Four frames are more than 2 units of yellow can feed, which shows that the level stops at 0
    // and does not go negative.
    for (int f = 0; f < 4; ++f) CHECKMOVEMENTS();
    EXPECT_EQ(YELLEVEL, 0);
}

// The sign of ANIMDELAY picks the flask, and the value runs towards 0 by 1 per frame while the
// level gains 5, so 28 frames fill 140. A level that reaches 140 earlier is capped and ends the
// flask at once. The pause from -1028 fills nothing and jumps to 0 where it would reach -1000.
TEST(Controls, FlaskRefills) {
    struct Case {
        const char* what;
        int32_t animdelay, yellow, magenta, frames;
        int32_t wantAnimdelay, wantYellow, wantMagenta;
    } cases[] = {
        {"yellow flask at 138 gives 140 and ends", 28, 138, 0, 1, 0, 140, 0},
        {"yellow flask from empty", 28, 0, 0, 28, 0, 140, 0},
        {"yellow flask, part way", 28, 0, 0, 10, 18, 50, 0},
        {"magenta flask from empty", -28, 0, 0, 28, 0, 0, 140},
        {"magenta flask at 139", -28, 0, 139, 1, 0, 0, 140},
        {"invincibility pause", -1028, 0, 0, 27, -1001, 0, 0},
        {"invincibility pause ends", -1028, 0, 0, 28, 0, 0, 0},
    };
    for (const Case& c : cases) {
        newWorld();
        ANIMDELAY = c.animdelay;
        YELLEVEL = c.yellow;
        MAGLEVEL = c.magenta;
        for (int32_t f = 0; f < c.frames; ++f) ANIMATIONTICKER();
        EXPECT_EQ(ANIMDELAY, c.wantAnimdelay) << c.what;
        EXPECT_EQ(YELLEVEL, c.wantYellow) << c.what;
        EXPECT_EQ(MAGLEVEL, c.wantMagenta) << c.what;
    }
}

TEST(Controls, CountdownsStopAtZero) {
    newWorld();
    SPURTDELAY = 2;
    CYNLEVEL = 139;
    REDANIM = GRNANIM = BLUANIM = FILLANIM = 1;
    PLAYER.SELFTIMER = 1;
    PLAYERHURTANIM = 2;
    // Three ticks are one more than the longest countdown here, so a timer that ran on past 0
    // would show up.
    for (int f = 0; f < 3; ++f) ANIMATIONTICKER();
    EXPECT_EQ(SPURTDELAY, 0);
    EXPECT_EQ(CYNLEVEL, 140);
    EXPECT_EQ(REDANIM + GRNANIM + BLUANIM + FILLANIM, 0);
    EXPECT_EQ(PLAYER.SELFTIMER, 0);
    EXPECT_EQ(PLAYERHURTANIM, 0);
}

// Strength 1 shifts the view by half a pixel, and halves round to the even number. So 11 becomes
// 11.5 and then 12, or 10.5 and then 10 on the other tick, while 10 comes back to 10 either way.
TEST(Controls, ShakeAtStrengthOne) {
    struct Case {
        int32_t scrollX, interval, wantX;
        int32_t scrollY, wantY;
    } cases[] = {
        {10, 0, 10, 20, 20},
        {10, 1, 10, 20, 20},
        {11, 0, 12, 21, 22},
        {11, 1, 10, 21, 22},
    };
    for (const Case& c : cases) {
        newWorld();
        SCROLL = {c.scrollX, c.scrollY};
        INTERVAL = c.interval;
        SHAKESCREEN = 1;
        ANIMATIONTICKER();
        EXPECT_EQ(SCROLL.X, c.wantX) << c.scrollX << " at tick " << c.interval;
        EXPECT_EQ(SCROLL.Y, c.wantY) << c.scrollY;
        EXPECT_EQ(SHAKESCREEN, 0);
    }
}

// The count left after the tick decides. 125 leaves 124 and 5 leaves 4, and both give a spark; 129
// leaves 128, which is still too early; 6 and 2 leave 5 and 1, which fall between sparks.
TEST(Controls, InvincibilitySparksInItsLastFrames) {
    struct Case {
        int32_t invincible;
        int32_t wantSparks;
    } cases[] = {{129, 0}, {125, 1}, {200, 0}, {5, 1}, {6, 0}, {2, 0}};
    for (const Case& c : cases) {
        newWorld(1000, 500);
        INVINCIMODE = c.invincible;
        ANIMATIONTICKER();
        EXPECT_EQ(INVINCIMODE, c.invincible - 1);
        EXPECT_EQ(liveParticles(-5), c.wantSparks) << c.invincible;
    }
}
