// The block pass of a frame: sprites tiled over every block, glows, phantom platforms, springs; and the
// late pass of glow effects.
#include <algorithm>
#include <cmath>

#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "world/world.h"

Image* spriteAt(int64_t number) { return number >= 0 && number <= 640 ? SPRITES[number] : nullptr; }

Image* enemySpriteAt(int64_t number) { return number >= 0 && number <= 384 ? ENEMYSPRITES[number] : nullptr; }

namespace {

// Tiles `tile` (e by e) over the w by h rectangle at (x, y) of the page, starting at its top-left corner.
// cut: each tile is cut at the rectangle's right and bottom edges; otherwise whole tiles are drawn, so
// the last ones may reach past the rectangle. Tiles wholly off the screen are skipped: they would
// draw nothing.
void tileRect(Image* page, const Image* tile, int64_t x, int64_t y, int64_t w, int64_t h, int32_t e, bool cut,
              BlitMode mode, int32_t alpha) {
    if (tile == nullptr || w <= 0 || h <= 0) return;
    const int64_t firstX = x < 0 ? (-x) / e * e : 0;  // first tile whose right edge is past screen x 0
    const int64_t firstY = y < 0 ? (-y) / e * e : 0;
    for (int64_t ty = firstY; ty < h && y + ty < SCREEN_HEIGHT; ty += e) {
        for (int64_t tx = firstX; tx < w && x + tx < SCREEN_WIDTH; tx += e) {
            if (cut) {
                const int64_t cw = std::min<int64_t>(e, w - tx), ch = std::min<int64_t>(e, h - ty);
                blit(page, double(x + tx), double(y + ty), tile, 0, 0, int32_t(cw - 1), int32_t(ch - 1), mode, alpha);
            } else {
                blit(page, double(x + tx), double(y + ty), tile, mode, alpha);
            }
        }
    }
}

// Brightness of a phantom platform in this frame, 0..255.
int32_t phantomBrightness(const OBJECT& b) {
    long double c;
    if (b.PARAMETER[3] > 0) {
        // pulsing; a pulse period of 0 names no pulse, and the platform stays dark
        if (b.PARAMETER[1] == 0) return 0;
        c = std::sin(static_cast<long double>(INTERVALE) / b.PARAMETER[1] + b.ANIMOFFSET) * b.PARAMETER[2];
    } else {
        const long double dx = (PLAYER.XPOS + PLAYER.WIDTH / 2.0L) - (b.XPOS + b.WIDTH / 2.0L);
        const long double dy = (PLAYER.YPOS + PLAYER.HEIGHT / 2.0L) - (b.YPOS + b.HEIGHT / 2.0L);
        const long double d = std::sqrt(dx * dx + dy * dy);
        c = b.PARAMETER[3] == 0 ? 256 - d * b.PARAMETER[2] : d * b.PARAMETER[2];
    }
    return std::clamp(CINT(c), 0, 255);
}

void drawBlock(Image* page, int32_t index) {
    OBJECT& b = BLOCKS[index];
    // The frame shown, chosen once for the block and this frame (a spring springing back below shows
    // its rest sprite from the next frame on); a frame count outside 1..8 or a negative phase names no
    // frame and draws nothing.
    int32_t o = -1;
    if (b.ANIM >= 1 && b.ANIM <= 8) {
        const int32_t k = (b.ANIMOFFSET + INTERVAL) % b.ANIM;
        if (k >= 0) o = b.SPR[k];
    }
    const Image* sprite = spriteAt(o);
    const int32_t e = o > 511 ? 64 : 32;
    const int64_t x = int64_t(b.XPOS) - SCROLL.X, y = int64_t(b.YPOS) - SCROLL.Y;
    const int64_t w = b.WIDTH, h = b.HEIGHT;

    if (b.WIDTH != 0 && b.HEIGHT != 0 && b.EFFECT != 17 && !(b.EFFECT == 18 && SETTING.BGDETAIL != 0)) {
        if (b.EFFECT == 8 && b.PARAMETER[1] > 0) {
            b.PARAMETER[1] -= 1;
            if (b.PARAMETER[1] < 1) b.SPR[0] = 59;  // the spring springs back
        }
        if (x + w > 0 && y + h > 0 && x < SCREEN_WIDTH && y < SCREEN_HEIGHT) {
            const int64_t lift = b.EFFECT == 19 ? -int64_t(b.PARAMETER[1]) : 0;
            const bool wholeTiles = w % e == 0 && h % e == 0;
            if (wholeTiles && w <= e && h <= e) {
                tileRect(page, sprite, x, y + lift, w, h, e, true, BlitMode::Transparent, 255);
            } else if (wholeTiles) {
                tileRect(page, sprite, x, y, w, h, e, true, BlitMode::Transparent, 255);
            } else {
                // Cut tiles, as if laid into a scratch picture of the block that ends at the view's right
                // and bottom edges and is then drawn at the lift's height.
                const int64_t cw = x + w > SCREEN_WIDTH ? SCREEN_WIDTH - x : w;
                const int64_t ch = y + h > SCREEN_HEIGHT ? SCREEN_HEIGHT - y : h;
                tileRect(page, sprite, x, y + lift, cw, ch, e, true, BlitMode::Transparent, 255);
            }
        }
    }
    if (b.EFFECT == 18 && SETTING.BGDETAIL > 0 && glowOnScreen(b)) {
        tileRect(page, sprite, x, y, w, h, e, false, BlitMode::Additive, b.PARAMETER[3]);
    }
    if (b.EFFECT == 17 && glowOnScreen(b)) {
        const int32_t c = phantomBrightness(b);
        b.SOLIDITY = c > b.PARAMETER[3] && b.PARAMETER[3] >= 0 ? 2 : 0;
        tileRect(page, sprite, x, y, w, h, e, false, BlitMode::Additive, c);
    }
    if (b.EFFECT == 18 && b.PARAMETER[1] == 3) VISEFFECT(index);  // the chain lies under the creatures
}

int32_t blockCount() { return std::clamp(NUMBLOCKS, 0, MAXBLOCKS); }

}  // namespace

bool glowOnScreen(const OBJECT& b) {
    const int64_t x = int64_t(b.XPOS) - SCROLL.X, y = int64_t(b.YPOS) - SCROLL.Y;
    return x + b.WIDTH > 0 && x < SCREEN_WIDTH && y < SCREEN_HEIGHT && int64_t(b.YPOS) + b.HEIGHT > 0;
}

void blockPass() {
    Image* page = workPage();
    const int32_t count = blockCount();
    for (int32_t i = 1; i <= count; ++i) drawBlock(page, i);
}

void lateEffectPass() {
    const int32_t count = blockCount();
    for (int32_t i = 1; i <= count; ++i) {
        if (BLOCKS[i].EFFECT == 18 && BLOCKS[i].PARAMETER[1] != 3) VISEFFECT(i);
    }
}
