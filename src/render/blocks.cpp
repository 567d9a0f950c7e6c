// The block pass of a frame: sprites tiled over every block, glows, phantom platforms, springs; and the
// late pass of glow effects.
#include <algorithm>
#include <cmath>

#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "world/simd.h"
#include "world/world.h"

Image* spriteAt(int64_t number) { return number >= 0 && number <= 640 ? SPRITES[number] : nullptr; }

Image* enemySpriteAt(int64_t number) { return number >= 0 && number <= 384 ? ENEMYSPRITES[number] : nullptr; }

namespace {

// Calls visit(k, x, y, w, h) for the k-th tile (from 0) of `e` by `e` tiles laid over the w by h
// rectangle at (x, y) of the page from its top-left corner, in rows from the top, with the tile's
// place and its size, cut at the rectangle's right and bottom edges when `cut`. Tiles wholly off the
// screen are left out: they would draw nothing.
template <class Visit>
void eachTile(int64_t x, int64_t y, int64_t w, int64_t h, int32_t e, bool cut, Visit visit) {
    if (w <= 0 || h <= 0) return;
    const int64_t firstX = x < 0 ? (-x) / e * e : 0;  // first tile whose right edge is past screen x 0
    const int64_t firstY = y < 0 ? (-y) / e * e : 0;
    int32_t k = 0;
    for (int64_t ty = firstY; ty < h && y + ty < SCREEN_HEIGHT; ty += e)
        for (int64_t tx = firstX; tx < w && x + tx < SCREEN_WIDTH; tx += e, ++k)
            visit(k, x + tx, y + ty, cut ? std::min<int64_t>(e, w - tx) : e, cut ? std::min<int64_t>(e, h - ty) : e);
}

// A block's tiles on the view number at most 21 by 16 (32-pixel tiles, the first and last cut by the
// view's edges): a bit for each, set for the tiles to draw.
constexpr int32_t TILE_WORDS = 6;
using TileSet = uint64_t[TILE_WORDS];

// Tiles `tile` over the rectangle as eachTile lays them out, only those of `drawn` when it is given.
void tileRect(Image* page, const Image* tile, int64_t x, int64_t y, int64_t w, int64_t h, int32_t e, bool cut,
              BlitMode mode, int32_t alpha, const uint64_t* drawn = nullptr) {
    if (tile == nullptr) return;
    if (drawn && std::all_of(drawn, drawn + TILE_WORDS, [](uint64_t word) { return word == 0; })) return;
    eachTile(x, y, w, h, e, cut, [&](int32_t k, int64_t tx, int64_t ty, int64_t tw, int64_t th) {
        if (drawn && !(drawn[k / 64] >> (k % 64) & 1)) return;
        if (cut) blit(page, double(tx), double(ty), tile, 0, 0, int32_t(tw - 1), int32_t(th - 1), mode, alpha);
        else blit(page, double(tx), double(ty), tile, mode, alpha);
    });
}

// The sprite a block shows in this frame, chosen once for the block and the frame (a spring springing
// back below shows its rest sprite from the next frame on); a frame count outside 1..8 or a negative
// phase names no frame (-1) and draws nothing.
int32_t shownSprite(const OBJECT& b) {
    if (b.ANIM < 1 || b.ANIM > 8) return -1;
    const int32_t k = (b.ANIMOFFSET + INTERVAL) % b.ANIM;
    return k >= 0 ? b.SPR[k] : -1;
}

int32_t tileSize(int32_t sprite) { return sprite > 511 ? 64 : 32; }

bool drawnPlain(const OBJECT& b) {
    return b.WIDTH != 0 && b.HEIGHT != 0 && b.EFFECT != 17 && !(b.EFFECT == 18 && SETTING.BGDETAIL != 0);
}

// The rectangle a plain block covers with cut tiles of its sprite in this frame, empty (w 0) when it
// is off the view.
struct Rect {
    int64_t x = 0, y = 0, w = 0, h = 0;
};

Rect plainTiling(const OBJECT& b, int32_t e) {
    const int64_t x = int64_t(b.XPOS) - SCROLL.X, y = int64_t(b.YPOS) - SCROLL.Y;
    const int64_t w = b.WIDTH, h = b.HEIGHT;
    if (!(x + w > 0 && y + h > 0 && x < SCREEN_WIDTH && y < SCREEN_HEIGHT)) return {};
    const int64_t lift = b.EFFECT == 19 ? -int64_t(b.PARAMETER[1]) : 0;
    const bool wholeTiles = w % e == 0 && h % e == 0;
    if (wholeTiles && w <= e && h <= e) return {x, y + lift, w, h};  // one blit of the sprite
    if (wholeTiles) return {x, y, w, h};                              // whole tiles straight onto the page
    // Cut tiles, as if laid into a scratch picture of the block that ends at the view's right and
    // bottom edges and is then drawn at the lift's height.
    return {x, y + lift, x + w > SCREEN_WIDTH ? SCREEN_WIDTH - x : w, y + h > SCREEN_HEIGHT ? SCREEN_HEIGHT - y : h};
}

// ---------------------------------------------------------------------------------------------
// A view crowded with large blocks. A plain block's tiles are drawn Transparent, which gives every
// pixel of a sprite without the transparent colour its own value whatever lay beneath; and nothing
// the pass draws in between reads the page but pixel by pixel (glows, phantom platforms and chains
// blend or paint in place). So a tile that a later block covers with an opaque sprite would leave
// nothing on the page, and is not drawn. The cover is kept in cells of 8 by 8 pixels of the view.

constexpr int32_t CELL = VIEW_CELL, CELL_COLUMNS = VIEW_CELL_COLUMNS, CELL_ROWS = VIEW_CELL_ROWS;
static_assert(CELL * CELL_COLUMNS == SCREEN_WIDTH && CELL * CELL_ROWS == SCREEN_HEIGHT);

struct Cover : ViewCells {

    // The bits of cells c0..c1 - 1 of a row that lie in its word `word`.
    static uint64_t bits(int64_t c0, int64_t c1, int word) {
        c0 = std::max<int64_t>(c0 - 64 * word, 0);
        c1 = std::min<int64_t>(c1 - 64 * word, 64);
        if (c0 >= c1) return 0;
        return (c1 - c0 == 64 ? ~uint64_t(0) : ((uint64_t(1) << (c1 - c0)) - 1)) << c0;
    }
    // Every cell wholly inside the rectangle (on the view) is covered.
    void add(const Rect& r) {
        const int64_t c0 = std::max<int64_t>((r.x + CELL - 1) / CELL, 0), c1 = std::min<int64_t>((r.x + r.w) / CELL, CELL_COLUMNS);
        const int64_t r0 = std::max<int64_t>((r.y + CELL - 1) / CELL, 0), r1 = std::min<int64_t>((r.y + r.h) / CELL, CELL_ROWS);
        for (int64_t row = r0; row < r1; ++row)
            for (int word = 0; word < 2; ++word) rows[row][word] |= bits(c0, c1, word);
    }
    // Whether every cell the rectangle (on the view, not empty) touches is covered.
    bool covers(const Rect& r) const {
        const int64_t c0 = std::max<int64_t>(r.x, 0) / CELL, c1 = (std::min<int64_t>(r.x + r.w, SCREEN_WIDTH) + CELL - 1) / CELL;
        const int64_t r0 = std::max<int64_t>(r.y, 0) / CELL, r1 = (std::min<int64_t>(r.y + r.h, SCREEN_HEIGHT) + CELL - 1) / CELL;
        for (int64_t row = r0; row < r1; ++row)
            for (int word = 0; word < 2; ++word) {
                const uint64_t want = bits(c0, c1, word);
                if ((rows[row][word] & want) != want) return false;
            }
        return true;
    }
};

// Whether an e by e tile of the sprite has no pixel of the transparent colour: every pixel is
// looked at, in a loop the compiler turns into vector code.
WITH_AVX2_BUILD bool opaqueTile(const Image* sprite, int32_t e) {
    if (sprite == nullptr || sprite->width < e || sprite->height < e) return false;
    uint32_t clear = 0;
    for (int32_t y = 0; y < e; ++y) {
        const uint32_t* row = sprite->pixels.data() + size_t(y) * size_t(sprite->width);
        for (int32_t x = 0; x < e; ++x) clear |= uint32_t((row[x] & 0xFFFFFF) == TRANSPARENT_RGB);
    }
    return clear == 0;
}

// Per sprite number, whether its tile is opaque, found once in a frame: -1 while not yet known.
struct OpaqueSprites {
    int8_t known[641];
    OpaqueSprites() { std::fill(std::begin(known), std::end(known), int8_t(-1)); }
    bool operator()(int32_t o, int32_t e) {
        if (o < 0 || o > 640) return false;
        if (known[o] < 0) known[o] = opaqueTile(spriteAt(o), e);
        return known[o] != 0;
    }
};

// Below this many pixels of plain blocks on the view the pass draws every tile without asking.
constexpr int64_t CROWDED = 2 * int64_t(SCREEN_WIDTH) * SCREEN_HEIGHT;

// The tiles each plain block of this frame draws; used only when `crowded`.
struct Plan {
    bool crowded = false;
    TileSet drawn[MAXBLOCKS + 1] = {};
} plan;

// Fills the plan for the blocks 1..count: from the last block to the first, each block's tiles are
// drawn unless the opaque blocks after it cover them, and then its own cover is added.
void planCrowdedView(int32_t count) {
    static Rect tilings[MAXBLOCKS + 1];
    int64_t area = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const OBJECT& b = BLOCKS[i];
        tilings[i] = drawnPlain(b) ? plainTiling(b, tileSize(shownSprite(b))) : Rect{};
        const Rect& t = tilings[i];
        if (t.w > 0 && t.h > 0)
            area += (std::min<int64_t>(t.x + t.w, SCREEN_WIDTH) - std::max<int64_t>(t.x, 0)) *
                    std::max<int64_t>(std::min<int64_t>(t.y + t.h, SCREEN_HEIGHT) - std::max<int64_t>(t.y, 0), 0);
    }
    plan.crowded = area > CROWDED;
    if (!plan.crowded) return;
    static Cover cover;
    cover = Cover{};
    OpaqueSprites opaque;
    for (int32_t i = count; i >= 1; --i) {
        const Rect& t = tilings[i];
        uint64_t* drawn = plan.drawn[i];
        std::fill(drawn, drawn + TILE_WORDS, 0);
        if (t.w <= 0 || t.h <= 0 || t.y >= SCREEN_HEIGHT || t.y + t.h <= 0 || cover.covers(t)) continue;
        const int32_t o = shownSprite(BLOCKS[i]), e = tileSize(o);
        eachTile(t.x, t.y, t.w, t.h, e, true, [&](int32_t k, int64_t x, int64_t y, int64_t w, int64_t h) {
            if (y + h > 0 && !cover.covers({x, y, w, h})) drawn[k / 64] |= uint64_t(1) << (k % 64);
        });
        if (opaque(o, e)) cover.add(t);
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
    const int32_t o = shownSprite(b);
    const Image* sprite = spriteAt(o);
    const int32_t e = tileSize(o);
    const int64_t x = int64_t(b.XPOS) - SCROLL.X, y = int64_t(b.YPOS) - SCROLL.Y;
    const int64_t w = b.WIDTH, h = b.HEIGHT;

    if (drawnPlain(b)) {
        if (b.EFFECT == 8 && b.PARAMETER[1] > 0) {
            b.PARAMETER[1] -= 1;
            if (b.PARAMETER[1] < 1) b.SPR[0] = 59;  // the spring springs back
        }
        const Rect t = plainTiling(b, e);
        tileRect(page, sprite, t.x, t.y, t.w, t.h, e, true, BlitMode::Transparent, 255,
                 plan.crowded ? plan.drawn[index] : nullptr);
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

void opaqueBlockCells(ViewCells& cells) {
    Cover cover;
    OpaqueSprites opaque;
    const int32_t count = blockCount();
    for (int32_t i = 1; i <= count; ++i) {
        const OBJECT& b = BLOCKS[i];
        if (!drawnPlain(b) || b.EFFECT == 19) continue;
        const int32_t o = shownSprite(b), e = tileSize(o);
        if (opaque(o, e)) cover.add(plainTiling(b, e));
    }
    cells = cover;
}

void blockPass() {
    Image* page = workPage();
    const int32_t count = blockCount();
    planCrowdedView(count);
    for (int32_t i = 1; i <= count; ++i) drawBlock(page, i);
}

void lateEffectPass() {
    const int32_t count = blockCount();
    for (int32_t i = 1; i <= count; ++i) {
        if (BLOCKS[i].EFFECT == 18 && BLOCKS[i].PARAMETER[1] != 3) VISEFFECT(i);
    }
}
