// The glow effects: lightning bolts that kill through their segment start points, pulsing glows, chains.
#include <cmath>

#include "loop_world.h"
#include "render/layers.h"
#include "render/render.h"
#include "render_fixture.h"

namespace {

// Puts an effect block and its target into the world, runs VISEFFECT on the block and looks at the
// page and the player's health. On a block of effect 18, PARAMETER[1] picks the kind: 1 a bolt, 2
// a pulsing glow, 3 a chain. SetUp runs the base fixture's first, then fills the sine table and
// puts a player with 5 health far away, so a test that wants him hit must place him itself.
class Glow : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // One entry for each whole degree from 0 to 359; the factor is 3.14159 / 180.
        for (int d = 0; d < 360; ++d) SINE[d] = static_cast<float>(std::sin(d * 0.01745327777777778));
        PLAYER.WIDTH = PLAYER.HEIGHT = 16;
        PLAYER.HEALTH = 5;
        PLAYER.XPOS = PLAYER.YPOS = 5000;  // out of every bolt's way
    }
    // A 32x32 block centred at the level point (cx, cy).
    int32_t addBlock(int32_t cx, int32_t cy, int32_t effect = 0) {
        return ::addBlock(cx - 16, cy - 16, 32, 32, 0, effect);
    }
    // A bolt from a block centred at (fx, fy) to one centred at (tx, ty); returns the bolt block.
    int32_t addBolt(int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
        const int32_t from = addBlock(fx, fy, 18);
        const int32_t to = addBlock(tx, ty);
        // PARAMETER[2] is the number of the target block and PARAMETER[3] the switch, where 1
        // means on.
        BLOCKS[from].PARAMETER[1] = 1, BLOCKS[from].PARAMETER[2] = to, BLOCKS[from].PARAMETER[3] = 1;
        return from;
    }
    // Whether every lit pixel of the rectangle is a grey a bolt uses, and at least one is lit.
    bool onlyBoltGreys(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
        bool lit = false;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) {
                const uint32_t c = rgb(x, y);
                if (c == 0) continue;
                const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
                if (r != g || g != b || r < 79 || r > 237) return false;
                lit = true;
            }
        return lit;
    }
};

TEST_F(Glow, BoltsBetweenBlocksUnder17PixelsApartHaveNoSegment) {
    struct { int32_t apart; bool drawn; } cases[] = {{15, false}, {16, false}, {17, true}, {64, true}};
    for (auto c : cases) {
        clearPage();
        // Starts the numbering again, so the bolt is block 1 and its target block 2 in each round.
        NUMBLOCKS = 0;
        PLAYER.HEALTH = 5;
        const int32_t bolt = addBolt(300, 200, 300 + c.apart, 200);
        placePlayer(300 - 8, 200 - 8);  // the bolt's first start point is the block's centre
        SETTING.BGDETAIL = 0;
        VISEFFECT(bolt);
        EXPECT_EQ(anyPixelOtherThan(250, 150, 400, 250, BACKDROP), c.drawn) << c.apart;
        // The player stands on the first start point, so he dies exactly when the bolt has a
        // segment.
        EXPECT_EQ(PLAYER.HEALTH == 0, c.drawn) << c.apart;
    }
}

TEST_F(Glow, ABoltDrawsGreyZigzagsAlongItsWayAtEveryDetail) {
    for (int32_t detail : {0, 2}) {
        clearPage();
        NUMBLOCKS = 0;
        SETTING.BGDETAIL = detail;
        const int32_t bolt = addBolt(100, 100, 420, 100);
        VISEFFECT(bolt);
        EXPECT_TRUE(onlyBoltGreys(90, 80, 430, 120)) << detail;
        EXPECT_FALSE(anyPixelOtherThan(0, 0, 639, 70, BACKDROP)) << detail;  // bends stay within 8 px
        EXPECT_FALSE(anyPixelOtherThan(0, 130, 639, 479, BACKDROP)) << detail;
    }
}

TEST_F(Glow, AtFullDetailSparksGlowAtTheBendsAndStartPoints) {
    plainSprite(254, 0xFF0000FFu);  // pure blue sparks, added
    const int32_t bolt = addBolt(100, 100, 420, 100);
    VISEFFECT(bolt);
    // 14 px above the line is beyond the 8 px that the bends reach, so light here comes from the
    // spark alone. A bolt's grey would also show in red and green, which the next check rules out.
    EXPECT_NE(rgb(100, 100 - 14) & 0xFFu, 0u);  // the spark at the first start point reaches 16 px around it
    EXPECT_EQ(rgb(100, 100 - 14) >> 8, 0u);
}

TEST_F(Glow, ABoltSwitchedOffNeitherDrawsNorKillsAndWorksAgainWhenSwitchedOn) {
    SCROLL = {200, 100};
    const int32_t bolt = addBolt(300, 200, 620, 200);  // screen (100, 100) to (420, 100)
    placePlayer(300 - 8, 200 - 8);
    // Just 1 counts as on, not every non-zero value. The player stands on the first start point,
    // where a running bolt would kill him.
    for (int32_t off : {0, 2, -1}) {
        BLOCKS[bolt].PARAMETER[3] = off;
        VISEFFECT(bolt);
        EXPECT_FALSE(anyPixelOtherThan(0, 0, 639, 479, BACKDROP)) << off;
        EXPECT_EQ(PLAYER.HEALTH, 5) << off;
    }
    BLOCKS[bolt].PARAMETER[3] = 1;
    VISEFFECT(bolt);
    EXPECT_TRUE(anyPixelOtherThan(0, 0, 639, 479, BACKDROP));
    EXPECT_EQ(PLAYER.HEALTH, 0);
}

TEST_F(Glow, OnlySegmentStartPointsStrictlyInsideThePlayerKill) {
    // From screen (100, 100) to (420, 100): 320 px, so 14, 12 and 11 segments in the three passes. Their
    // start points lie at 100 + k * 320 / N; between 216.4 and 233.3 there is none.
    SCROLL = {200, 100};
    // The player's box is 16 px square. At x 217 it ends at 233, between 100 + 4 * 320 / 11 =
    // 216.4 and 100 + 5 * 320 / 12 = 233.3, so no point falls inside; at 216 the first one does.
    // With y 84 the bottom edge is at 100, on the line itself, and doesn't count; with y 85 it is
    // at 101 and does.
    struct Case {
        const char* what;
        int32_t x, y;  // the player's box, screen coordinates
        bool dies;
    } cases[] = {
        {"on the first start point", 92, 92, true},
        {"across the line in a gap between start points", 217, 92, false},
        {"the same gap one pixel further left reaches 216.4", 216, 92, true},
        {"on the target's centre, which starts no segment", 412, 92, false},
        {"start point exactly on the box's left edge", 100, 92, false},
        {"start point exactly on the box's bottom edge", 92, 84, false},
        {"start point one pixel inside the bottom edge", 92, 85, true},
        {"already dead", 92, 92, false},
    };
    // The kill must not depend on the detail setting, so each case runs at both ends of it.
    for (int32_t detail : {2, 0}) {
        for (const Case& c : cases) {
            NUMBLOCKS = 0;
            // Particles left from the death in an earlier case would be counted at the end of this
            // one.
            for (auto& p : PARTICLE) p.LIFE = 0;
            SETTING.BGDETAIL = detail;
            const int32_t bolt = addBolt(300, 200, 620, 200);
            placePlayer(200 + c.x, 100 + c.y);
            const bool dead = std::string(c.what) == "already dead";
            PLAYER.HEALTH = dead ? 0 : 5;
            VISEFFECT(bolt);
            // A dead player has health 0 from the start, so he is taken out here; the particle
            // count then shows that he doesn't burst a second time.
            EXPECT_EQ(PLAYER.HEALTH == 0 && !dead, c.dies) << c.what << " at detail " << detail;
            EXPECT_EQ(liveParticles(4) > 0, c.dies) << c.what;
        }
    }
}

TEST_F(Glow, BoltsAndChainsNamingNoBlockOrCreatureDoNothing) {
    plainSprite(254, 0xFFFFFFFFu);
    const int32_t bolt = addBolt(300, 200, 400, 200);
    placePlayer(300 - 8, 200 - 8);
    // With two blocks in the world, 3 is the first number past the end; the others lie below 1 or
    // far above. The player is on the first start point, so a bolt that ran all the same would
    // kill him.
    for (int32_t target : {0, -3, 3, 513, 100000}) {
        BLOCKS[bolt].PARAMETER[2] = target;
        VISEFFECT(bolt);
        EXPECT_EQ(PLAYER.HEALTH, 5) << target;
    }
    BLOCKS[bolt].PARAMETER[1] = 3;  // a chain to a creature that does not exist
    NUMENTITY = 1;
    // Creatures count from 1 to NUMENTITY, so 2 is already one too many.
    for (int32_t creature : {0, 2, -1, 257}) {
        BLOCKS[bolt].PARAMETER[2] = creature;
        VISEFFECT(bolt);
    }
    // Here the number handed to VISEFFECT itself names no block.
    for (int32_t whom : {0, -1, NUMBLOCKS + 1, 513}) VISEFFECT(whom);
    EXPECT_FALSE(anyPixelOtherThan(0, 0, 639, 479, BACKDROP));
}

TEST_F(Glow, APulsingGlowSwingsWithTheTickAndItsPhase) {
    plainSprite(639, 0xFF404040u);
    plainSprite(31, 0xFF000000u);  // its own sprite adds nothing here
    const int32_t g = addBlock(316, 216, 18);
    BLOCKS[g].PARAMETER[1] = 2;
    BLOCKS[g].SPR[0] = 31;
    // The angle is 4 degrees for each step of INTERVAL + ANIMOFFSET, and the factor swings by 16
    // around 32. For 22 that is 88 degrees, a sine close to 1 and factor 48; each layer adds 64 *
    // 48 / 256 = 12, both together 24.
    struct { int32_t interval, offset; uint32_t centre; } cases[] = {
        {0, 0, 16},   // factor 32: two layers of 64 * 32 / 256
        {22, 0, 24},  // 88 degrees: factor 48
        {20, 2, 24},
        {67, 0, 8},   // 268 degrees: factor 16
        {90, 0, 16},  // 360 degrees wraps to 0
    };
    for (auto c : cases) {
        clearPage();
        INTERVAL = c.interval;
        BLOCKS[g].ANIMOFFSET = c.offset;
        VISEFFECT(g);
        EXPECT_EQ(rgb(316, 216), c.centre * 0x10101u) << c.interval << "+" << c.offset;
    }
}

TEST_F(Glow, APulsingGlowDrawsOnlyOnScreenAndAboveTheTopEdge) {
    plainSprite(639, 0xFF404040u);
    // The block is 32 px wide: at x -32 its last column is -1, at -31 it is 0, the first one on
    // screen. At y -20 its rows 0 to 11 of the screen still show.
    struct { const char* what; int32_t x, y; bool drawn; } cases[] = {
        {"on screen", 300, 200, true},
        {"off the left", -32, 200, false},
        {"right edge just on screen", -31, 200, true},
        {"off the right", 640, 200, false},
        {"off the bottom", 300, 480, false},
        {"above the top edge, still in the level", 300, -20, true},
    };
    SCROLL = {0, 100};
    for (auto c : cases) {
        clearPage();
        NUMBLOCKS = 0;
        const int32_t g = addBlock(c.x + 16, c.y + 100 + 16, 18);
        BLOCKS[g].PARAMETER[1] = 2;
        VISEFFECT(g);
        EXPECT_EQ(anyPixelOtherThan(0, 0, 639, 479, BACKDROP), c.drawn) << c.what;
    }
    SETTING.BGDETAIL = 0;
    clearPage();
    // Block 1 is still the glow of the last case, which was drawn a moment ago; at detail 0 it
    // leaves the page bare.
    VISEFFECT(1);
    EXPECT_FALSE(anyPixelOtherThan(0, 0, 639, 479, BACKDROP));
}

TEST_F(Glow, APulsingGlowShowsItsOwnFrameByTheFrameCounter) {
    plainSprite(31, 0xFF400000u);
    plainSprite(32, 0xFF004000u);
    const int32_t g = addBlock(316, 216, 18);
    BLOCKS[g].PARAMETER[1] = 2;
    BLOCKS[g].SPR[0] = 31, BLOCKS[g].SPR[1] = 32, BLOCKS[g].ANIM = 2;
    INTERVAL = 0;
    // With two frames, counter 1 picks SPR[1], so none of the red of SPR[0] may show.
    INTERVALE = 1;
    VISEFFECT(g);
    const uint32_t c = rgb(310, 210);
    EXPECT_EQ(c >> 16, 0u);
    EXPECT_GE((c >> 8) & 0xFF, 32u);  // 64 at 128..143 / 256
    EXPECT_LE((c >> 8) & 0xFF, 35u);
}

TEST_F(Glow, AChainRunsInShadedRingsFromTheBlockToOneStepShortOfTheCreature) {
    const int32_t b = addBlock(100, 100, 18);
    BLOCKS[b].PARAMETER[1] = 3, BLOCKS[b].PARAMETER[2] = 1, BLOCKS[b].PARAMETER[3] = 1;
    NUMENTITY = 1;
    ENT[1].XPOS = 124, ENT[1].YPOS = 84, ENT[1].WIDTH = ENT[1].HEIGHT = 32;  // centre (140, 100): 5 links
    auto hasColour = [&](int32_t x1, int32_t x2, uint32_t colour) {
        for (int32_t y = 94; y <= 107; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                if (rgb(x, y) == colour) return true;
        return false;
    };
    blockPass();  // the chain is drawn with the blocks
    // 40 px in steps of 8 put the links at x 100, 108, 116, 124 and 132; a sixth would sit at 140,
    // on the creature's centre.
    for (int32_t link = 0; link < 5; ++link) {
        const int32_t cx = 100 + 8 * link;
        EXPECT_TRUE(hasColour(cx - 1, cx + 1, 0x808080u)) << link;
        EXPECT_TRUE(hasColour(cx - 1, cx + 1, 0x404040u)) << link;
    }
    EXPECT_FALSE(anyPixelOtherThan(138, 90, 150, 110, BACKDROP));
    EXPECT_FALSE(anyPixelOtherThan(60, 90, 95, 110, BACKDROP));
    clearPage();
    BLOCKS[b].PARAMETER[3] = 0;  // hidden
    blockPass();
    // Both passes run, so a hidden chain can't turn up in the later one either.
    lateEffectPass();
    EXPECT_FALSE(anyPixelOtherThan(0, 0, 639, 479, BACKDROP));
}

}  // namespace
