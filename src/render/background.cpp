// The background behind every game frame: the far and near pictures with their parallax, the keyword
// colours and tiles, and their preparation when a level loads.
#include <algorithm>
#include <cmath>

#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "world/world.h"

namespace {

AlphaRuns nearRuns;  // where the near picture shows, found whenever it is built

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

// The %TILE background: the tile repeated from the camera's offset, over whatever lies beneath. A
// tile that fills its square leaves every page row the same as the row one tile above it, so then
// only the tiles over the first rows are drawn and those rows are copied on down the page.
void drawTiles(Image* page, const Image* tile, int32_t b, bool covers) {
    const int32_t ox = SCROLL.X % b, oy = SCROLL.Y % b;
    for (int32_t y = -b; y <= SCREEN_HEIGHT + b && (!covers || y - oy < b); y += b) {
        for (int32_t x = -b; x <= SCREEN_WIDTH + b; x += b) blit(page, x - ox, y - oy, tile, BlitMode::Copy);
    }
    if (!covers) return;
    uint32_t* pixels = page->pixels.data();
    const size_t row = size_t(page->width);
    for (size_t done = size_t(b); done < size_t(page->height);) {  // each copy doubles the rows done
        const size_t rows = std::min(done, size_t(page->height) - done);
        std::copy_n(pixels, rows * row, pixels + done * row);
        done += rows;
    }
}

// Calls draw(x1, y1, x2, y2) for the rectangles of the page that no opaque block paints over after
// the background (worth it for the two pictures, not for a fill or a copy): strips of cell rows
// alike, cut into their stretches of cells left open. Between the background and the block pass
// nothing reads the page, and only lifts move blocks, which the cells leave out; so what the
// background draws under the other cells is never seen.
template <class Draw>
void eachOpenRectangle(Draw draw) {
    static ViewCells hidden;
    opaqueBlockCells(hidden);
    const auto open = [](int32_t row, int32_t c) { return !(hidden.rows[row][c / 64] >> (c % 64) & 1); };
    for (int32_t r = 0; r < VIEW_CELL_ROWS;) {
        int32_t end = r + 1;
        while (end < VIEW_CELL_ROWS && hidden.rows[end][0] == hidden.rows[r][0] &&
               hidden.rows[end][1] == hidden.rows[r][1])
            ++end;
        for (int32_t c = 0; c < VIEW_CELL_COLUMNS;) {
            if (!open(r, c)) {
                ++c;
                continue;
            }
            int32_t last = c;
            while (last + 1 < VIEW_CELL_COLUMNS && open(r, last + 1)) ++last;
            draw(c * VIEW_CELL, r * VIEW_CELL, (last + 1) * VIEW_CELL - 1, end * VIEW_CELL - 1);
            c = last + 1;
        }
        r = end;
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
    findNearRuns();
}

void findNearRuns() { findAlphaRuns(BACKGROUNDDOS, nearRuns); }

void DRAWBACKGROUND() {
    Image* page = workPage();
    const Image* tile = LEVEFFECT == 3 ? spriteAt(LEVPARAM) : nullptr;
    const int32_t b = LEVPARAM >= 512 ? 64 : 32;
    // whole tiles copied over the page leave nothing of what lies beneath them
    if (tile && tile->width == b && tile->height == b && page->width == SCREEN_WIDTH && page->height == SCREEN_HEIGHT)
        return drawTiles(page, tile, b, true);
    const bool pictures = SETTING.BGDETAIL != 0 && !BACKONEFILE.empty();
    const int32_t sx = CINT(std::fabs(SCROLL.X / 4.0L)) % 640;
    if (!pictures) {
        fillBox(page, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, static_cast<uint32_t>(BGCOLOUR));
    } else if (SETTING.BGDETAIL > 1 && LEVEFFECT == 0) {
        // A camera shaken past the left edge gives a negative offset: the near picture's rectangle then
        // starts left of it, is cut at its edge, and leaves the rightmost columns to the far layer.
        const int32_t nx = CINT(SCROLL.X / 2.0L + static_cast<long double>(INTERVALE) * WINDYBG) % 1280;
        if (nx < 0) {
            blitCopyThenAlpha(page, 0, 0, BACKGROUNDSRC, sx, 0, sx + 639, 479, BACKGROUNDDOS, nx, 0, nx + 639, 479, &nearRuns);
        } else {
            eachOpenRectangle([&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
                blitCopyThenAlpha(page, x1, y1, BACKGROUNDSRC, sx + x1, y1, sx + x2, y2, BACKGROUNDDOS, nx + x1, y1,
                                  nx + x2, y2, &nearRuns);
            });
        }
    } else {
        blit(page, 0, 0, BACKGROUNDSRC, sx, 0, sx + 639, 479, BlitMode::Copy);
    }
    if (LEVEFFECT == 3) drawTiles(page, tile, b, false);
}
