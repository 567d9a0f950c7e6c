// The colour goal: the exact test, the flash colour, every exit opened, the sparkles and the drain motes.
#include <gtest/gtest.h>

#include "game/game.h"
#include "loop_world.h"
#include "render/draw.h"
#include "world/world.h"

namespace {

// Builds a world with exits at blocks 1 and 3 and a block of another effect between them, so
// CHECKIFWON has to go past a non-exit to reach the last one. A test sets the goal in BASERED,
// BASEGRN and BASEBLU and the present colour in REDLEVEL, GRNLEVEL and BLULEVEL, calls CHECKIFWON,
// then looks at the flash, the exits and the particles. One vial is worth 32 of its colour. The
// overlay belongs to the fixture, which frees it after each test.
class Goal : public ::testing::Test {
protected:
    void SetUp() override {
        newWorld(100, 400);
        seedRandom(11);
        OVERLAY = createImage(640, 480, 0xFF404040u);
        exit(1, 1000, 600, 32, 32);
        exit(3, 1206, 300, 5, 1);  // centre 1208.5, 300.5: ties go to the even neighbour
        BLOCKS[2].EFFECT = 2;
        NUMBLOCKS = 3;
    }
    void TearDown() override { destroyImage(OVERLAY); }
    // Inside the fixture this name hides the C library's exit.
    static void exit(int n, int32_t x, int32_t y, int32_t w, int32_t h) {
        BLOCKS[n].EFFECT = 11;
        BLOCKS[n].XPOS = x;
        BLOCKS[n].YPOS = y;
        BLOCKS[n].WIDTH = w;
        BLOCKS[n].HEIGHT = h;
        BLOCKS[n].ANIM = 1;
        BLOCKS[n].SPR[0] = 106;
    }
    static int32_t sparkles() { return liveParticles(4); }
    static int32_t motes() { return liveParticles(-101) + liveParticles(-102) + liveParticles(-103); }
};

TEST_F(Goal, OpensOnlyOnTheExactColourAndThenDrains) {
    BASERED = 64;
    BASEBLU = 32;
    struct Step {
        int32_t red, green, blue;
        bool opens;
    } steps[] = {{32, 0, 0, false}, {64, 0, 0, false}, {64, 32, 32, false}, {96, 0, 32, false}, {64, 0, 32, true}};
    // Too much is no better than too little: red 96 against a goal of 64 stays shut. The match has
    // to come last, since it uses the colour up.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.red << "," << s.green << "," << s.blue);
        REDLEVEL = s.red;
        GRNLEVEL = s.green;
        BLULEVEL = s.blue;
        CHECKIFWON();
        EXPECT_EQ(WINFLASH, s.opens ? 255 : 0);
        EXPECT_EQ(BLOCKS[1].PARAMETER[1], s.opens ? 1 : 0);
    }
    EXPECT_EQ(readPixel(OVERLAY, 0, 0), 0xFF400020u);
    EXPECT_EQ(readPixel(OVERLAY, 639, 479), 0xFF400020u);
    const int32_t frames[8] = {107, 108, 109, 109, 109, 108, 107, 107};
    for (int n : {1, 3}) {
        EXPECT_EQ(BLOCKS[n].ANIM, 8);
        for (int f = 0; f < 8; ++f) EXPECT_EQ(BLOCKS[n].SPR[f], frames[f]);
    }
    EXPECT_EQ(BLOCKS[2].PARAMETER[1], 0);  // not an exit
    EXPECT_EQ(EXITPOS.X, 1208);            // the exit with the highest number
    EXPECT_EQ(EXITPOS.Y, 300);
    EXPECT_EQ(REDLEVEL, 0);
    EXPECT_EQ(BLULEVEL, 0);

    EXPECT_EQ(sparkles(), 25);
    EXPECT_EQ(motes(), 6);  // two for every vial of the level
    // New particles take the lowest free slots: 0 to 24 hold the sparkles, 25 to 30 the motes for
    // (64 + 32) / 32 = 3 vials.
    for (int s = 25; s < 31; ++s) {
        const PIGMENTPARTICLE& p = PARTICLE[s];
        EXPECT_EQ(p.XPOS, 108);
        EXPECT_EQ(p.YPOS, 408);
        EXPECT_EQ(p.LIFE, 200);
        EXPECT_EQ(p.WEIGHT, 0);
        EXPECT_GE(p.XVEL, -20.8f);
        EXPECT_LT(p.XVEL, 20.8f);
    }

    WINFLASH = 17;  // the colour has drained: calling again does nothing
    CHECKIFWON();
    EXPECT_EQ(WINFLASH, 17);
}

TEST_F(Goal, DrainMotesDrawTheirRandomNumbersInOrder) {
    BASEGRN = 32;
    GRNLEVEL = 32;
    seedRandom(21);
    // The numbers are drawn here first and then replayed from the same seed, so CHECKIFWON must
    // use them in this order: x speed, y speed, colour, for one mote after the other. One green
    // vial gives two motes, hence six numbers.
    for (int k = 0; k < 3 * 25; ++k) RND();  // the sparkles take their three each
    float r[6];
    for (float& v : r) v = RND();
    seedRandom(21);
    CHECKIFWON();
    // Worked out in long double and narrowed once at the end. The comparison is exact, so rounding
    // to float at an earlier step could fail it.
    EXPECT_EQ(PARTICLE[25].XVEL, float((long double)r[0] * 41.6 - 20.8));
    EXPECT_EQ(PARTICLE[25].YVEL, float((long double)r[1] * 41.6 - 20.8));
    EXPECT_EQ(PARTICLE[25].COLOUR, -INT(r[2] * 3) - 101);
    EXPECT_EQ(PARTICLE[26].COLOUR, -INT(r[5] * 3) - 101);
}

TEST_F(Goal, EightRedVialsOverflowTheFlashColourButStillCount) {
    BASERED = 256;
    REDLEVEL = 224;
    CHECKIFWON();
    // 224 is seven vials of the eight, so the exit stays shut.
    EXPECT_EQ(WINFLASH, 0);
    REDLEVEL = 256;
    CHECKIFWON();
    EXPECT_EQ(WINFLASH, 255);
    EXPECT_EQ(readPixel(OVERLAY, 320, 240), 0xFF000000u);  // red byte 0, alpha full
    EXPECT_EQ(motes(), 16);
}

TEST_F(Goal, AFullPoolGivesFewerMotesAndTheExitOpensAllTheSame) {
    BASERED = BASEGRN = BASEBLU = 96;  // 18 motes wanted
    REDLEVEL = GRNLEVEL = BLULEVEL = 96;
    // A LIFE above 0 marks a slot as taken.
    for (auto& p : PARTICLE) p.LIFE = 1;
    for (int s = 4000; s < 4028; ++s) PARTICLE[s].LIFE = 0;  // 25 sparkles, then 3 motes
    CHECKIFWON();
    EXPECT_EQ(sparkles(), 25);
    EXPECT_EQ(motes(), 3);
    EXPECT_EQ(BLOCKS[3].PARAMETER[1], 1);
}

TEST_F(Goal, WithoutAnExitTheMotesFlyToTheOldExit) {
    BLOCKS[1].EFFECT = BLOCKS[3].EFFECT = 0;
    EXITPOS = {77, 88};
    BASEBLU = BLULEVEL = 32;
    // EXITPOS is written for an exit that is found, so with none it keeps its old value while the
    // flash still starts.
    CHECKIFWON();
    EXPECT_EQ(WINFLASH, 255);
    EXPECT_EQ(EXITPOS.X, 77);
    EXPECT_EQ(EXITPOS.Y, 88);
}

}  // namespace
