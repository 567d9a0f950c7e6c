// The block pass: tiling and cutting, animation frames, lifts, springs, glows and phantom platforms.
#include "loop_world.h"
#include "render/layers.h"
#include "render_fixture.h"

namespace {

// Draws hand-placed blocks with blockPass() and compares single page pixels with the colour the
// sprite should have left there. The tests work through global state: addBlock fills BLOCKS and
// raises NUMBLOCKS, SCROLL, INTERVAL, PLAYER and SETTING set the scene, and blockPass() then
// writes the page and, for springs and phantom platforms, the block itself. Pattern sprites have a
// colour computed from position and tag, so one pixel tells which sprite pixel landed there. Tests
// that run several cases set NUMBLOCKS back to 0 before adding a block, or the blocks of earlier
// cases would be drawn again.
class BlockPass : public RenderTest {
protected:
    // Adds a block with one frame; returns its number.
    int32_t addBlock(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sprite, int32_t effect = 0) {
        // The leading :: is needed: the bare name would find this member, which also accepts six
        // integers, and recurse without end.
        const int32_t n = ::addBlock(x, y, w, h, 0, effect);
        BLOCKS[n].SPR[0] = sprite;
        return n;
    }
    // Goes through rgbOf so that the result compares directly with what rgb() reads from the page.
    uint32_t from(int32_t x, int32_t y, uint32_t tag) const { return rgbOf(patternPixel(x, y, tag)); }
};

// The expected sprite pixel is the offset from the block's corner modulo the sprite size. For the
// block at x -40, page column 0 is block column 40, so sprite column 40 - 32 = 8; for the 64 pixel
// sprite on 100x70, page pixel (99, 69) is sprite pixel (35, 5).
TEST_F(BlockPass, SpritesAreTiledFromTheTopLeftAndCutAtTheBlockEdges) {
    patternSprite(10, 0x0A);
    patternSprite(520, 0x0B);
    struct Case {
        const char* what;
        int32_t x, y, w, h, sprite;
        int32_t px, py;         // a page pixel
        int32_t sx, sy;         // the sprite pixel expected there, or -1: untouched
        uint32_t tag;
    } cases[] = {
        {"one tile, first pixel", 100, 50, 32, 32, 10, 100, 50, 0, 0, 0x0A},
        {"one tile, last pixel", 100, 50, 32, 32, 10, 131, 81, 31, 31, 0x0A},
        {"one tile, nothing past it", 100, 50, 32, 32, 10, 132, 50, -1, -1, 0},
        {"16x16 shows the sprite's top-left", 100, 50, 16, 16, 10, 115, 65, 15, 15, 0x0A},
        {"16x16 cut at 16", 100, 50, 16, 16, 10, 116, 50, -1, -1, 0},
        {"96x32, third tile", 0, 0, 96, 32, 10, 95, 31, 31, 31, 0x0A},
        {"100x32, slice of a fourth tile", 0, 0, 100, 32, 10, 99, 10, 3, 10, 0x0A},
        {"100x32, cut at its edge", 0, 0, 100, 32, 10, 100, 10, -1, -1, 0},
        {"64x96 of 32 tiles, second row", 0, 0, 64, 96, 10, 40, 70, 8, 6, 0x0A},
        {"64 sprite, one tile", 10, 10, 64, 64, 520, 73, 73, 63, 63, 0x0B},
        {"64 sprite on 100x70, cut", 0, 0, 100, 70, 520, 99, 69, 35, 5, 0x0B},
        {"100x32 past the view's right edge", 590, 0, 100, 32, 10, 639, 5, 17, 5, 0x0A},
        {"wide block starting left of the view", -40, 0, 200, 32, 10, 0, 0, 8, 0, 0x0A},
    };
    for (const Case& c : cases) {
        clearPage();
        NUMBLOCKS = 0;
        addBlock(c.x, c.y, c.w, c.h, c.sprite);
        blockPass();
        // Only sx is tested for the untouched mark, so a case that expects the backdrop must have
        // a negative sx.
        const uint32_t want = c.sx < 0 ? rgbOf(BACKDROP) : from(c.sx, c.sy, c.tag);
        EXPECT_EQ(rgb(c.px, c.py), want) << c.what;
    }
}

// The first block lands at 310 - 300 = 10, 205 - 200 = 5. The other two only touch the view's
// edges. Columns 0 to 9 catch both: a block drawn too far right from -32 shows there, and an
// unclipped write at column 640 of a 640 wide page lands in column 0 of the next row.
TEST_F(BlockPass, TheCameraMovesBlocksAndOffScreenBlocksDrawNothing) {
    patternSprite(10, 0x0A);
    SCROLL = {300, 200};
    addBlock(310, 205, 32, 32, 10);
    addBlock(300 + 640, 200, 32, 32, 10);   // just right of the view
    addBlock(300 - 32, 200, 32, 32, 10);    // just left of it
    blockPass();
    EXPECT_EQ(rgb(10, 5), from(0, 0, 0x0A));
    EXPECT_FALSE(anyPixelOtherThan(0, 0, 9, 40, BACKDROP));
}

// The frame is (INTERVAL + ANIMOFFSET) % ANIM: tick 5 with phase 2 gives 7 % 3 = 1, sprite 21, and
// 7 with 7 gives 14 % 3 = 2, sprite 22.
TEST_F(BlockPass, TheFrameFollowsTheTickAndThePhase) {
    // The product overflows 32 bits from the second sprite on, but only the top byte is affected;
    // the blues stay 0x10, 0x20 and 0x30, and the expectation below uses the same product.
    for (int32_t n = 0; n < 3; ++n) plainSprite(20 + n, 0xFF000010u * uint32_t(n + 1));
    const int32_t b = addBlock(0, 0, 32, 32, 20);
    BLOCKS[b].SPR[1] = 21;
    BLOCKS[b].SPR[2] = 22;
    BLOCKS[b].ANIM = 3;
    struct { int32_t interval, offset, sprite; } cases[] = {{0, 0, 20}, {1, 0, 21}, {5, 2, 21}, {7, 7, 22}, {3, 0, 20}};
    for (auto c : cases) {
        INTERVAL = c.interval;
        BLOCKS[b].ANIMOFFSET = c.offset;
        blockPass();
        EXPECT_EQ(rgb(5, 5), rgbOf(0xFF000010u * uint32_t(c.sprite - 19))) << c.interval << "+" << c.offset;
    }
}

TEST_F(BlockPass, LaterBlocksCoverEarlierOnes) {
    plainSprite(1, 0xFF112233u);
    plainSprite(2, 0xFF445566u);
    addBlock(0, 0, 32, 32, 1);
    addBlock(16, 0, 32, 32, 2);
    blockPass();
    EXPECT_EQ(rgb(10, 10), 0x112233u);
    EXPECT_EQ(rgb(20, 10), 0x445566u);
}

TEST_F(BlockPass, TransparentSpritePixelsShowWhatLiesBehind) {
    Image* s = plainSprite(3, 0xFF808080u);
    setPixel(s, 4, 4, 0x00FF00FFu);  // the transparent colour with any alpha
    clearPage(0xFF010203u);
    // 48x20 is no multiple of 32, which sends it through the cut tiles; x 36 is pixel 4 of its
    // second tile.
    addBlock(0, 0, 48, 20, 3);  // through the cut tiles as well
    addBlock(100, 0, 32, 32, 3);
    blockPass();
    EXPECT_EQ(rgb(4, 4), 0x010203u);
    EXPECT_EQ(rgb(36, 4), 0x010203u);
    EXPECT_EQ(rgb(104, 4), 0x010203u);
    EXPECT_EQ(rgb(5, 4), 0x808080u);
}

// Effect 19 makes a block a lift and PARAMETER[1] is its step. The shift applies to single tiles
// and cut blocks, but not to blocks made of several whole tiles, hence the 0 for 64x64.
TEST_F(BlockPass, LiftsAreDrawnTheirStepAboveTheirPosition) {
    patternSprite(10, 0x0A);
    struct Case {
        const char* what;
        int32_t w, h, step, shift;  // shift: rows the drawing moves down
    } cases[] = {
        {"one tile", 32, 32, 5, -5},
        {"through the cut tiles", 100, 32, 5, -5},
        {"moving down is drawn below", 100, 32, -3, 3},
        {"whole tiles straight onto the page", 64, 64, 5, 0},
        {"standing lift", 32, 32, 0, 0},
    };
    for (const Case& c : cases) {
        clearPage();
        NUMBLOCKS = 0;
        const int32_t b = addBlock(200, 200, c.w, c.h, 10, 19);
        BLOCKS[b].PARAMETER[1] = c.step;
        blockPass();
        EXPECT_EQ(rgb(210, 200 + c.shift), from(10, 0, 0x0A)) << c.what;
        // The row above the first sprite row must still be backdrop, which pins the shift exactly:
        // with step 5 the drawing starts at row 195 and row 194 is bare.
        EXPECT_EQ(rgb(210, 199 + c.shift), rgbOf(BACKDROP)) << c.what;
    }
}

TEST_F(BlockPass, ACutBlockPastTheBottomEndsWhereTheViewEndsBeforeTheLiftMovesIt) {
    // 100x40 at screen y 460: only its top 20 rows lie in the view; lifted by 10 they end at row 469.
    patternSprite(10, 0x0A);
    const int32_t b = addBlock(0, 460, 100, 40, 10, 19);
    BLOCKS[b].PARAMETER[1] = 10;
    blockPass();
    EXPECT_EQ(rgb(5, 450), from(5, 0, 0x0A));
    EXPECT_EQ(rgb(5, 469), from(5, 19, 0x0A));
    EXPECT_EQ(rgb(5, 470), rgbOf(BACKDROP));
    // A single tile is not cut that way: lifted by 10, it shows 30 rows.
    clearPage();
    NUMBLOCKS = 0;
    const int32_t t = addBlock(200, 460, 32, 32, 10, 19);
    BLOCKS[t].PARAMETER[1] = 10;
    blockPass();
    // The tile starts at row 450, so row 479 shows sprite row 29; a cut made before the lift would
    // have ended it at row 469.
    EXPECT_EQ(rgb(205, 479), from(5, 29, 0x0A));
}

// PARAMETER[1] holds the passes left until SPR[0] goes from 60 back to 59. The count has to run
// for blocks outside the view too, so it cannot sit behind the visibility test.
TEST_F(BlockPass, APressedSpringSpringsBackAfterSixteenPassesEvenOffScreen) {
    plainSprite(59, 0xFF00FF00u);
    plainSprite(60, 0xFF0000FFu);
    const int32_t on = addBlock(0, 0, 32, 32, 60, 8);
    const int32_t off = addBlock(5000, 0, 32, 32, 60, 8);
    BLOCKS[on].PARAMETER[1] = BLOCKS[off].PARAMETER[1] = 16;
    for (int pass = 1; pass <= 15; ++pass) blockPass();
    EXPECT_EQ(BLOCKS[on].SPR[0], 60);
    EXPECT_EQ(BLOCKS[off].SPR[0], 60);
    EXPECT_EQ(rgb(5, 5), 0x0000FFu);
    blockPass();
    EXPECT_EQ(BLOCKS[on].SPR[0], 59);
    EXPECT_EQ(BLOCKS[off].SPR[0], 59);
    EXPECT_EQ(BLOCKS[off].PARAMETER[1], 0);
    EXPECT_EQ(rgb(5, 5), 0x0000FFu);  // the frame was chosen before the spring sprang back
    blockPass();
    EXPECT_EQ(rgb(5, 5), 0x00FF00u);
    // The counter rests at 0 after a further pass and does not go negative.
    EXPECT_EQ(BLOCKS[on].PARAMETER[1], 0);
}

// Effect 18 adds the sprite to the page, scaled by PARAMETER[3] / 256. With BGDETAIL 0 the same
// block is drawn opaque and cut at its 40 pixels, so x 50 keeps the page colour.
TEST_F(BlockPass, GlowsAddTheirWholeTilesAtFullDetailAndArePlainAtNone) {
    plainSprite(30, 0xFF808080u);
    clearPage(0xFF101010u);
    const int32_t b = addBlock(0, 0, 40, 32, 30, 18);
    BLOCKS[b].PARAMETER[3] = 128;
    blockPass();
    EXPECT_EQ(rgb(5, 5), 0x505050u);   // 16 + 128 * 128 / 256
    EXPECT_EQ(rgb(50, 5), 0x505050u);  // the second tile is whole: it reaches past the block's 40 pixels
    SETTING.BGDETAIL = 0;
    clearPage(0xFF101010u);
    blockPass();
    EXPECT_EQ(rgb(5, 5), 0x808080u);
    EXPECT_EQ(rgb(50, 5), 0x101010u);
}

// With SCROLL.Y at -10 the first block's bottom is at screen row 6, so a test in screen
// coordinates would draw it; in level coordinates -20 + 16 = -4 rules it out. The second gives 128
// * 255 / 256 = 127, which is 0x7F.
TEST_F(BlockPass, GlowsAboveTheViewStillDrawTheirTestIsInLevelCoordinates) {
    plainSprite(30, 0xFF808080u);
    SCROLL.Y = -10;  // a shaken camera: level y 0 is screen y 10
    const int32_t above = addBlock(0, -20, 32, 16, 30, 18);  // level bottom at -4: not drawn
    const int32_t below = addBlock(100, -20, 32, 32, 30, 18);  // level bottom at 12: drawn
    BLOCKS[above].PARAMETER[3] = BLOCKS[below].PARAMETER[3] = 255;
    blockPass();
    EXPECT_FALSE(anyPixelOtherThan(0, 0, 31, 5, BACKDROP));
    EXPECT_EQ(rgb(105, 5), 0x7F7F7Fu);
}

// PARAMETER[3] selects the behaviour in these cases: 0 brightens as the player nears, (128 - 100)
// * 2 = 56; a negative value brightens with distance, 100 * 3 clamped to 255; a positive value
// pulses and is also the threshold. A near-bright or pulsing platform gets solidity 2 only while
// its brightness is strictly above PARAMETER[3], otherwise 0.
TEST_F(BlockPass, PhantomPlatformsBrightenAndHardenByDistanceOrPulse) {
    plainSprite(40, 0xFFFFFFFFu);
    PLAYER.WIDTH = PLAYER.HEIGHT = 16;
    struct Case {
        const char* what;
        int32_t p1, p2, p3, distance, intervale;
        int32_t brightness, solidity;
    } cases[] = {
        {"near-bright at 100 px", 0, 2, 0, 100, 0, 56, 2},
        {"near-bright at 130 px", 0, 2, 0, 130, 0, 0, 0},
        {"near-bright at 128 px: 0 is not above 0", 0, 2, 0, 128, 0, 0, 0},
        {"far-bright never solid", 0, 1, -1, 100, 0, 100, 0},
        {"far-bright clamped to 255", 0, 3, -1, 100, 0, 255, 0},
        {"pulsing above its threshold", 1, 200, 100, 0, 2, 182, 2},  // sin(2) * 200 = 181.86
        {"pulsing below its threshold", 1, 200, 190, 0, 2, 182, 0},
        {"pulsing dark half is 0", 1, 200, 10, 0, 4, 0, 0},         // sin(4) < 0
        {"pulse period 0 stays dark", 0, 200, 10, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        clearPage();
        NUMBLOCKS = 0;
        const int32_t b = addBlock(300, 200, 32, 32, 40, 17);
        BLOCKS[b].PARAMETER[1] = c.p1, BLOCKS[b].PARAMETER[2] = c.p2, BLOCKS[b].PARAMETER[3] = c.p3;
        // 1 is a value no case expects, so a result of 0 or 2 proves that the pass wrote it.
        BLOCKS[b].SOLIDITY = 1;
        INTERVALE = c.intervale;
        // the player's centre c.distance pixels left of the block's centre (316, 216)
        PLAYER.XPOS = 316 - c.distance - 8;
        // Puts both centres on the same height, so the distance is purely horizontal.
        PLAYER.YPOS = 216 - 8;
        blockPass();
        // The white sprite is scaled with integer division: brightness 56 gives 255 * 56 / 256 =
        // 55, repeated in the three colour bytes by the factor 0x10101.
        const uint32_t v = uint32_t(255 * c.brightness / 256);
        EXPECT_EQ(rgb(310, 210), v * 0x10101u) << c.what;
        EXPECT_EQ(BLOCKS[b].SOLIDITY, c.solidity) << c.what;
    }
}

// On screen this block would get 0 or 2, so a remaining 1 shows that the pass left it alone.
TEST_F(BlockPass, AnOffScreenPhantomPlatformKeepsItsSolidity) {
    plainSprite(40, 0xFFFFFFFFu);
    const int32_t b = addBlock(2000, 200, 32, 32, 40, 17);
    BLOCKS[b].PARAMETER[2] = 2;
    BLOCKS[b].SOLIDITY = 1;
    blockPass();
    EXPECT_EQ(BLOCKS[b].SOLIDITY, 1);
}

// The first four cases have a bad sprite number; the rest have a loaded sprite but an unusable
// frame. ANIM 0 would divide by zero, and a phase of -5 at tick 0 gives -5 % 3 = -2 in C++, an
// index before the first frame.
TEST_F(BlockPass, FramesThatNameNoSpriteDrawNothing) {
    plainSprite(10, 0xFFFFFFFFu);
    struct { int32_t sprite, anim, offset; } cases[] = {
        {640, 1, 0}, {641, 1, 0}, {-1, 1, 0}, {100000, 1, 0}, {10, 0, 0}, {10, 9, 0}, {10, -2, 0}, {10, 3, -5},
    };
    for (auto c : cases) {
        NUMBLOCKS = 0;
        const int32_t b = addBlock(0, 0, 48, 32, c.sprite);
        BLOCKS[b].ANIM = c.anim;
        BLOCKS[b].ANIMOFFSET = c.offset;
        blockPass();
        EXPECT_FALSE(anyPixelOtherThan(0, 0, 50, 35, BACKDROP)) << c.sprite << " " << c.anim << " " << c.offset;
    }
}

TEST_F(BlockPass, ACountBeyondTheArrayDrawsTheArrayOnly) {
    plainSprite(10, 0xFFFFFFFFu);
    // Blocks are numbered from 1, so MAXBLOCKS is the last usable slot. Seeing it drawn shows that
    // the limit on the count does not stop one block short.
    BLOCKS[MAXBLOCKS] = OBJECT{};
    BLOCKS[MAXBLOCKS].WIDTH = BLOCKS[MAXBLOCKS].HEIGHT = 32;
    BLOCKS[MAXBLOCKS].SPR[0] = 10;
    BLOCKS[MAXBLOCKS].ANIM = 1;
    NUMBLOCKS = 100000;
    blockPass();
    lateEffectPass();
    EXPECT_EQ(rgb(5, 5), 0xFFFFFFu);
}

// -32 and -64 are multiples of the tile size and take the whole-tile way, while -40 takes the cut
// one, so both have to reject negative sizes.
TEST_F(BlockPass, NegativeSizesDrawNothing) {
    plainSprite(10, 0xFFFFFFFFu);
    addBlock(100, 100, -32, 32, 10);
    addBlock(100, 100, -64, -64, 10);
    addBlock(100, 100, 32, -40, 10);
    blockPass();
    EXPECT_FALSE(anyPixelOtherThan(30, 30, 170, 170, BACKDROP));
}

TEST_F(BlockPass, TheLatePassCarriesTheGlowEffectsTheBlockPassOnlyTheChain) {
    plainSprite(639, 0xFF404040u);
    plainSprite(31, 0xFF000000u);
    const int32_t glow = addBlock(100, 100, 32, 32, 31, 18);
    BLOCKS[glow].PARAMETER[1] = 2;
    blockPass();
    EXPECT_EQ(rgb(116, 116), 0u);  // its own sprite is black: the block pass adds nothing
    lateEffectPass();
    EXPECT_NE(rgb(116, 116), 0u);
}

// A view crowded with large blocks, opaque ones and ones with see-through pixels, some lifted, with
// glows between them: the page is what drawing every tile of every block in turn leaves.
TEST_F(BlockPass, ACrowdedViewLeavesWhatDrawingEveryTileLeaves) {
    const int32_t opaque[] = {10, 11, 520, 521}, holed[] = {12, 522};
    for (int32_t n : opaque) patternSprite(n, uint32_t(n));
    for (int32_t n : holed) {
        Image* sprite = patternSprite(n, uint32_t(n));
        // Punches out each third pixel, with a start that shifts from row to row, so the holes do
        // not line up in columns.
        for (int32_t y = 0; y < size(n); ++y)
            for (int32_t x = (y * 7) % 5; x < size(n); x += 3) setPixel(sprite, x, y, 0xFFFF00FFu);
    }
    SCROLL = {200, 100};
    uint32_t state = 2024;
    // Unsigned overflow wraps by definition. The shift by 8 leaves 24 bits, so the conversion to
    // int32_t cannot turn negative and the result lies in 0 to n - 1.
    auto next = [&](uint32_t n) { return int32_t((state = state * 1664525u + 1013904223u) >> 8) % int32_t(n); };
    for (int32_t k = 0; k < 60; ++k) {
        const int32_t sprite = k % 7 == 3 ? holed[k % 2] : opaque[k % 4];
        const int32_t e = size(sprite), whole = k % 3 == 0;
        // A third of the blocks measure whole tiles, 2 to 21 wide and 2 to 15 high; the others
        // take arbitrary sizes and mostly need cutting.
        const int32_t w = whole ? e * (2 + next(20)) : 40 + next(900), h = whole ? e * (2 + next(14)) : 30 + next(600);
        // Subtracting half the size puts the block's centre inside the view, so large blocks
        // overlap heavily and often reach past the edges.
        const int32_t n = addBlock(200 - w / 2 + next(640), 100 - h / 2 + next(480), w, h, sprite, k % 11 == 5 ? 19 : 0);
        BLOCKS[n].PARAMETER[1] = next(40) - 20;  // a lift's step: the drawing moves up by it
        if (k % 13 == 7) {
            BLOCKS[n].EFFECT = 18;  // a glow: additive whole tiles
            BLOCKS[n].PARAMETER[1] = 2;
            BLOCKS[n].PARAMETER[3] = 90;
        }
    }
    // The copy must be taken before blockPass() runs, as the loop below paints the expected
    // picture onto the untouched page.
    std::vector<uint32_t> expected = page->pixels;
    for (int32_t i = 1; i <= NUMBLOCKS; ++i) {
        const OBJECT& b = BLOCKS[i];
        const Image& sprite = *SPRITES[b.SPR[0]];
        const int32_t e = sprite.width, x = b.XPOS - SCROLL.X;
        const bool glow = b.EFFECT == 18, cut = !(b.WIDTH % e == 0 && b.HEIGHT % e == 0);
        const int32_t top = b.YPOS - SCROLL.Y;
        // The same rule as in the lift test: a block of several whole tiles is drawn unshifted.
        const bool lifted = b.EFFECT == 19 && (cut || (b.WIDTH <= e && b.HEIGHT <= e));
        const int32_t y = top - (lifted ? b.PARAMETER[1] : 0);
        // a cut block is laid into a scratch picture that ends at the view's edges, then lifted
        int32_t w = cut ? std::min(b.WIDTH, 640 - x) : b.WIDTH, h = cut ? std::min(b.HEIGHT, 480 - top) : b.HEIGHT;
        // Replaces the cut size, since glows draw whole tiles: with 32 pixel tiles a width of 100
        // becomes 131 / 32 * 32 = 128.
        if (glow) w = (b.WIDTH + e - 1) / e * e, h = (b.HEIGHT + e - 1) / e * e;
        for (int32_t py = std::max(y, 0); py < std::min(y + h, 480); ++py)
            for (int32_t px = std::max(x, 0); px < std::min(x + w, 640); ++px) {
                const uint32_t s = sprite.pixels[size_t((py - y) % e * e + (px - x) % e)];
                uint32_t& d = expected[size_t(py * 640 + px)];
                if ((s & 0xFFFFFF) == 0xFF00FF) continue;
                if (!glow) { d = s & 0xFFFFFF; continue; }
                uint32_t sum = 0;
                // Adds byte by byte and clamps at 255, so no channel carries into the next. The 90
                // has to match the PARAMETER[3] given to the glows above.
                for (int shift = 0; shift < 32; shift += 8)
                    sum |= uint32_t(std::min<uint32_t>(255, (d >> shift & 255) + (s >> shift & 255) * 90 / 256)) << shift;
                d = sum;
            }
    }
    blockPass();
    // ASSERT_EQ ends the test at the first wrong pixel, which keeps one misplaced block from
    // reporting thousands.
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(page->pixels[i], expected[i]) << "pixel " << i % 640 << "," << i / 640;
}

}  // namespace
