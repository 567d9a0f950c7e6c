// The background: far and near layers with their parallax and drift, the colour fill, tiles, the build.
#include <filesystem>

#include "loop_world.h"
#include "platform/headless.h"
#include "render/layers.h"
#include "render/render.h"
#include "render_fixture.h"
#include "scratch_dir.h"

namespace {

class Background : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // far picture: every column tells its own number (red = low byte, green = high byte)
        BACKGROUNDSRC = image(1280, 480, 0);
        for (int32_t x = 0; x < 1280; ++x) fillBox(BACKGROUNDSRC, x, 0, x, 479, column(x));
        BACKGROUNDDOS = image(2560, 480, 0x00000000u);  // near picture wholly see-through
        findNearRuns();
        BACKONEFILE = "far.bmp";
        BACKTWOFILE = "near.bmp";
    }
    static uint32_t column(int32_t x) { return 0xFF000000u | (uint32_t(x & 0xFF) << 16) | (uint32_t(x >> 8) << 8) | 0x40; }
};

TEST_F(Background, TheFarLayerScrollsAtAQuarterOfTheCameraRoundedToEven) {
    struct { int32_t scroll, from; } cases[] = {{0, 0}, {2, 0}, {6, 2}, {10, 2}, {14, 4}, {1920, 480}, {2600, 10}};
    for (auto c : cases) {
        SCROLL.X = c.scroll;
        SCROLL.Y = 300;  // never moves the picture layers
        DRAWBACKGROUND();
        EXPECT_EQ(rgb(0, 0), rgbOf(column(c.from))) << c.scroll;
        EXPECT_EQ(rgb(639, 479), rgbOf(column(c.from + 639))) << c.scroll;
    }
}

TEST_F(Background, TheNearLayerScrollsAtHalfTheCameraPlusItsDrift) {
    struct { int32_t scroll, intervale, windy, from; } cases[] = {
        {1920, 0, 0, 960}, {3, 0, 0, 2}, {5, 0, 0, 2}, {3, 5, 1, 6}, {0, 1300, 1, 20}, {0, 1300, 0, 0},
    };
    fillBox(BACKGROUNDSRC, 0, 0, 1279, 479, 0xFF000000u);
    for (auto c : cases) {
        fillBox(BACKGROUNDDOS, 0, 0, 2559, 479, 0x00000000u);
        // one opaque marker column, 10 columns right of where the view should start
        fillBox(BACKGROUNDDOS, c.from + 10, 0, c.from + 10, 479, 0xFFFFFFFFu);
        findNearRuns();
        SCROLL.X = c.scroll;
        INTERVALE = c.intervale;
        WINDYBG = c.windy;
        DRAWBACKGROUND();
        EXPECT_EQ(rgb(10, 100), 0xFEFEFEu) << c.scroll << " " << c.intervale;  // alpha 255 blends to 254/256
        EXPECT_NE(rgb(9, 100), 0xFEFEFEu);
        EXPECT_NE(rgb(11, 100), 0xFEFEFEu);
    }
}

TEST_F(Background, ACameraLeftOfTheLevelCutsTheNearLayerAtItsLeftEdge) {
    // near picture opaque white but for its see-through first column, repeated at 1280 as the build does
    fillBox(BACKGROUNDDOS, 0, 0, 2559, 479, 0xFFFFFFFFu);
    fillBox(BACKGROUNDDOS, 0, 0, 0, 479, 0x00FFFFFFu);
    fillBox(BACKGROUNDDOS, 1280, 0, 1280, 479, 0x00FFFFFFu);
    findNearRuns();
    SCROLL.X = -20;  // the far layer from column 5, the near one from -10 MOD 1280 = -10, cut to column 0
    DRAWBACKGROUND();
    for (int32_t y : {0, 479}) {
        EXPECT_EQ(rgb(0, y), rgbOf(column(5))) << "the near picture's see-through first column";
        EXPECT_EQ(rgb(1, y), 0xFEFEFEu);
        EXPECT_EQ(rgb(629, y), 0xFEFEFEu);
        for (int32_t x = 630; x < 640; ++x) EXPECT_EQ(rgb(x, y), rgbOf(column(5 + x))) << "no near layer at " << x;
    }
}

TEST_F(Background, TheNearLayerNeedsFullDetailAPictureLevelAndAFarPicture) {
    fillBox(BACKGROUNDDOS, 0, 0, 2559, 479, 0xFFFFFFFFu);
    findNearRuns();
    struct { int32_t detail, effect; const char* far; bool near; } cases[] = {
        {2, 0, "far.bmp", true}, {1, 0, "far.bmp", false}, {0, 0, "far.bmp", false},
        {2, 1, "far.bmp", false}, {2, 0, "", false},
    };
    for (auto c : cases) {
        SETTING.BGDETAIL = c.detail;
        LEVEFFECT = c.effect;
        BACKONEFILE = c.far;
        BGCOLOUR = int32_t(0xFF102030u);
        DRAWBACKGROUND();
        EXPECT_EQ(rgb(100, 100) == 0xFEFEFEu, c.near) << c.detail << " " << c.effect << " " << c.far;
    }
}

// Opaque blocks leave their cells of the two pictures undrawn, and the block pass paints over them
// whole: the frame is the one that the whole background gives, as it is with the far picture alone
// and with the fill. A lift, which moves after the background, and a see-through block leave the
// background drawn beneath them.
TEST_F(Background, TheBlockPassPaintsOverWhatOpaqueBlocksHide) {
    for (int32_t x = 0; x < 2560; ++x)  // near picture: stretches of alpha 0, partial and whole alpha
        fillBox(BACKGROUNDDOS, x, 0, x, 479, (x / 50 % 3 == 0 ? 0u : uint32_t(x * 37 % 256) << 24) | 0x336699u);
    findNearRuns();
    patternSprite(10, 0x0A);
    setPixel(patternSprite(11, 0x0B), 5, 5, 0xFFFF00FFu);
    const auto add = [](int32_t x, int32_t y, int32_t w, int32_t h, int32_t sprite, int32_t effect) {
        const int32_t n = addBlock(x, y, w, h, 1, effect);
        BLOCKS[n].SPR[0] = sprite;
        return n;
    };
    NUMBLOCKS = 0;
    add(100, 40, 96, 64, 10, 0);     // opaque
    add(13, 300, 50, 45, 10, 0);     // opaque, cut tiles
    add(600, 400, 100, 100, 10, 0);  // opaque, past the view's corner
    add(300, 100, 64, 64, 11, 0);    // see-through
    const int32_t lift = add(400, 200, 64, 32, 10, 19);
    BGCOLOUR = int32_t(0xFF445566u);
    for (int32_t detail : {2, 1, 0}) {  // both pictures, the far one alone, the fill
        for (int32_t scroll : {0, 40, 333}) {
            SETTING.BGDETAIL = detail;
            SCROLL = {scroll, scroll / 4};
            const int32_t blocks = NUMBLOCKS;
            NUMBLOCKS = 0;
            DRAWBACKGROUND();
            const Image whole = *page;
            NUMBLOCKS = blocks;
            blockPass();
            const Image expected = *page;
            clearPage(0xFF0000FFu);
            DRAWBACKGROUND();
            const int32_t lx = int32_t(BLOCKS[lift].XPOS) - SCROLL.X, ly = int32_t(BLOCKS[lift].YPOS) - SCROLL.Y;
            for (int32_t y = std::max(ly, 0); y < ly + 32; ++y)
                for (int32_t x = std::max(lx, 0); x < std::min(lx + 64, 640); ++x)
                    ASSERT_EQ(readPixel(page, x, y), readPixel(&whole, x, y)) << "under the lift at " << x << "," << y;
            blockPass();
            EXPECT_EQ(page->pixels, expected.pixels) << "detail " << detail << ", seen from " << scroll;
        }
    }
}

TEST_F(Background, WithoutDetailOrPictureTheWholePageIsOneColour) {
    BGCOLOUR = int32_t(0xFF336699u);
    for (int32_t detail : {0, 2}) {
        SETTING.BGDETAIL = detail;
        BACKONEFILE = detail == 0 ? "far.bmp" : "";
        SCROLL.X = 400;
        clearPage(0xFFFFFFFFu);
        DRAWBACKGROUND();
        EXPECT_FALSE(anyPixelOtherThan(0, 0, 639, 479, 0xFF336699u)) << detail;
    }
}

// Every pixel of the page, for cameras on either side of the level's origin.
TEST_F(Background, TileLevelsTileTheSpriteOneToOneWithTheCameraOverTheFill) {
    BACKONEFILE.clear();
    LEVEFFECT = 3;
    BGCOLOUR = TILECOLOUR;
    struct { int32_t sprite, b, sx, sy; } cases[] = {
        {600, 64, 10, 5}, {600, 64, 1919, 479}, {40, 32, 33, 0}, {40, 32, -7, -45}, {600, 64, -1, -64}, {600, 64, -65, 63},
    };
    for (auto c : cases) {
        Image* tile = patternSprite(c.sprite, 0x33);
        setPixel(tile, 1, 1, 0xFFFF00FFu);  // tiles are copied whole, the transparent colour too
        LEVPARAM = c.sprite;
        SCROLL = {c.sx, c.sy};
        clearPage(0xFFFFFFFFu);
        DRAWBACKGROUND();
        const auto along = [&](int32_t v) { return ((v % c.b) + c.b) % c.b; };  // the tile's column or row
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const int32_t tx = along(x + c.sx), ty = along(y + c.sy);
                const uint32_t expected = tx == 1 && ty == 1 ? 0xFF00FFu : rgbOf(patternPixel(tx, ty, 0x33));
                ASSERT_EQ(rgb(x, y), expected) << c.sprite << " seen from " << c.sx << "," << c.sy << " at " << x << "," << y;
            }
    }
}

// A tile smaller than its square leaves the fill showing in the gaps between the tiles.
TEST_F(Background, ATileSmallerThanItsSquareLeavesTheFillBetween) {
    BACKONEFILE.clear();
    LEVEFFECT = 3;
    BGCOLOUR = TILECOLOUR;
    LEVPARAM = 600;
    SPRITES[600] = patterned(40, 64, 0x33);
    SCROLL = {0, 0};
    clearPage(0xFFFFFFFFu);
    DRAWBACKGROUND();
    for (int32_t y : {0, 100, 479}) {
        EXPECT_EQ(rgb(39, y), rgbOf(patternPixel(39, y % 64, 0x33))) << y;
        EXPECT_EQ(rgb(40, y), rgbOf(uint32_t(TILECOLOUR))) << y;
        EXPECT_EQ(rgb(63, y), rgbOf(uint32_t(TILECOLOUR))) << y;
        EXPECT_EQ(rgb(64, y), rgbOf(patternPixel(0, y % 64, 0x33))) << y;
    }
}

TEST_F(Background, ATileNumberOutsideTheSpritesLeavesTheFill) {
    BACKONEFILE.clear();
    LEVEFFECT = 3;
    BGCOLOUR = TILECOLOUR;
    for (int32_t n : {640, 641, -1, 100000}) {
        LEVPARAM = n;
        clearPage(0xFFFFFFFFu);
        DRAWBACKGROUND();
        EXPECT_FALSE(anyPixelOtherThan(0, 0, 639, 479, uint32_t(TILECOLOUR))) << n;
    }
}

TEST_F(Background, TheBuildMirrorsBothPicturesAndTakesTheFillColourAtDetail) {
    fillBox(BACKGROUNDSRC, 640, 0, 1279, 479, 0xFF000000u);
    for (int32_t x = 0; x < 1280; ++x) fillBox(BACKGROUNDDOS, x, 0, x, 479, 0x80000000u | uint32_t(x));
    fillBox(BACKGROUNDDOS, 1280, 0, 2559, 479, 0);
    BACKONEFILE.clear();  // no file: the pictures in the images are built as they are
    BACKTWOFILE.clear();
    buildBackground();
    EXPECT_EQ(uint32_t(BGCOLOUR), column(0));
    EXPECT_EQ(readPixel(BACKGROUNDSRC, 640, 0), column(0));
    EXPECT_EQ(readPixel(BACKGROUNDSRC, 1279, 479), column(639));
    EXPECT_EQ(readPixel(BACKGROUNDDOS, 1280, 0), 0x80000000u);
    EXPECT_EQ(readPixel(BACKGROUNDDOS, 2559, 479), 0x800004FFu);
}

TEST_F(Background, AtDetailZeroTheBuildMirrorsNothing) {
    fillBox(BACKGROUNDSRC, 640, 0, 1279, 479, 0xFF000000u);
    SETTING.BGDETAIL = 0;
    BACKONEFILE.clear();
    BACKTWOFILE.clear();
    buildBackground();
    EXPECT_EQ(uint32_t(BGCOLOUR), column(0));
    EXPECT_EQ(readPixel(BACKGROUNDSRC, 640, 0), 0xFF000000u);
}

TEST_F(Background, KeywordLevelsFillWithTheirOwnColourAndDarkLevelsGetTheirMask) {
    fillBox(BACKGROUNDDOS, 0, 0, 2559, 479, 0xFFFFFFFFu);
    struct { int32_t effect, colour; bool mask; } cases[] = {
        {1, RAINCOLOUR, false}, {2, DARKCOLOUR, true}, {3, TILECOLOUR, false},
    };
    for (auto c : cases) {
        for (int32_t detail : {0, 2}) {
            LEVEFFECT = c.effect;
            SETTING.BGDETAIL = detail;
            BACKONEFILE.clear();
            BACKTWOFILE.clear();
            fillBox(BACKGROUNDDOS, 0, 0, 639, 479, 0xFFFFFFFFu);
            buildBackground();
            EXPECT_EQ(BGCOLOUR, c.colour) << c.effect;
            EXPECT_EQ(readPixel(BACKGROUNDDOS, 320, 240) == 0u, c.mask) << c.effect;
            EXPECT_EQ(readPixel(BACKGROUNDDOS, 640, 0), 0xFFFFFFFFu);  // the mask is the left 640x480 only
            EXPECT_EQ(readPixel(BACKGROUNDSRC, 640, 0), column(640));  // keyword levels mirror nothing
        }
    }
}

TEST_F(Background, TheBuildLoadsThePicturesFromThePictureFolder) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("pic"));
    Image* far = patterned(640, 480, 0x21);
    ASSERT_TRUE(writeImageFile(*far, dir.file("pic/sky.bmp")));
    dir.enter();
    BACKONEFILE = "sky.bmp";
    BACKTWOFILE = "missing.bmp";  // a picture that cannot be loaded leaves the image as it was
    buildBackground();
    EXPECT_EQ(uint32_t(BGCOLOUR), patternPixel(0, 0, 0x21));
    EXPECT_EQ(readPixel(BACKGROUNDSRC, 639, 479), patternPixel(639, 479, 0x21));
    EXPECT_EQ(readPixel(BACKGROUNDSRC, 640 + 5, 7), patternPixel(5, 7, 0x21));
    EXPECT_EQ(readPixel(BACKGROUNDDOS, 5, 5), 0u);
}

}  // namespace
