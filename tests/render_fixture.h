// Shared set-up of the rendering tests: the headless work page, small synthetic sprites, pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/draw.h"
#include "world/world.h"

class RenderTest : public ::testing::Test {
protected:
    static constexpr uint32_t BACKDROP = 0xFF000000u;  // the page's colour before each test

    void SetUp() override {
        static const bool drawingReady = (initDrawing(), true);
        (void)drawingReady;
        resetWorld();
        seedRandom(7);
        SETTING.BGDETAIL = 2;
        page = workPage();
        ASSERT_NE(page, nullptr);
        clearPage();
    }

    void TearDown() override {
        for (Image*& image : made) destroyImage(image);
        made.clear();
        resetWorld();
    }

    void clearPage(uint32_t colour = BACKDROP) { fillBox(page, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, colour); }

    // An image freed after the test.
    Image* image(int32_t width, int32_t height, uint32_t colour) {
        made.push_back(createImage(width, height, colour));
        return made.back();
    }

    // A sprite whose every pixel tells where it came from: red = column, green = row (both modulo 256),
    // blue = tag.
    static uint32_t patternPixel(int32_t x, int32_t y, uint32_t tag) {
        return 0xFF000000u | (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) | (tag & 0xFF);
    }
    Image* patterned(int32_t width, int32_t height, uint32_t tag) {
        Image* im = image(width, height, 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) setPixel(im, x, y, patternPixel(x, y, tag));
        return im;
    }
    // SPRITES(n): patterned with tag, or plain colour, at the size the game gives that number.
    Image* patternSprite(int32_t n, uint32_t tag) { return SPRITES[n] = patterned(size(n), size(n), tag); }
    Image* plainSprite(int32_t n, uint32_t colour) { return SPRITES[n] = image(size(n), size(n), colour); }
    static int32_t size(int32_t n) { return n > 511 ? 64 : 32; }

    // The page's colour at a point without its alpha byte (Transparent drawing writes alpha 0).
    uint32_t rgb(int32_t x, int32_t y) const { return readPixel(page, x, y) & 0xFFFFFFu; }
    static uint32_t rgbOf(uint32_t colour) { return colour & 0xFFFFFFu; }
    // Whether any pixel of the rectangle (inclusive corners) differs from the colour.
    bool anyPixelOtherThan(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) const {
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                if (rgb(x, y) != rgbOf(colour)) return true;
        return false;
    }

    Image* page = nullptr;
    std::vector<Image*> made;
};
