// The background behind every game frame: the far and near pictures with their parallax, the keyword
// colours and tiles, and their preparation when a level loads.
#include <cmath>

#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "world/world.h"

namespace {

// Repeats the left half of a picture in its right half, so that it wraps without a seam.
void mirrorHalf(Image* picture, int32_t half) {
    BACKGROUNDTMP = createImage(half, 480);
    cutImage(picture, 0, 0, half - 1, 479, BACKGROUNDTMP);
    blit(picture, half, 0, BACKGROUNDTMP, BlitMode::Copy);
    destroyImage(BACKGROUNDTMP);
}

// The fill colour of a level: the far picture's top-left pixel, or for a keyword level, which loads
// no picture, a colour that suits it.
int32_t fillColour() {
    switch (LEVEFFECT) {
        case 1: return RAINCOLOUR;
        case 2: return DARKCOLOUR;
        case 3: return TILECOLOUR;
        default: return static_cast<int32_t>(readPixel(BACKGROUNDSRC, 0, 0));
    }
}

}  // namespace

void buildBackground() {
    if (!BACKONEFILE.empty()) loadBitmap("pic/" + BACKONEFILE, BACKGROUNDSRC);
    BGCOLOUR = fillColour();
    if (LEVEFFECT == 0 && SETTING.BGDETAIL != 0) {
        if (!BACKTWOFILE.empty()) loadBitmap("pic/" + BACKTWOFILE, BACKGROUNDDOS);
        mirrorHalf(BACKGROUNDSRC, 640);
        mirrorHalf(BACKGROUNDDOS, 1280);
    } else if (LEVEFFECT == 2) {
        fillBox(BACKGROUNDDOS, 0, 0, 639, 479, 0);  // the darkness mask
    }
}

void DRAWBACKGROUND() {
    Image* page = workPage();
    const bool pictures = SETTING.BGDETAIL != 0 && !BACKONEFILE.empty();
    const int32_t sx = CINT(std::fabs(SCROLL.X / 4.0L)) % 640;
    if (!pictures) {
        fillBox(page, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, static_cast<uint32_t>(BGCOLOUR));
    } else if (SETTING.BGDETAIL > 1 && LEVEFFECT == 0) {
        // A camera shaken past the left edge gives a negative offset: the near picture's rectangle then
        // starts left of it, is cut at its edge, and leaves the rightmost columns to the far layer.
        const int32_t nx = CINT(SCROLL.X / 2.0L + static_cast<long double>(INTERVALE) * WINDYBG) % 1280;
        blitCopyThenAlpha(page, BACKGROUNDSRC, sx, 0, sx + 639, 479, BACKGROUNDDOS, nx, 0, nx + 639, 479);
    } else {
        blit(page, 0, 0, BACKGROUNDSRC, sx, 0, sx + 639, 479, BlitMode::Copy);
    }
    if (LEVEFFECT == 3) {
        const Image* tile = spriteAt(LEVPARAM);
        const int32_t b = LEVPARAM >= 512 ? 64 : 32;
        const int32_t ox = SCROLL.X % b, oy = SCROLL.Y % b;
        for (int32_t y = -b; y <= SCREEN_HEIGHT + b; y += b) {
            for (int32_t x = -b; x <= SCREEN_WIDTH + b; x += b) blit(page, x - ox, y - oy, tile, BlitMode::Copy);
        }
    }
}
