// The particle pool: the emitters' slots, values and random order, and the pass's moving, ageing and steering.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "loop_world.h"
#include "render/draw.h"
#include "render/render.h"
#include "world/world.h"

namespace {

// Each test writes straight into the global pool, player and settings, calls one emitter or
// particlePass, then reads the slots or the work page's pixels back. Both fixtures reset the world
// and seed the generator first, because the pool and the random sequence are shared state that a
// test would otherwise inherit. Expected random values come from draws, which hands back the
// coming numbers and rewinds the generator. It must therefore run after any other seeding, with
// nothing random between it and the call under test.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        resetWorld();
        PLAYER.WIDTH = PLAYER.HEIGHT = 16;
        seedRandom(1234);
    }
    static std::vector<int> liveSlots() {
        std::vector<int> live;
        // The end is inclusive: the pool has MAXPARTICLE + 1 slots. The result is in ascending
        // order, which the checks on expected slots and on back() rely on.
        for (int s = 0; s <= MAXPARTICLE; ++s)
            if (PARTICLE[s].LIFE > 0) live.push_back(s);
        return live;
    }
};

// The first n numbers the generator gives after seedRandom(seed).
std::vector<float> draws(uint64_t seed, int n) {
    seedRandom(seed);
    std::vector<float> r;
    for (int k = 0; k < n; ++k) r.push_back(RND());
    // Rewinds the generator, so the code under test draws r[0] first.
    seedRandom(seed);
    return r;
}

// The size of H is the number of particles and its sign picks the kind: H 3 with slots 0 and 2
// taken fills 1, 3 and 4, and H -2 with 0 to 2 taken fills 3 and 4. The expected lists include the
// slots that were live before.
TEST_F(Particles, BloodSpurtTakesTheLowestFreeSlots) {
    struct Case {
        int h;
        std::vector<int> live, expected;
        int colourLow, colourHigh;
    } cases[] = {
        {3, {0, 2}, {0, 1, 2, 3, 4}, -4, -1},
        {-1, {}, {0}, -5, -5},
        {-2, {0, 1, 2}, {0, 1, 2, 3, 4}, -5, -5},
        {0, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        // Empties the pool again, since particles left from the last case would push the lowest
        // free slots up.
        SetUp();
        for (int s : c.live) PARTICLE[s].LIFE = 1;
        BLOODSPURT(100, 200, c.h);
        EXPECT_EQ(liveSlots(), c.expected) << "H " << c.h;
        bool first = true;
        for (int s : c.expected) {
            // A slot that was live beforehand was only given a LIFE, so none of the checks below
            // hold for it.
            if (std::find(c.live.begin(), c.live.end(), s) != c.live.end()) continue;
            const PIGMENTPARTICLE& p = PARTICLE[s];
            EXPECT_EQ(p.LIFE, 8);
            EXPECT_EQ(p.WEIGHT, 1);
            EXPECT_GE(p.COLOUR, c.colourLow);
            EXPECT_LE(p.COLOUR, c.colourHigh);
            if (first) {  // the first of a call lies exactly on the point
                EXPECT_EQ(p.XPOS, 100);
                EXPECT_EQ(p.YPOS, 200);
                first = false;
            }
            // The offset is a whole number from -spread to spread - 1, hence GE on the low side
            // and LT on the high one.
            float spread = c.h > 0 ? 32 : 16;
            EXPECT_GE(p.XPOS, 100 - spread);
            EXPECT_LT(p.XPOS, 100 + spread);
            if (c.h > 0) {
                EXPECT_EQ(p.XVEL, 0);
                EXPECT_EQ(p.YVEL, 0);
            } else {
                EXPECT_GE(p.XVEL, -2);
                EXPECT_LT(p.XVEL, 2);
                EXPECT_GE(p.YVEL, -2);
                EXPECT_LT(p.YVEL, 2);
            }
        }
    }
}

// A positive H uses three numbers a particle: x, y, colour. The first particle uses up r[0] and
// r[1] as well, though it lies on the point, so its colour is r[2]. A draw of 0.5 gives -(2 + 1) =
// -3.
TEST_F(Particles, BloodSpurtDrawsItsRandomNumbersInOrder) {
    auto r = draws(77, 10);
    BLOODSPURT(100, 200, 2);
    EXPECT_EQ(PARTICLE[0].COLOUR, -(INT(r[2] * 4) + 1));
    EXPECT_EQ(PARTICLE[1].XPOS, 100 + INT(r[3] * 64) - 32);
    EXPECT_EQ(PARTICLE[1].YPOS, 200 + INT(r[4] * 64) - 32);
    EXPECT_EQ(PARTICLE[1].COLOUR, -(INT(r[5] * 4) + 1));

    // This has to come before draws, because SetUp seeds with 1234 and would undo the seed 78.
    SetUp();
    r = draws(78, 10);
    BLOODSPURT(100, 200, -2);
    EXPECT_EQ(PARTICLE[0].XVEL, r[2] * 4 - 2);
    EXPECT_EQ(PARTICLE[0].YVEL, r[3] * 4 - 2);
    // A negative H uses four numbers a particle, x, y and the two velocities, and none for the
    // colour, which is fixed at -5. The second particle thus starts at r[4].
    EXPECT_EQ(PARTICLE[1].XPOS, 100 + INT(r[4] * 32) - 16);
    EXPECT_EQ(PARTICLE[1].YPOS, 200 + INT(r[5] * 32) - 16);
    EXPECT_EQ(PARTICLE[1].XVEL, r[6] * 4 - 2);
}

// The places are counted from the middle of the 16 by 16 player at (101, 50), which is (109, 58).
// Kinds 0 and 5 lie just outside the known ones and must leave the pool empty.
TEST_F(Particles, PartSpurtCountsAndPlaces) {
    PLAYER.XPOS = 101;
    PLAYER.YPOS = 50;
    PLAYERDIR = 1;
    struct Case {
        int kind, count;
        float x, y, weight;
        int lifeLow, lifeHigh;
    } cases[] = {
        {1, 5, 109 + 32 - 16, 58 - 16, 1, 4, 7},
        {2, 2, 109, 66, 1, 4, 7},
        {3, 15, 109 - 8, 58 - 16, 0, 8, 11},  // a player at rest: the swarm starts beside it
        {4, 25, 109, 58, 1, 2, 5},
        {0, 0, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (auto& p : PARTICLE) p = PIGMENTPARTICLE{};
        PARTSPURT(c.kind);
        auto live = liveSlots();
        ASSERT_EQ(int(live.size()), c.count) << "kind " << c.kind;
        for (int s : live) {
            const PIGMENTPARTICLE& p = PARTICLE[s];
            EXPECT_EQ(p.COLOUR, c.kind);
            EXPECT_EQ(p.XPOS, c.x) << "kind " << c.kind;
            EXPECT_EQ(p.YPOS, c.y) << "kind " << c.kind;
            EXPECT_EQ(p.WEIGHT, c.weight);
            EXPECT_GE(p.LIFE, c.lifeLow);
            EXPECT_LE(p.LIFE, c.lifeHigh);
            // LIFE is a float, but it starts as a whole number.
            EXPECT_EQ(p.LIFE, float(int(p.LIFE)));
        }
        if (c.count) {
            // Slots are distinct and ascending, so with count of them live, a last one of count -
            // 1 proves that 0 to count - 1 are filled without a gap.
            EXPECT_EQ(live.back(), c.count - 1);
        }
    }
}

// Each particle takes three numbers, so the second begins at r[3]. With PLAYERDIR 0 the x velocity
// runs from -5 up to -3: a draw of 0.5 gives -4.
TEST_F(Particles, PartSpurtDrawsVelocitiesThenLife) {
    PLAYER.XPOS = 100;
    PLAYER.YPOS = 50;
    PLAYERDIR = 0;
    auto r = draws(5, 6);
    PARTSPURT(1);
    EXPECT_EQ(PARTICLE[0].XVEL, r[0] * 2 - 5);
    EXPECT_EQ(PARTICLE[0].YVEL, -r[1]);
    EXPECT_EQ(PARTICLE[0].LIFE, INT(r[2] * 4) + 4);
    EXPECT_EQ(PARTICLE[1].XVEL, r[3] * 2 - 5);
}

// Only the sign of INT(velocity) counts, not its size: 4 and 3 both shift the start by 32, while
// 0.5 and 0.9 round down to 0 and shift nothing. The shift is added to the player's middle, (108,
// 58).
TEST_F(Particles, SwarmIsThrownAheadOfAMovingPlayer) {
    PLAYER.XPOS = 100;
    PLAYER.YPOS = 50;
    MOVEMENT = 1;
    struct Case {
        float xvel, yvel;
        float x, y;
    } cases[] = {
        {4, 3, 108 + 32 - 8, 58 + 32 - 16},
        {-0.5f, -0.5f, 108 - 32 - 8, 58 - 32 - 16},  // INT rounds down: -0.5 is -1
        {0.5f, 0.9f, 108 - 8, 58 - 16},
    };
    for (const Case& c : cases) {
        // A LIFE of 0 is enough to free a slot, so the next swarm starts at slot 0 again.
        for (auto& p : PARTICLE) p.LIFE = 0;
        PLAYER.XVEL = c.xvel;
        PLAYER.YVEL = c.yvel;
        PARTSPURT(3);
        EXPECT_EQ(PARTICLE[0].XPOS, c.x) << c.xvel;
        EXPECT_EQ(PARTICLE[0].YPOS, c.y) << c.yvel;
    }
}

// Kind 4 would make 25 particles. With the pool nearly full it must stop at the free slots and
// leave the live ones alone.
TEST_F(Particles, PartSpurtWithThreeFreeSlotsMakesThree) {
    for (auto& p : PARTICLE) p.LIFE = 5;
    // The free slots lie far apart, so the search has to pass long runs of live ones.
    int freeSlots[] = {0, 2000, 4096};
    for (int s : freeSlots) PARTICLE[s].LIFE = 0;
    PARTSPURT(4);
    for (int s : freeSlots) EXPECT_EQ(PARTICLE[s].COLOUR, 4);
    for (int s = 0; s <= MAXPARTICLE; ++s) EXPECT_GT(PARTICLE[s].LIFE, 0) << s;
    EXPECT_EQ(PARTICLE[1].COLOUR, 0);  // the live ones are not touched
    EXPECT_EQ(PARTICLE[1].LIFE, 5);
}

// The usual loss is 0.25 a pass, and kind 3 loses 0.4. Kinds 1012 to 3000 and -8 keep their LIFE,
// while 999 still ages. A -32 that no longer rises has its LIFE divided first: 6 / 1.5 = 4, less
// 0.25 is 3.75.
TEST_F(Particles, PassAgesEachKindByItsOwnRule) {
    struct Case {
        int colour;
        float life, yvel, expected;
    } cases[] = {
        {1, 5, 0, 4.75f},       {2, 5, 0, 4.75f},         {4, 5, 0, 4.75f},
        {3, 8, 0, float(8 - 0.4)},
        {-1, 8, 0, 7.75f},      {-5, 8, 0, 7.75f},        {-6, 8, 0, 7.75f},
        {-8, 6, 0, 6},          {-42, 3, 0, 1.75f},       {-72, 64, 0, 63.75f},
        {1012, 4, 0, 4},        {1999, 1, 0, 1},          {2040, 3, 0, 3},
        {3000, 2, 0, 2},        {999, 2, 0, 1.75f},       {5, 2, 0, 1.75f},
        {-32, 6, 0, 3.75f},     // no longer rising: its life shrinks by 1.5 first
        {-32, 6, -0.5f, 5.75f}, // INT(-0.5) is -1: still rising
        {-32, 6, -1, 5.75f},
    };
    for (const Case& c : cases) {
        setParticle(7, c.colour, 300, 300, c.life, 0, c.yvel);
        particlePass();
        EXPECT_FLOAT_EQ(PARTICLE[7].LIFE, c.expected) << "colour " << c.colour << " yvel " << c.yvel;
    }
}

// The position moves by the old velocity and only then is an eighth of the weight added: y goes
// from 20 to 22, not 22.5, and the velocity from 2 to 2 + 4 / 8 = 2.5.
TEST_F(Particles, PassMovesThenWeighsAndSkipsFreeSlots) {
    PIGMENTPARTICLE moving{};
    moving.XPOS = 10;
    moving.YPOS = 20;
    moving.XVEL = 1.5f;
    moving.YVEL = 2;
    moving.WEIGHT = 4;
    moving.LIFE = 8;
    moving.COLOUR = 2040;
    PARTICLE[4096] = moving;
    PIGMENTPARTICLE dead = moving;
    dead.LIFE = 0;
    PARTICLE[0] = dead;
    // A LIFE below zero counts as free too, as ageing need not land exactly on 0.
    dead.LIFE = -0.5f;
    PARTICLE[1] = dead;

    particlePass();
    EXPECT_EQ(PARTICLE[4096].XPOS, 11.5f);
    EXPECT_EQ(PARTICLE[4096].YPOS, 22);
    EXPECT_EQ(PARTICLE[4096].YVEL, 2.5f);
    EXPECT_EQ(PARTICLE[0].XPOS, 10);
    EXPECT_EQ(PARTICLE[0].YVEL, 2);
    EXPECT_EQ(PARTICLE[1].YPOS, 20);

    // setParticle returns the slot itself, so the weight can be set in place. An eighth of -0.01
    // is -0.00125.
    setParticle(9, -72, 0, 0, 64).WEIGHT = -0.01f;  // the note's bubble rises ever faster
    particlePass();
    EXPECT_FLOAT_EQ(PARTICLE[9].YVEL, -0.00125f);
}

TEST_F(Particles, SwarmIsSteeredToThePlayerAfterItsMove) {
    PLAYER.XPOS = 100;
    PLAYER.YPOS = 100;
    struct Case {
        float x, y, xvel, yvel, expectedX, expectedY;
    } cases[] = {
        {50, 50, 0, 0, 0.5f, 0.5f},
        {108, 50, 0, 0, 0, 0.5f},     // level with the player's middle: not steered across
        {150, 100, 0, 0, -0.5f, 0},   // level with the player's top
        {107, 101, 2, -2, 1.5f, -1.5f}, // the move carries it past before it is steered
    };
    for (const Case& c : cases) {
        setParticle(0, 3, c.x, c.y, 9, c.xvel, c.yvel);
        particlePass();
        EXPECT_EQ(PARTICLE[0].XVEL, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(PARTICLE[0].YVEL, c.expectedY) << c.x << "," << c.y;
    }
}

// A mote loses 0.25 a pass, and 1 more when near the exit. Nearness uses signed differences, so
// (400, 400) counts as near although it is 100 away on both axes.
TEST_F(Particles, DrainMoteHomesOnTheExitAndAgesNearIt) {
    EXITPOS = {500, 500};
    struct Case {
        float x, y, life, expectedLife;
        int draws;  // radius only while LIFE is above 8
    } cases[] = {
        {400, 600, 200, 199.75f, 4},  // left of the exit and below it
        {400, 400, 200, 198.75f, 4},  // left and above: within reach on both signed differences
        {600, 400, 200, 199.75f, 4},
        {490, 490, 8, 6.75f, 3},
    };
    for (const Case& c : cases) {
        auto r = draws(99, 4);
        setParticle(3, -102, c.x, c.y, c.life);
        particlePass();
        EXPECT_FLOAT_EQ(PARTICLE[3].LIFE, c.expectedLife) << c.x << "," << c.y;
        // The velocity takes the last two numbers: r[2] and r[3] when a radius was drawn, r[1] and
        // r[2] when not.
        int k = c.draws - 2;
        float sx = c.x < 500 ? 0.5f : -0.5f, sy = c.y < 500 ? 0.5f : -0.5f;
        // A pull of 0.5 towards the exit is divided by 1.1, then a random amount from -3 up to 3
        // is added. The inner cast to float has to stay: the comparison is exact, so the rounding
        // must happen at the same steps as in the pass.
        float xvel = float((long double)float((long double)sx / 1.1) + ((long double)r[k] * 6 - 3));
        float yvel = float((long double)float((long double)sy / 1.1) + ((long double)r[k + 1] * 6 - 3));
        EXPECT_EQ(PARTICLE[3].XVEL, xvel);
        EXPECT_EQ(PARTICLE[3].YVEL, yvel);
        EXPECT_EQ(PARTICLE[3].XPOS, c.x + xvel);  // moved by the new velocity
    }
}

// Drawing: each kind onto a black work page.
class ParticlesDrawing : public ::testing::Test {
protected:
    // Black is painted last, after initDrawing, so that whatever the pass adds shows as a non-zero
    // pixel. Detail is set to 2 because at 0 the speech bubble is drawn solid instead of fading.
    void SetUp() override {
        resetWorld();
        seedRandom(1234);
        initDrawing();
        SETTING.BGDETAIL = 2;
        PLAYER.WIDTH = PLAYER.HEIGHT = 16;
        fillBox(workPage(), 0, 0, 639, 479, 0xFF000000u);
    }
    // The sprite sheets and the bubble are globals that outlive the fixture, so pictures made by a
    // test are released here.
    void TearDown() override {
        for (auto& s : SPRITES) destroyImage(s);
        for (auto& s : ENEMYSPRITES) destroyImage(s);
        destroyImage(BUBBLETEMP);
    }
    static uint32_t rgbAt(double x, double y) { return readPixel(workPage(), x, y) & 0xFFFFFFu; }
};

TEST_F(ParticlesDrawing, BloodIsInvisibleOnItsFirstFrameThenFades) {
    SPRITES[512] = createImage(64, 64, 0xFF808080u);
    setParticle(0, -1, 100, 100, 8).WEIGHT = 1;
    particlePass();
    EXPECT_EQ(rgbAt(100, 100), 0u);  // factor 256 adds nothing
    particlePass();                  // factor 248, still drawn around (100, 100)
    // The factor is 32 times LIFE: 8 gives 256, and 7.75 gives 248. The grey 0x80 becomes 128 x
    // 248 / 256 = 124, or 0x7C.
    EXPECT_EQ(rgbAt(100, 100), 0x7C7C7Cu);
    EXPECT_EQ(rgbAt(68, 68), 0x7C7C7Cu);
    EXPECT_EQ(rgbAt(67, 68), 0u);
}

// LIFE is the number of frames here and does not run down; the frame shown is the tick modulo
// LIFE. Tick 7 shows frame 3 and tick 32767998 shows frame 2. Kind 1012 starts at enemy sprite 12.
TEST_F(ParticlesDrawing, MissilesCycleThroughTheirFramesWithTheTick) {
    const uint32_t colours[4] = {0xFF110000u, 0xFF220000u, 0xFF330000u, 0xFF440000u};
    for (int f = 0; f < 4; ++f) ENEMYSPRITES[12 + f] = createImage(32, 32, colours[f]);
    // The missile at (1100, 600) in the level then appears at (100, 100) on the page.
    SCROLL = {1000, 500};
    for (int32_t tick : {0, 1, 2, 3, 4, 7, 32767998}) {
        INTERVAL = tick;
        setParticle(5, 1012, 1100, 600, 4);
        particlePass();
        EXPECT_EQ(rgbAt(100, 100), colours[tick % 4] & 0xFFFFFFu) << tick;
        EXPECT_EQ(rgbAt(84, 84), colours[tick % 4] & 0xFFFFFFu) << tick;  // top-left 16 up and left
        EXPECT_EQ(PARTICLE[5].LIFE, 4);
    }
    INTERVAL = 3;
    setParticle(5, 1012, 1100, 600, 1);  // one frame: always the base sprite
    particlePass();
    EXPECT_EQ(rgbAt(100, 100), 0x110000u);

    // Clears the last missile's picture, which would otherwise still be on the page.
    fillBox(workPage(), 0, 0, 639, 479, 0xFF000000u);
    setParticle(5, 1999, 1100, 600, 1);  // names a sprite past the sheet: nothing is drawn
    setParticle(6, 2999, 1100, 600, 3);
    particlePass();
    EXPECT_EQ(rgbAt(100, 100), 0u);
}

TEST_F(ParticlesDrawing, SpeechBubbleFadesInAlphaAndFallsBackToTransparent) {
    // The bubble stands on its particle, centred across: for (300, 300) it covers x 220 to 379 and
    // y 200 to 299.
    BUBBLETEMP = createImage(160, 100, 0xFFFFFFFFu);
    setParticle(0, -72, 300, 300, 64);
    // Alpha is four times LIFE: 64 gives 256 and, after one pass, 63.75 gives 255.
    particlePass();
    EXPECT_EQ(rgbAt(300, 250), 0u);  // alpha 256 weighs 1/256: nothing shows on black
    particlePass();                  // alpha 255: the whole picture
    EXPECT_EQ(rgbAt(220, 200), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(379, 299), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(219, 200), 0u);

    // A dark bubble on a grey page: its first frame takes 1/256 of it, which floors the grey one lower.
    fillBox(workPage(), 0, 0, 639, 479, 0xFF808080u);
    fillBox(BUBBLETEMP, 0, 0, 159, 99, 0xFF000000u);
    setParticle(0, -72, 300, 300, 64);
    particlePass();
    // 128 x 255 / 256 is 127.5, floored to 127, or 0x7F.
    EXPECT_EQ(rgbAt(300, 250), 0x7F7F7Fu);
    EXPECT_EQ(rgbAt(300, 301), 0x808080u);  // below the bubble

    fillBox(workPage(), 0, 0, 639, 479, 0xFF000000u);
    fillBox(BUBBLETEMP, 0, 0, 159, 99, 0xFFFFFFFFu);
    // With detail on, a LIFE of 1 would give an alpha of only 4.
    SETTING.BGDETAIL = 0;
    setParticle(0, -72, 300, 300, 1);  // nearly faded, but without detail it is drawn solid
    particlePass();
    EXPECT_EQ(rgbAt(300, 250), 0xFFFFFFu);
}

TEST_F(ParticlesDrawing, ShotsAndDrainMotesAreCirclesOfTheirColour) {
    setParticle(0, 1, 100, 100, 4);
    setParticle(1, 2, 200, 100, 4);
    setParticle(2, 3, 300, 100, 4);
    setParticle(3, 4, 400, 100, 4);
    particlePass();
    EXPECT_EQ(rgbAt(100, 100), 0x009FFFu);  // green 8 x 4 + 127
    EXPECT_EQ(rgbAt(100, 103), 0x009FFFu);
    EXPECT_EQ(rgbAt(100, 106), 0u);
    EXPECT_EQ(rgbAt(200, 100), 0x9F00FFu);
    EXPECT_EQ(rgbAt(300, 100), 0xFF9F00u);
    EXPECT_EQ(rgbAt(400, 100), 0xFFFFFFu);

    BASERED = 64;
    BASEGRN = 0;
    BASEBLU = 32;
    EXITPOS = {0, 0};
    for (int colour : {-101, -102, -103}) {
        fillBox(workPage(), 0, 0, 639, 479, 0xFF000000u);
        auto r = draws(31, 2);
        setParticle(0, colour, 320, 240, 200);
        particlePass();
        // The second number darkens one channel, red for -101 and blue for -103. A channel that
        // would fall below zero keeps its base: blue 32 less 40 stays 32, while 32 less 10 becomes
        // 22.
        int32_t part = INT(r[1] * 64);
        uint32_t red = colour == -101 && 64 - part >= 0 ? 64 - part : 64;
        uint32_t blue = colour == -103 && 32 - part >= 0 ? 32 - part : 32;
        EXPECT_EQ(rgbAt(320, 240), (red << 16) | blue) << colour;
        // One pixel beyond the radius must still be black: a first number of 0.5 gives radius 8,
        // so x 329 is read.
        EXPECT_EQ(rgbAt(320 + INT(r[0] * 8) + 4 + 1, 240), 0u) << colour;  // radius 4..11
    }
}

TEST_F(ParticlesDrawing, GlintBrightensWhatLiesUnderIt) {
    // Find a seed whose glint has a radius and no white flash, then check the colour it read.
    uint64_t seed = 0;
    std::vector<float> r;
    // Leaving by break keeps the generator rewound to the seed just tried, so the pass below draws
    // these same three numbers.
    for (seed = 1; seed < 100; ++seed) {
        r = draws(seed, 3);
        if (INT(r[1] * 32) != 0 && INT(r[2] * 3) >= 1) break;
    }
    fillBox(workPage(), 0, 0, 639, 479, 0xFF102030u);
    setParticle(0, -6, 200, 200, 8);
    particlePass();
    uint32_t c = INT(r[0] * 32) + 8;
    // The same amount, 8 to 39, is added to each channel; the page's colour is dark enough that
    // none overflows into the next. A first number of 0.5 adds 24 and gives 0x283848.
    EXPECT_EQ(rgbAt(200, 200), ((0x10 + c) << 16) | ((0x20 + c) << 8) | (0x30 + c));
}

}  // namespace
