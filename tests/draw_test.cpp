// The drawing layer: blit modes and clipping, BMP loading, sheet cutting, shapes, text, pages and keys.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "render/draw.h"
#include "render/quit.h"
#include "scratch_dir.h"

namespace {

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        initDrawing();
        headlessReset();
    }
};

Image makeImage(int32_t w, int32_t h, uint32_t colour) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * h, colour);
    return image;
}

// A picture whose every pixel is different, so that misplaced pixels show.
Image numbered(int32_t w, int32_t h) {
    Image image = makeImage(w, h, 0);
    for (int32_t i = 0; i < w * h; ++i) image.pixels[i] = 0xFF000000u | uint32_t(i + 1) * 0x010203u;
    return image;
}

uint32_t at(const Image& image, int32_t x, int32_t y) { return image.pixels[size_t(y) * image.width + x]; }

// The blit tests run with the loops written by hand for the processor's AVX2 and AVX-512 (where
// it has them) and with the loops the compiler builds from the pixel formulas.
class BlitLoops : public Drawing, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Drawing::SetUp();
        blitWithCommonLoops(GetParam());
    }
    void TearDown() override { blitWithCommonLoops(false); }
};

INSTANTIATE_TEST_SUITE_P(Processor, BlitLoops, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CommonLoops" : "FastestLoops"; });

// ---------------------------------------------------------------------------------------------
// Blit modes, one pixel pair at a time.

TEST_P(BlitLoops, BlitModesOnChosenPixelPairs) {
    struct Case {
        BlitMode mode;
        uint32_t source, target;
        int32_t alpha;
        uint32_t expected;
        const char* what;
    } cases[] = {
        {BlitMode::Copy, 0x12345678, 0xFFFFFFFF, 255, 0x12345678, "copy keeps all four bytes"},
        {BlitMode::Copy, 0x00FF00FF, 0xFF112233, 255, 0x00FF00FF, "copy copies the transparent colour"},
        {BlitMode::Transparent, 0xFF102030, 0xFF445566, 255, 0x00102030, "transparent writes alpha 0"},
        {BlitMode::Transparent, 0x80FF00FF, 0xFF445566, 255, 0xFF445566, "transparent colour with alpha 80"},
        {BlitMode::Transparent, 0x00FF00FF, 0xFF445566, 255, 0xFF445566, "transparent colour with alpha 0"},
        {BlitMode::Transparent, 0xFFFF00FE, 0xFF445566, 255, 0x00FF00FE, "a neighbour of the transparent colour"},
        {BlitMode::AlphaPerPixel, 0x80FF0000, 0xFF0000FF, 0, 0xFF7F007F, "half: up floors, down floors too"},
        {BlitMode::AlphaPerPixel, 0xFFFFFFFF, 0x00000000, 255, 0x00FEFEFE, "full alpha falls one short"},
        {BlitMode::AlphaPerPixel, 0x00FFFFFF, 0x12345678, 255, 0x12345678, "zero alpha changes nothing"},
        {BlitMode::AlphaPerPixel, 0x80FF00FF, 0xFF000000, 255, 0xFF7F007F, "transparent colour is not special"},
        {BlitMode::AlphaBlend, 0xFFFFFFFF, 0x00000000, -16, 0xF0F0F0F0, "-16 acts as 240"},
        {BlitMode::AlphaBlend, 0x00000000, 0xFF0101FF, 127, 0x7F00007F, "negative differences floor"},
        {BlitMode::AlphaBlend, 0x00000000, 0xFF102030, 255, 0x00000000, "255 gives the source exactly"},
        {BlitMode::AlphaBlend, 0xFFFFFFFF, 0xFF102030, 0, 0xFF102030, "alpha 0 draws nothing"},
        {BlitMode::AlphaBlend, 0x00000000, 0xFF102030, 256, 0xFE0F1F2F, "256 acts as 0: a weight of 1/256"},
        {BlitMode::AlphaBlend, 0xFFFFFFFF, 0xFF102030, 256, 0xFF102030, "1/256 of a brighter source floors away"},
        {BlitMode::AlphaBlend, 0x00000000, 0xFF102030, -256, 0xFE0F1F2F, "-256 acts as 0 as well"},
        {BlitMode::AlphaBlend, 0x40FF00FF, 0xFF102030, 255, 0xFF102030, "transparent colour skipped"},
        {BlitMode::Additive, 0xFF808080, 0xFF808080, 255, 0xFFFFFFFF, "sums clamp at 255"},
        {BlitMode::Additive, 0x40404040, 0x10101010, 128, 0x30303030, "half the source added"},
        {BlitMode::Additive, 0x00100000, 0x00000000, -16, 0x000F0000, "-16 acts as 240, floored"},
        {BlitMode::Additive, 0xFF808080, 0xFF102030, 256, 0xFF102030, "256 adds nothing"},
        {BlitMode::Additive, 0xFFFF00FF, 0xFF102030, 255, 0xFF102030, "transparent colour skipped"},
    };
    // 3 pixels wide: one at a time; 8 wide: eight side by side
    for (int32_t width : {3, 8})
        for (const Case& c : cases) {
            Image source = makeImage(width, 2, c.source), target = makeImage(10, 4, c.target);
            blit(&target, 1, 1, &source, c.mode, c.alpha);
            EXPECT_EQ(at(target, 2, 2), c.expected) << c.what << ", source " << width << " wide";
            EXPECT_EQ(at(target, 0, 0), c.target) << c.what << ": outside the source";
        }
}

// The formulas channel by channel, with divisions that round down, against random pixel pairs.
uint32_t referenceBlend(BlitMode mode, uint32_t s, uint32_t d, int32_t alpha) {
    const int32_t a = alpha & 255;
    const bool transparent = (s & 0xFFFFFF) == 0xFF00FF;
    if (mode == BlitMode::Copy) return s;
    if (mode == BlitMode::Transparent) return transparent ? d : s & 0xFFFFFF;
    if (mode == BlitMode::AlphaBlend && (alpha == 0 || transparent)) return d;
    if (mode == BlitMode::Additive && transparent) return d;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int32_t sc = int32_t(s >> shift & 255), dc = int32_t(d >> shift & 255);
        int32_t c = dc;
        if (mode == BlitMode::AlphaPerPixel && shift < 24)
            c = dc + int32_t(std::floor((sc - dc) * int32_t(s >> 24) / 256.0));
        if (mode == BlitMode::AlphaBlend) c = dc + int32_t(std::floor((sc - dc) * (a + 1) / 256.0));
        if (mode == BlitMode::Additive) c = std::min(255, dc + sc * a / 256);
        out |= uint32_t(c) << shift;
    }
    return out;
}

TEST_P(BlitLoops, BlendModesMatchTheirFormulasOnRandomPixels) {
    uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (BlitMode mode : {BlitMode::AlphaPerPixel, BlitMode::AlphaBlend, BlitMode::Additive}) {
        Image source = makeImage(64, 64, 0), target = makeImage(64, 64, 0);
        for (auto& p : source.pixels) p = next() % 8 == 0 ? (next() & 0xFF000000) | 0xFF00FF : next();
        for (auto& p : target.pixels) p = next();
        std::vector<int32_t> alphas = {-300, -256, -1, 256, 512, 1000};
        for (int32_t alpha = 0; alpha <= 255; ++alpha) alphas.push_back(alpha);  // every weight has its own path
        for (int32_t alpha : alphas) {
            Image result = target;
            blit(&result, 0, 0, &source, mode, alpha);
            for (size_t i = 0; i < result.pixels.size(); ++i)
                ASSERT_EQ(result.pixels[i], referenceBlend(mode, source.pixels[i], target.pixels[i], alpha))
                    << "mode " << int(mode) << ", alpha " << alpha << ", pixel " << i;
        }
    }
}

// The per-pixel blend for every alpha and every pair of channel values, in each of the three channels.
TEST_P(BlitLoops, AlphaPerPixelMatchesItsFormulaForEveryAlphaAndChannelPair) {
    Image source = makeImage(256, 256, 0), target = makeImage(256, 256, 0);
    for (uint32_t d = 0; d < 256; ++d)
        for (uint32_t v = 0; v < 256; ++v) target.pixels[d * 256 + v] = (255 - d) << 24 | d << 16 | d << 8 | d;
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (uint32_t d = 0; d < 256; ++d)
            for (uint32_t v = 0; v < 256; ++v) source.pixels[d * 256 + v] = alpha << 24 | v << 16 | v << 8 | v;
        Image result = target;
        blit(&result, 0, 0, &source, BlitMode::AlphaPerPixel);
        for (size_t i = 0; i < result.pixels.size(); ++i)
            ASSERT_EQ(result.pixels[i], referenceBlend(BlitMode::AlphaPerPixel, source.pixels[i], target.pixels[i], 255))
                << "alpha " << alpha << ", pixel " << i;
    }
}

// Rows are drawn eight or sixteen pixels at a time and the rest one at a time or under a mask:
// every width and place of a row gives the formulas' pixels.
TEST_P(BlitLoops, EveryRowWidthAndPlaceBlendsByTheFormulas) {
    uint32_t state = 777;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int32_t width = 1; width <= 19; ++width) {
        Image source = makeImage(width, 3, 0), target = makeImage(32, 5, 0);
        for (auto& p : source.pixels) p = next() % 4 == 0 ? (next() & 0xFF000000) | 0xFF00FF : next();
        for (auto& p : target.pixels) p = next();
        for (BlitMode mode : {BlitMode::Copy, BlitMode::Transparent, BlitMode::AlphaPerPixel, BlitMode::AlphaBlend,
                              BlitMode::Additive})
            for (int32_t x : {0, 1, 3, 7}) {
                const int32_t alpha = int32_t(next() % 256);
                Image result = target;
                blit(&result, x, 1, &source, mode, alpha);
                for (int32_t py = 0; py < 5; ++py)
                    for (int32_t px = 0; px < 32; ++px) {
                        const bool inside = px >= x && px < x + width && py >= 1 && py <= 3;
                        const uint32_t expected =
                            inside ? referenceBlend(mode, at(source, px - x, py - 1), at(target, px, py), alpha)
                                   : at(target, px, py);
                        ASSERT_EQ(at(result, px, py), expected) << "mode " << int(mode) << ", width " << width
                                                                << ", at " << x << ", pixel " << px << "," << py;
                    }
            }
    }
}

// A picture in runs of 5 to 20 pixels, each run wholly of alpha 0, wholly of the transparent colour,
// or of random pixels: the runs that the loops pass over, cut anywhere by the groups of eight.
Image inRuns(int32_t w, int32_t h, uint32_t seed) {
    Image image = makeImage(w, h, 0);
    uint32_t state = seed;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (size_t i = 0; i < image.pixels.size();) {
        const uint32_t kind = next() % 3;
        for (size_t end = std::min(image.pixels.size(), i + 5 + next() % 16); i < end; ++i)
            image.pixels[i] = kind == 0 ? next() & 0x00FFFFFF : kind == 1 ? (next() & 0xFF000000) | 0xFF00FF : next();
    }
    return image;
}

TEST_P(BlitLoops, RunsThatChangeNothingArePassedOverExactly) {
    const Image source = inRuns(53, 7, 99), target = inRuns(60, 9, 5);
    for (BlitMode mode : {BlitMode::Transparent, BlitMode::AlphaPerPixel, BlitMode::Additive})
        for (int32_t alpha : {1, 100, 255}) {
            Image result = target;
            blit(&result, 3, 1, &source, mode, alpha);
            for (int32_t py = 0; py < 9; ++py)
                for (int32_t px = 0; px < 60; ++px) {
                    const bool inside = px >= 3 && py >= 1 && py <= 7 && px < 56;
                    ASSERT_EQ(at(result, px, py), inside ? referenceBlend(mode, at(source, px - 3, py - 1), at(target, px, py), alpha)
                                                         : at(target, px, py))
                        << "mode " << int(mode) << ", alpha " << alpha << ", pixel " << px << "," << py;
                }
        }
}

// A sprite's rows found once and its blits keeping to them leave what the whole blits leave, in
// every mode, wherever the sprite is cut by the target's edges: rows wholly of the transparent
// colour (whatever its alpha), wholly opaque, of one pixel, and with holes between their ends. So
// do the Additive blits of its part worked out beforehand.
TEST_P(BlitLoops, BlitsKeepingToTheOpaqueRowsLeaveWhatTheWholeBlitsLeave) {
    Image sprite = inRuns(21, 11, 31);
    for (int32_t x = 0; x < 21; ++x) {
        sprite.pixels[size_t(0 * 21 + x)] = (uint32_t(x) << 26) | 0xFF00FF;  // none
        sprite.pixels[size_t(4 * 21 + x)] = 0xFF000000u | uint32_t(x * 0x0A0B0C);  // all
        sprite.pixels[size_t(5 * 21 + x)] = x == 20 ? 0x00123456u : 0x7FFF00FFu;     // only the last
        sprite.pixels[size_t(6 * 21 + x)] = x == 0 ? 0xFF654321u : 0x00FF00FFu;      // only the first
    }
    OpaqueRows rows;
    findOpaqueRows(&sprite, rows);
    ASSERT_EQ(rows.first.size(), 11u);
    EXPECT_GT(rows.first[0], rows.last[0]);
    EXPECT_EQ(rows.first[4], 0);
    EXPECT_EQ(rows.last[4], 20);
    EXPECT_EQ(rows.first[5], 20);
    EXPECT_EQ(rows.last[6], 0);
    const Image target = inRuns(40, 30, 8);
    for (BlitMode mode : {BlitMode::Copy, BlitMode::Transparent, BlitMode::AlphaPerPixel, BlitMode::AlphaBlend,
                          BlitMode::Additive})
        for (int32_t alpha : {0, 1, 128, 255, 256, -16})
            for (int32_t y : {-12, -11, -10, -3, 0, 9, 19, 25, 29, 30})
                for (int32_t x = -22; x <= 41; ++x) {
                    Image whole = target, kept = target;
                    blit(&whole, x, y, &sprite, mode, alpha);
                    blit(&kept, x, y, rows, mode, alpha);
                    ASSERT_EQ(kept.pixels, whole.pixels) << "mode " << int(mode) << ", alpha " << alpha << " at " << x << "," << y;
                    if (mode != BlitMode::Additive) continue;
                    // the part worked out beforehand, in a store that holds other numbers elsewhere
                    std::vector<uint32_t> store(sprite.pixels.size(), 0xFFFFFFFFu);
                    AdditivePart part;
                    findAdditivePart(rows, alpha, store.data(), part);
                    Image added = target;
                    blit(&added, x, y, part);
                    ASSERT_EQ(added.pixels, whole.pixels) << "part, alpha " << alpha << " at " << x << "," << y;
                }
    OpaqueRows none;  // found from no image: draws nothing
    findOpaqueRows(nullptr, none);
    Image untouched = target;
    blit(&untouched, 0, 0, none, BlitMode::Additive, 255);
    EXPECT_EQ(untouched.pixels, target.pixels);
}

// The page's pixels in one run, the last few after the groups of eight.
TEST_P(BlitLoops, DarkeningIsTheBlitOfABlackPicture) {
    const Image black = makeImage(37, 6, 0);
    for (int32_t alpha : {1, 2, 100, 127, 128, 129, 200, 254, 255, 256, 300, -1, 0}) {
        Image expected = inRuns(37, 6, 8), result = expected;
        blit(&expected, 0, 0, &black, BlitMode::AlphaBlend, alpha);
        darken(&result, alpha);
        EXPECT_EQ(result.pixels, expected.pixels) << "alpha " << alpha;
    }
}

// A near picture as the backgrounds have them: in each row stretches of alpha 0 long and short
// (down to none between two runs) and runs of every alpha long and short (down to one pixel), at
// the row's ends and cut by the clips anywhere.
Image inAlphaRuns(int32_t w, int32_t h, uint32_t seed) {
    Image image = makeImage(w, h, 0);
    uint32_t state = seed;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    static constexpr int32_t CLEAR[] = {0, 1, 7, 8, 31, 32, 33, 40, 70}, SHOWN[] = {1, 2, 7, 8, 9, 15, 16, 30};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w;) {
            x += CLEAR[next() % 9];  // alpha 0, colours of any kind
            for (int32_t end = std::min(w, x + SHOWN[next() % 8]); x < end; ++x)
                image.pixels[size_t(y * w + x)] = next() | (next() % 4 == 0 ? 0xFF000000u : 0x01000000u);
        }
    for (uint32_t& p : image.pixels)
        if ((p >> 24) == 0) p = next() & 0x00FFFFFF;
    return image;
}

// The background's one pass: a copied picture and a blended one over it, against the two blits;
// so with the blended picture's runs, in rows of every width from the loops' eight up.
TEST_P(BlitLoops, CopyThenAlphaLeavesWhatTheTwoBlitsLeave) {
    const Image under = inRuns(70, 9, 3);
    for (const Image& over : {inRuns(90, 8, 4), inAlphaRuns(300, 8, 5)}) {
        AlphaRuns runs;
        findAlphaRuns(&over, runs);
        struct Case { int32_t ux1, uy1, ux2, uy2, ox1, oy1, ox2, oy2; const char* what; } cases[] = {
            {0, 0, 39, 5, 0, 0, 39, 5, "the same size as the target"},
            {5, 1, 44, 6, 17, 2, 56, 7, "both from inside their pictures"},
            {0, 0, 39, 5, -11, 0, 28, 5, "the blended one cut at its left edge"},
            {0, 0, 39, 5, 60, 0, 99, 5, "the blended one cut at its right edge"},
            {0, 0, 39, 5, 0, 0, 39, 2, "the blended one shorter"},
            {0, 0, 39, 5, -50, 0, -41, 5, "the blended one wholly cut off"},
            {40, 0, 79, 5, 0, 0, 39, 5, "the copied one narrower: two blits"},
            {0, 5, 39, 9, 0, 0, 39, 5, "the copied one shorter: two blits"},
            {0, 0, 39, 5, 33, 0, 39, 5, "the blended one seven wide"},
            {0, 0, 39, 5, 31, 1, 38, 6, "the blended one eight wide"},
        };
        for (const Case& c : cases)
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 1}, std::pair{-2, 0}})  // where both land
                for (int32_t shift = 0; shift < 260; shift += shift < 20 ? 1 : 23) {  // the blended one moved along
                    if (shift > 0 && c.ox1 + shift > over.width) break;
                    Image expected = inRuns(40, 6, 8), result = expected, kept = expected;
                    blit(&expected, x, y, &under, c.ux1, c.uy1, c.ux2, c.uy2, BlitMode::Copy);
                    blit(&expected, x, y, &over, c.ox1 + shift, c.oy1, c.ox2 + shift, c.oy2, BlitMode::AlphaPerPixel);
                    blitCopyThenAlpha(&result, x, y, &under, c.ux1, c.uy1, c.ux2, c.uy2, &over, c.ox1 + shift, c.oy1,
                                      c.ox2 + shift, c.oy2);
                    ASSERT_EQ(result.pixels, expected.pixels) << c.what << " at " << x << "," << y << ", moved " << shift;
                    blitCopyThenAlpha(&kept, x, y, &under, c.ux1, c.uy1, c.ux2, c.uy2, &over, c.ox1 + shift, c.oy1,
                                      c.ox2 + shift, c.oy2, &runs);
                    ASSERT_EQ(kept.pixels, expected.pixels)
                        << c.what << " at " << x << "," << y << ", moved " << shift << ", keeping to the runs";
                }
    }
}

// Runs from the first pixel of alpha above 0 to the last, joined across fewer than 32 of alpha 0;
// a row of none has none.
TEST(AlphaRunsOfAPicture, JoinAcrossShortGapsAndKeepLongOnesApart) {
    Image picture = makeImage(120, 3, 0x00FFFFFFu);
    // row 0: 4 and then 31 pixels of alpha 0 are joined over, the 32 before 71 and the 47 before 119 are not
    for (int32_t x : {0, 5, 37, 38, 71, 119}) picture.pixels[size_t(x)] = 0x01000000u;
    for (int32_t x = 10; x < 20; ++x) picture.pixels[size_t(120 * 2 + x)] = 0xFF123456u;  // row 2
    AlphaRuns runs;
    findAlphaRuns(&picture, runs);
    ASSERT_EQ(runs.rowStart, (std::vector<uint32_t>{0, 3, 3, 4}));
    EXPECT_EQ(runs.from, (std::vector<int32_t>{0, 71, 119, 10}));
    EXPECT_EQ(runs.to, (std::vector<int32_t>{39, 72, 120, 20}));
    AlphaRuns none;
    findAlphaRuns(nullptr, none);
    EXPECT_EQ(none.rowStart, std::vector<uint32_t>{0});
}

// ---------------------------------------------------------------------------------------------
// Clipping: every target pixel against a plain reference.

TEST_F(Drawing, BlitClipsAtEveryEdgeAndRoundsHalfAwayFromZero) {
    const Image source = numbered(4, 3);
    struct Case { double x, y; int32_t ex, ey; } cases[] = {
        {-2, -1, -2, -1}, {6, 4, 6, 4}, {-3, 4, -3, 4}, {5, -2, 5, -2}, {0, 0, 0, 0}, {-10, 2, -10, 2},
        {1.5, 0.5, 2, 1}, {-1.5, -0.5, -2, -1}, {0.49, 2.4999, 0, 2}, {7.5, 5.5, 8, 6}, {1e300, -1e300, 1 << 29, 0},
    };
    for (const Case& c : cases) {
        Image target = makeImage(8, 6, 0xFF000000);
        blit(&target, c.x, c.y, &source, BlitMode::Copy);
        for (int32_t ty = 0; ty < 6; ++ty)
            for (int32_t tx = 0; tx < 8; ++tx) {
                const int32_t sx = tx - c.ex, sy = ty - c.ey;
                const bool inside = sx >= 0 && sy >= 0 && sx < 4 && sy < 3;
                ASSERT_EQ(at(target, tx, ty), inside ? at(source, sx, sy) : 0xFF000000u)
                    << "blit at " << c.x << "," << c.y << ", pixel " << tx << "," << ty;
            }
    }
}

TEST_F(Drawing, SourceRectanglesAreInclusiveAndClampedToTheImage) {
    const Image source = numbered(4, 4);
    struct Case { int32_t x1, y1, x2, y2; int32_t fx1, fy1, fx2, fy2; } cases[] = {
        {1, 1, 2, 2, 1, 1, 2, 2}, {-3, -3, 1, 1, 0, 0, 1, 1}, {2, 1, 99, 99, 2, 1, 3, 3}, {3, 0, 3, 0, 3, 0, 3, 0},
        {2, 2, 1, 1, 0, 0, -1, -1}, {5, 5, 9, 9, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Image target = makeImage(6, 6, 0);
        blit(&target, 1, 1, &source, c.x1, c.y1, c.x2, c.y2, BlitMode::Copy);
        for (int32_t ty = 0; ty < 6; ++ty)
            for (int32_t tx = 0; tx < 6; ++tx) {
                const int32_t sx = c.fx1 + tx - 1, sy = c.fy1 + ty - 1;
                const bool inside = sx >= c.fx1 && sy >= c.fy1 && sx <= c.fx2 && sy <= c.fy2;
                ASSERT_EQ(at(target, tx, ty), inside ? at(source, sx, sy) : 0u)
                    << "rectangle " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
            }
    }
}

TEST_F(Drawing, NullImagesAndSelfBlitsAreSafe) {
    Image image = numbered(4, 4);
    const Image before = image;
    blit(nullptr, 0, 0, &image, BlitMode::Copy);
    blit(&image, 0, 0, nullptr, BlitMode::Copy);
    setPixel(nullptr, 0, 0, 1);
    drawLine(nullptr, 0, 0, 5, 5, 1);
    drawCircle(nullptr, 0, 0, 5, 1, true);
    drawText(nullptr, 0, 0, "x", 1);
    cutImage(nullptr, 0, 0, 1, 1, &image);
    loadBitmap("missing.bmp", nullptr);
    EXPECT_EQ(readPixel(nullptr, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixels, before.pixels);
    blit(&image, 1, 0, &image, BlitMode::Copy);  // shifts right by one, reading the old pixels
    EXPECT_EQ(at(image, 1, 0), at(before, 0, 0));
    EXPECT_EQ(at(image, 3, 3), at(before, 2, 3));
}

// ---------------------------------------------------------------------------------------------
// BMP files.

void put16(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
void put32(std::vector<uint8_t>& v, uint32_t x) { put16(v, x & 0xFFFF); put16(v, x >> 16); }

uint32_t paletteColour(uint32_t i) { return 0xFF000000u | (i * 37 % 256) << 16 | (i * 91 % 256) << 8 | (255 - i); }

// The colour pixel (x, y) of the test picture should read back as, for each depth.
uint32_t expectedPixel(int bpp, int32_t x, int32_t y) {
    if (bpp <= 8) return paletteColour(uint32_t(x + 3 * y) % (1u << bpp));
    const uint32_t rgb = uint32_t(x * 19 % 256) << 16 | uint32_t(y * 50 % 256) << 8 | uint32_t(x * y + 7);
    return (bpp == 32 ? uint32_t(0x10 + x * 16 + y) << 24 : 0xFF000000u) | rgb;
}

// An uncompressed BMP of the test picture, rows padded to four bytes.
std::vector<uint8_t> makeBmp(int bpp, int32_t w, int32_t h, bool topDown) {
    const uint32_t colours = bpp <= 8 ? 1u << bpp : 0;
    const uint32_t stride = (uint32_t(w) * bpp + 31) / 32 * 4, offset = 54 + 4 * colours;
    std::vector<uint8_t> v = {'B', 'M'};
    put32(v, offset + stride * h);
    put32(v, 0);
    put32(v, offset);
    put32(v, 40);
    put32(v, uint32_t(w));
    put32(v, uint32_t(topDown ? -h : h));
    put16(v, 1);
    put16(v, uint32_t(bpp));
    for (int i = 0; i < 6; ++i) put32(v, 0);
    for (uint32_t i = 0; i < colours; ++i) put32(v, paletteColour(i) & 0xFFFFFF);
    for (int32_t r = 0; r < h; ++r) {
        const int32_t y = topDown ? r : h - 1 - r;
        std::vector<uint8_t> row(stride, 0);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = expectedPixel(bpp, x, y), index = uint32_t(x + 3 * y) % (colours ? colours : 1);
            switch (bpp) {
            case 1: row[x / 8] |= uint8_t(index << (7 - x % 8)); break;
            case 4: row[x / 2] |= uint8_t(index << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = uint8_t(index); break;
            case 24: row[x * 3] = uint8_t(p); row[x * 3 + 1] = uint8_t(p >> 8); row[x * 3 + 2] = uint8_t(p >> 16); break;
            default: for (int b = 0; b < 4; ++b) row[x * 4 + b] = uint8_t(p >> (8 * b));
            }
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(Drawing, BitmapsOfEveryDepthLoadClippedFromTheTopLeft) {
    ScratchDir dir;
    constexpr uint32_t UNTOUCHED = 0xFFFF00FF;
    for (int bpp : {1, 4, 8, 24, 32})
        for (bool topDown : {false, true}) {
            const std::string path = dir.file(std::to_string(bpp) + (topDown ? "t.bmp" : "b.bmp"));
            writeFile(path, makeBmp(bpp, 13, 5, topDown));  // 13 wide: every depth pads its rows
            for (auto [w, h] : {std::pair{16, 8}, std::pair{9, 3}}) {
                Image* image = createImage(w, h);
                loadBitmap(path, image);
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x)
                        ASSERT_EQ(at(*image, x, y), x < 13 && y < 5 ? expectedPixel(bpp, x, y) : UNTOUCHED)
                            << bpp << " bits, " << (topDown ? "top-down" : "bottom-up") << ", into " << w << "x"
                            << h << ", pixel " << x << "," << y;
                destroyImage(image);
                EXPECT_EQ(image, nullptr);
            }
        }
}

TEST_F(Drawing, BrokenBitmapsLeaveTheImageUnchanged) {
    ScratchDir dir;
    const std::vector<uint8_t> good = makeBmp(24, 13, 5, false), palette = makeBmp(8, 13, 5, false);
    auto patched = [](std::vector<uint8_t> v, size_t at, uint32_t value) {
        for (int b = 0; b < 4; ++b) v[at + b] = uint8_t(value >> (8 * b));
        return v;
    };
    struct Case { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"truncated by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"only the file header", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
        {"empty file", {}},
        {"not a bitmap", patched(good, 0, 0x12345678)},
        {"huge width", patched(good, 18, 0x7FFFFFFF)},
        {"huge height", patched(good, 22, 0x7FFFFFFF)},
        {"most negative height", patched(good, 22, 0x80000000)},
        {"zero width", patched(good, 18, 0)},
        {"pixel offset past the end", patched(good, 10, 0xFFFFFFF0)},
        {"header size past the end", patched(good, 14, 1000)},
        {"run-length compressed", patched(good, 30, 1)},
        {"16 bits a pixel", patched(good, 28, 16)},
        {"palette past the end", std::vector<uint8_t>(palette.begin(), palette.begin() + 300)},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("broken.bmp");
        writeFile(path, c.bytes);
        Image* image = createImage(16, 8, 0xFF123456);
        loadBitmap(path, image);
        EXPECT_EQ(image->pixels, std::vector<uint32_t>(16 * 8, 0xFF123456)) << c.what;
        destroyImage(image);
    }
    Image* image = createImage(4, 4);
    loadBitmap(dir.file("missing.bmp"), image);
    EXPECT_EQ(image->pixels, std::vector<uint32_t>(16, 0xFFFF00FF));
    destroyImage(image);
}

// ---------------------------------------------------------------------------------------------
// Cutting sprite cells out of a sheet.

TEST_F(Drawing, CellsCutFromTheRightPlaceOfASheet) {
    // Every sheet pixel names its cell (or the gutter) and its place inside the cell.
    Image* sheet = createImage(528, 1056);
    for (int32_t y = 0; y < 1056; ++y)
        for (int32_t x = 0; x < 528; ++x) {
            const bool gutter = x % 33 == 32 || y % 33 == 32;
            const uint32_t cell = uint32_t(y / 33 * 16 + x / 33);
            sheet->pixels[size_t(y) * 528 + x] = gutter ? 0xFFFFFFFF : cell << 10 | uint32_t(y % 33) << 5 | uint32_t(x % 33);
        }
    for (int32_t n : {0, 1, 15, 16, 17, 255, 300, 511}) {
        Image* sprite = createImage(32, 32);
        const int32_t x = (n % 16) * 33, y = n / 16 * 33;
        cutImage(sheet, x, y, x + 31, y + 31, sprite);
        ASSERT_EQ(sprite->width, 32);
        ASSERT_EQ(sprite->height, 32);
        for (int32_t py = 0; py < 32; ++py)
            for (int32_t px = 0; px < 32; ++px)
                ASSERT_EQ(at(*sprite, px, py), uint32_t(n) << 10 | uint32_t(py) << 5 | uint32_t(px)) << "cell " << n;
        destroyImage(sprite);
    }
    // The destination takes the rectangle's size; a rectangle not wholly inside does nothing.
    Image* part = createImage(32, 32, 7);
    cutImage(sheet, 33, 0, 35, 1, part);
    EXPECT_EQ(part->width, 3);
    EXPECT_EQ(part->height, 2);
    EXPECT_EQ(at(*part, 2, 1), 1u << 10 | 1u << 5 | 2u);
    const std::vector<uint32_t> kept = part->pixels;
    for (auto [x1, y1, x2, y2] : {std::array{500, 0, 528, 31}, std::array{-1, 0, 5, 5}, std::array{0, 1030, 5, 1056},
                                  std::array{0, -1, 5, 5}, std::array{5, 5, 4, 6}})
        cutImage(sheet, x1, y1, x2, y2, part);
    EXPECT_EQ(part->width, 3);
    EXPECT_EQ(part->pixels, kept);
    destroyImage(part);
    destroyImage(sheet);
}

// ---------------------------------------------------------------------------------------------
// Shapes.

std::vector<std::string> picture(const Image& image) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < image.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < image.width; ++x) row += at(image, x, y) == 0 ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Drawing, CirclesAreRoundFilledOrOutlinedAndClipped) {
    Image image = makeImage(7, 7, 0);
    drawCircle(&image, 3, 3, 3, 0xFFFFFFFF, true);
    EXPECT_EQ(picture(image), (std::vector<std::string>{"..###..", ".#####.", "#######", "#######", "#######",
                                                         ".#####.", "..###.."}));
    image = makeImage(7, 7, 0);
    drawCircle(&image, 3, 3, 3, 0xFFFFFFFF, false);
    EXPECT_EQ(picture(image), (std::vector<std::string>{"..###..", ".#...#.", "#.....#", "#.....#", "#.....#",
                                                         ".#...#.", "..###.."}));
    // Radius 0 or less draws nothing; a relative circle is placed from the last centre.
    image = makeImage(7, 7, 0);
    drawCircle(&image, 3, 3, 0, 0xFFFFFFFF, true);
    drawCircle(&image, 3, 3, -2, 0xFFFFFFFF, true);
    EXPECT_EQ(image.pixels, std::vector<uint32_t>(49, 0));
    drawCircle(&image, -2, -1, 1, 0xFFFFFFFF, true, true);  // centre (1, 2)
    EXPECT_EQ(picture(image), (std::vector<std::string>{".......", "###....", "###....", "###....", ".......",
                                                         ".......", "......."}));
    // At the corners and far outside: clipped, and quick however large.
    image = makeImage(7, 7, 0);
    drawCircle(&image, 0, 0, 2, 0xFFFFFFFF, true);
    drawCircle(&image, 6, 6, 1, 0xFFFFFFFF, false);
    drawCircle(&image, 3, 3, 1e12, 0xFFFFFFFF, false);
    drawCircle(&image, -1000, 3, 1000, 0xFFFFFFFF, true);  // only its right edge, column 0, shows
    EXPECT_EQ(picture(image), (std::vector<std::string>{"###....", "###....", "##.....", "#......", "#......",
                                                         "#....##", "#....#."}));
}

// Small circles come from a table of their rows, larger ones are worked out: both hold exactly the
// pixels (i, j) around the centre with i*i + j*j <= r*r + r, whole or cut at an edge.
TEST_F(Drawing, FilledCirclesOfEveryRadiusHoldTheirPixels) {
    for (int32_t r = 1; r <= 40; ++r)
        for (const auto& [cx, cy] : std::array<std::pair<int32_t, int32_t>, 3>{{{45, 45}, {3, 80}, {88, 2}}}) {
            Image image = makeImage(90, 90, 0);
            drawCircle(&image, cx, cy, r, 1, true);
            for (int32_t y = 0; y < 90; ++y)
                for (int32_t x = 0; x < 90; ++x) {
                    const int64_t i = x - cx, j = y - cy;
                    ASSERT_EQ(at(image, x, y), i * i + j * j <= r * r + r ? 1u : 0u)
                        << "radius " << r << " centre " << cx << "," << cy << " at " << x << "," << y;
                }
        }
}

TEST_F(Drawing, LinesAndBoxesClipAtTheEdges) {
    Image image = makeImage(6, 5, 0);
    drawLine(&image, -5, -5, 20, 20, 1);    // through the corner, both ends outside
    drawLine(&image, 5, -100, 5, 1e15, 1);  // vertical, far beyond the image
    drawLine(&image, 0, 4, 2, 4, 1);        // both end points drawn
    EXPECT_EQ(picture(image), (std::vector<std::string>{"#....#", ".#...#", "..#..#", "...#.#", "###.##"}));
    image = makeImage(6, 5, 0);
    drawLine(&image, 0, 0, 4, 2, 1);
    EXPECT_EQ(picture(image), (std::vector<std::string>{"#.....", ".##...", "...##.", "......", "......"}));
    image = makeImage(6, 5, 0);
    drawBox(&image, 4.5, 3, -2, 1, 1);  // corners in any order; 4.5 rounds to 5
    EXPECT_EQ(picture(image), (std::vector<std::string>{"......", "######", ".....#", "######", "......"}));
    image = makeImage(6, 5, 0);
    fillBox(&image, 2, 9, 3.5, 3, 1);
    EXPECT_EQ(picture(image), (std::vector<std::string>{"......", "......", "......", "..###.", "..###."}));
}

// Lines and circles that reach into the image from far off keep their slope and their shape.
TEST_F(Drawing, FarOffLinesAndCirclesAreClippedExactly) {
    struct LineCase {
        double x1, y1, x2, y2;
        int32_t (*row)(int32_t column);  // the one row lit in each column
    } lines[] = {
        {0, 0, 1e9, 5e8, [](int32_t c) { return (c + 1) / 2; }},
        {1e9, 5e8, 0, 0, [](int32_t c) { return c / 2; }},  // halves round toward the end point
        {-1e9, -5e8 + 10, 1e9, 5e8 + 10, [](int32_t c) { return 10 + (c + 1) / 2; }},
        {-4e12, 4e12 + 90, 4e12, -4e12 + 90, [](int32_t c) { return 90 - c; }},
    };
    for (const LineCase& l : lines) {
        Image image = makeImage(200, 120, 0);
        drawLine(&image, l.x1, l.y1, l.x2, l.y2, 1);
        for (int32_t x = 0; x < image.width; ++x)
            for (int32_t y = 0; y < image.height; ++y)
                ASSERT_EQ(at(image, x, y), y == l.row(x) ? 1u : 0u) << l.x1 << "," << l.y1 << " at " << x << "," << y;
    }
    Image image = makeImage(200, 120, 0);
    drawLine(&image, 0, 0, 1e9, 5e8, 1);
    EXPECT_EQ(at(image, 100, 50), 1u);
    // Beyond 2^60 pixels a coordinate is held there: still a whole row, and a circle over everything.
    image = makeImage(200, 120, 0);
    drawLine(&image, -1e300, 7, 1e300, 7, 1);
    for (int32_t x = 0; x < image.width; ++x)
        for (int32_t y = 0; y < image.height; ++y) ASSERT_EQ(at(image, x, y), y == 7 ? 1u : 0u) << x << "," << y;
    drawCircle(&image, 10, 10, 1e300, 1, true);
    EXPECT_EQ(image.pixels, std::vector<uint32_t>(image.pixels.size(), 1u));

    // Centre (-3e8, 24), radius 3e8 + 20: columns 0..20 are within the radius in every row, and
    // the outline is column 20. Centre (32, -3e8), radius 3e8 + 10: rows 0..10, whole.
    struct CircleCase {
        double x, y, radius;
        bool filled;
        bool (*lit)(int32_t x, int32_t y);
    } circles[] = {
        {-3e8, 24, 3e8 + 20, true, [](int32_t x, int32_t) { return x <= 20; }},
        {-3e8, 24, 3e8 + 20, false, [](int32_t x, int32_t) { return x == 20; }},
        {32, -3e8, 3e8 + 10, true, [](int32_t, int32_t y) { return y <= 10; }},
    };
    for (const CircleCase& c : circles) {
        image = makeImage(64, 48, 0);
        drawCircle(&image, c.x, c.y, c.radius, 1, c.filled);
        for (int32_t x = 0; x < image.width; ++x)
            for (int32_t y = 0; y < image.height; ++y)
                ASSERT_EQ(at(image, x, y), c.lit(x, y) ? 1u : 0u) << c.x << "," << c.y << " at " << x << "," << y;
    }
}

TEST_F(Drawing, PixelsRoundHalfAwayFromZeroAndReadOutsideAsWhite) {
    Image image = makeImage(4, 4, 0);
    setPixel(&image, 1.5, 2.5, 0x11);
    setPixel(&image, -0.5, 0, 0x22);  // rounds to -1: outside
    setPixel(&image, 0.49, -0.49, 0x33);
    EXPECT_EQ(at(image, 2, 3), 0x11u);
    EXPECT_EQ(at(image, 0, 0), 0x33u);
    EXPECT_EQ(readPixel(&image, 1.6, 2.5), 0x11u);
    for (auto [x, y] : {std::pair{-0.5, 0.0}, {4.0, 0.0}, {0.0, 3.5}, {0.0, -1.0}})
        EXPECT_EQ(readPixel(&image, x, y), 0xFFFFFFFFu) << x << "," << y;
}

// ---------------------------------------------------------------------------------------------
// Text, images and pages.

TEST_F(Drawing, TextDrawsOnlyGlyphPixelsEightPixelsAChar) {
    for (int c = 33; c <= 126; ++c) {
        Image image = makeImage(8, 8, 0);
        drawText(&image, 0, 0, std::string(1, char(c)), 1);
        EXPECT_NE(image.pixels, std::vector<uint32_t>(64, 0)) << "character " << c << " has no pixels";
    }
    Image image = makeImage(32, 8, 0xAA);
    drawText(&image, 0, 0, std::string(" \x01\xC8") + "I", 0xFF);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 24; ++x) ASSERT_EQ(at(image, x, y), 0xAAu) << "blank cells drawn at " << x << "," << y;
    Image alone = makeImage(8, 8, 0xAA);
    drawText(&alone, 0, 0, "I", 0xFF);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(at(image, 24 + x, y), at(alone, x, y));
    drawText(&image, -5, -3, "clipped text running far past the right edge", 0xFF);
}

TEST_F(Drawing, ImagesStartTransparentOrFilled) {
    Image* plain = createImage(3, 2);
    Image* filled = createImage(2, 2, 0x00000000);
    Image* empty = createImage(-4, 5);
    EXPECT_EQ(plain->pixels, std::vector<uint32_t>(6, 0xFFFF00FF));
    EXPECT_EQ(filled->pixels, std::vector<uint32_t>(4, 0));
    EXPECT_EQ(empty->width, 0);
    blit(workPage(), 0, 0, empty, BlitMode::Copy);
    for (Image* image : {plain, filled, empty}) {
        destroyImage(image);
        EXPECT_EQ(image, nullptr);
    }
}

TEST_F(Drawing, ShowPageCopiesTheWorkPageToTheVisiblePage) {
    setPages(1, 0);
    ASSERT_NE(workPage(), visiblePage());
    ASSERT_EQ(workPage()->width, 640);
    ASSERT_EQ(workPage()->height, 480);
    fillBox(workPage(), 10, 10, 20, 20, 0xFF00FF00);
    EXPECT_EQ(readPixel(visiblePage(), 15, 15), 0xFF000000u);
    showPage();
    EXPECT_EQ(readPixel(visiblePage(), 15, 15), 0xFF00FF00u);
    EXPECT_EQ(headlessFrame(), 1);
    Image* work = workPage();
    setPages(7, -1);  // not a page: nothing changes
    EXPECT_EQ(workPage(), work);
    destroyImage(work);  // a page is not freed, only the handle cleared
    EXPECT_EQ(work, nullptr);
    EXPECT_EQ(workPage()->pixels.size(), size_t(640 * 480));
    printText(2, 3, "Hi");  // the cell at row 2, column 3 (16, 8) is cleared, the glyph drawn white
    EXPECT_EQ(readPixel(workPage(), 16, 12), 0xFF000000u);
    EXPECT_EQ(readPixel(workPage(), 17, 12), 0xFFFFFFFFu);
    EXPECT_EQ(readPixel(workPage(), 16, 16), 0xFF00FF00u);
}

// ---------------------------------------------------------------------------------------------
// Keys.

TEST_F(Drawing, KeysAreHeldByScancodeAndPressesBuffered) {
    setKeyState(Key::Ctrl, true);
    setKeyState(Key::Ctrl, true);  // still held: not a second press
    setKeyState(Key::Left, true);
    EXPECT_TRUE(keyDown(Key::Ctrl));
    EXPECT_TRUE(keyDown(Key::Left));
    EXPECT_FALSE(keyDown(Key::Right));
    EXPECT_FALSE(keyDown(-1));
    EXPECT_FALSE(keyDown(1000));
    setKeyState(Key::Ctrl, false);
    EXPECT_FALSE(keyDown(Key::Ctrl));
    pushKeyPress(Key::Esc);
    EXPECT_EQ(readKey(), Key::Ctrl);
    EXPECT_EQ(readKey(), Key::Left);
    EXPECT_EQ(readKey(), Key::Esc);
    EXPECT_EQ(readKey(), 0);
    EXPECT_FALSE(keyDown(Key::Esc));
    for (int i = 0; i < 1000; ++i) pushKeyPress(Key::Space);  // a full buffer drops presses
    int count = 0;
    while (readKey() != 0) ++count;
    EXPECT_LT(count, 1000);
    EXPECT_GT(count, 0);
}

// While a game is recorded the keys change only as a page is shown, as a demo replays them.
TEST_F(Drawing, KeysHeldPerPageChangeOnlyAsAPageIsShown) {
    holdKeysPerPage(true);
    setKeyState(Key::Left, true);
    EXPECT_FALSE(keyDown(Key::Left)) << "a press in the middle of a page waits for the next page";
    EXPECT_EQ(readKey(), 0);
    showPage();
    EXPECT_TRUE(keyDown(Key::Left));
    EXPECT_EQ(readKey(), Key::Left);

    setKeyState(Key::Ctrl, true);  // a tap between two pages is held for one page
    setKeyState(Key::Ctrl, false);
    showPage();
    EXPECT_TRUE(keyDown(Key::Ctrl));
    EXPECT_EQ(readKey(), Key::Ctrl);
    showPage();
    EXPECT_FALSE(keyDown(Key::Ctrl));

    forgetHeldKey(Key::Left);  // let go and pressed again within one page: no page saw it up
    setKeyState(Key::Left, false);
    setKeyState(Key::Left, true);
    showPage();
    EXPECT_FALSE(keyDown(Key::Left)) << "still forgotten, as a replay holding it on both pages sees it";
    EXPECT_EQ(readKey(), 0);
    setKeyState(Key::Left, false);
    showPage();
    setKeyState(Key::Left, true);
    showPage();
    EXPECT_TRUE(keyDown(Key::Left)) << "a new press after a page that saw it up";
    EXPECT_EQ(readKey(), Key::Left);

    holdKeysPerPage(false);
    setKeyState(Key::Right, true);
    EXPECT_TRUE(keyDown(Key::Right)) << "without recording, keys change at once";
    EXPECT_EQ(readKey(), Key::Right);
}

TEST_F(Drawing, AQuitRequestIsSeenAndBuffersAPress) {
    EXPECT_FALSE(quitRequested());
    requestQuit();
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(readKey(), Key::Esc);
    clearKeys();
    EXPECT_FALSE(quitRequested());
}

}  // namespace
