// The glow blocks' animated effects: the lightning bolt that kills, the pulsing glow, the chain of rings.
#include <cmath>

#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// Beyond these a bolt or chain is far outside any level; it draws nothing rather than stall the frame.
constexpr int32_t MAXSEGMENTS = 1024;
// Links lie about 8 pixels apart, so this many span some 32768 pixels.
constexpr int32_t MAXLINKS = 4096;

struct Point {
    float x, y;
};

// Screen centre of a box in level coordinates, kept as singles.
template <typename Box>
Point screenCentre(const Box& b) {
    // Needs only a position and a size, so it serves blocks and creatures alike. XPOS 100, WIDTH
    // 32 and SCROLL.X 40 give 76.
    return {static_cast<float>(b.XPOS + b.WIDTH / 2.0L - SCROLL.X), static_cast<float>(b.YPOS + b.HEIGHT / 2.0L - SCROLL.Y)};
}

long double distance(Point a, Point b) {
    const long double dx = static_cast<long double>(b.x) - a.x, dy = static_cast<long double>(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Expects 0..255, as a larger value would carry into the next channel. The bolt passes 79..237.
uint32_t grey(int32_t c) { return 0xFF000000u + uint32_t(c) * 0x10000u + uint32_t(c) * 0x100u + uint32_t(c); }

// The bolt kills a living player when a segment's start point lies strictly inside the player's box.
void boltKillTest(Point o) {
    const long double x = static_cast<long double>(o.x) + SCROLL.X, y = static_cast<long double>(o.y) + SCROLL.Y;
    // The health test also keeps the sound and the burst from repeating: once one segment has
    // killed the player, later ones find the health at 0.
    if (PLAYER.XPOS < x && x < PLAYER.XPOS + PLAYER.WIDTH && PLAYER.YPOS < y && y < PLAYER.YPOS + PLAYER.HEIGHT &&
        PLAYER.HEALTH > 0) {
        playSound(TELEPORTING);
        PARTSPURT(4);
        PLAYER.HEALTH = 0;
    }
}

void lightningBolt(Image* page, const OBJECT& b) {
    const int32_t target = b.PARAMETER[2];
    if (target < 1 || target > NUMBLOCKS || target > MAXBLOCKS) return;
    const Image* spark = SPRITES[254];
    const Point start = screenCentre(b), d = screenCentre(BLOCKS[target]);
    for (int32_t r = 3; r >= 1; --r) {
        Point o = start;
        int32_t n = CINT(distance(o, d) / 32);
        // The three strands get different segment counts so that their joints do not coincide. A
        // distance of 256 gives 8, which becomes 11, 10 and 9 for r = 3, 2 and 1.
        n = CINT(n + n / 8.0L * r);
        if (n <= 0 || n > MAXSEGMENTS) continue;
        const float xv = static_cast<float>((static_cast<long double>(d.x) - o.x) / n);
        const float yv = static_cast<float>((static_cast<long double>(d.y) - o.y) / n);
        for (int32_t s = 0; s < n; ++s) {
            // Separate statements fix the order of the random draws: colour, then y, then x.
            const uint32_t colour = grey(INT(RND() * 127.0L) + 127 - 16 * r);
            const int32_t jy = INT(RND() * 16.0L) - 8;
            const int32_t jx = INT(RND() * 16.0L) - 8;
            // Only the midpoint is shaken, by -8..7 pixels each way. The segment ends stay on the
            // straight line, so boltKillTest follows that line and not the jagged one drawn.
            const Point p{static_cast<float>(o.x + xv / 2.0L + jx), static_cast<float>(o.y + yv / 2.0L + jy)};
            const Point next{static_cast<float>(static_cast<long double>(o.x) + xv),
                             static_cast<float>(static_cast<long double>(o.y) + yv)};
            drawLine(page, o.x, o.y, p.x, p.y, colour);
            boltKillTest(o);
            if (SETTING.BGDETAIL > 0) {
                // Drawing order shows here: the second half-line covers part of this spark, while
                // the spark at the segment's start is added over both half-lines.
                blit(page, p.x - 16.0, p.y - 16.0, spark, BlitMode::Additive, INT(RND() * 32.0L) + 8);
                drawLine(page, p.x, p.y, next.x, next.y, colour);
                blit(page, o.x - 16.0, o.y - 16.0, spark, BlitMode::Additive, INT(RND() * 32.0L) + 8);
            } else {
                drawLine(page, p.x, p.y, next.x, next.y, colour);
            }
            o = next;
        }
    }
}

void pulsingGlow(Image* page, const OBJECT& b) {
    if (SETTING.BGDETAIL <= 0 || !glowOnScreen(b)) return;
    // Advances 4 degrees per INTERVAL, a full turn in 90, with ANIMOFFSET shifting the phase: 10 +
    // 100 gives 440, hence 80. The 64-bit sum cannot overflow.
    const int64_t angle = (int64_t(b.ANIMOFFSET) + INTERVAL) * 4 % 360;
    if (angle < 0) return;  // a negative phase names no angle
    const int32_t factor = CINT(16.0L * SINE[angle] + 32);
    const Point c = screenCentre(b);
    for (int layer = 0; layer < 2; ++layer) {
        const int32_t jy = INT(RND() * 3.0L);
        const int32_t jx = INT(RND() * 3.0L);
        // The jitter is 0..2, so subtracting 33 instead of 32 spreads it evenly as -1..1 around
        // the centre.
        blit(page, c.x + jx - 33.0, c.y + jy - 33.0, SPRITES[639], BlitMode::Additive, factor);
    }
    // The range check prevents a remainder by zero and bounds the index into SPR; otherwise the
    // sprite is null.
    const Image* own = b.ANIM >= 1 && b.ANIM <= 8 ? spriteAt(b.SPR[INTERVALE % b.ANIM]) : nullptr;
    const double x = double(b.XPOS) - SCROLL.X, y = double(b.YPOS) - SCROLL.Y;
    blit(page, x, y, own, BlitMode::Additive, 128 + INT(RND() * 16.0L));
}

void chain(Image* page, const OBJECT& b) {
    const int32_t creature = b.PARAMETER[2];
    if (creature < 1 || creature > NUMENTITY || creature > MAXENTITY) return;
    Point o = screenCentre(b);
    const Point d = screenCentre(ENT[creature]);
    // Rounding to whole links stretches the step a little: a distance of 98 gives 12 links about
    // 8.17 pixels apart. Centres too close together give 0, which must return before the division.
    const int32_t n = CINT(distance(o, d) / 8);
    if (n <= 0 || n > MAXLINKS) return;
    const float xv = static_cast<float>((static_cast<long double>(d.x) - o.x) / n);
    const float yv = static_cast<float>((static_cast<long double>(d.y) - o.y) / n);
    for (int32_t k = 0; k < n; ++k) {
        if (b.PARAMETER[3] == 1) {
            // Four rings offset by a pixel make one thick link, lighter above and darker below.
            // The first sits on the block's centre, and the last stops one step short of the
            // creature's.
            drawCircle(page, o.x, o.y, 3, 0xFF808080u, false);
            drawCircle(page, o.x + 1.0, o.y, 3, 0xFF808080u, false);
            drawCircle(page, o.x + 1.0, o.y + 1.0, 3, 0xFF404040u, false);
            drawCircle(page, o.x, o.y + 1.0, 3, 0xFF404040u, false);
        }
        o = {static_cast<float>(static_cast<long double>(o.x) + xv), static_cast<float>(static_cast<long double>(o.y) + yv)};
    }
}

}  // namespace

// PARAMETER[1] picks the effect and decides what PARAMETER[2] means: a block index for the bolt, a
// creature index for the chain.
void VISEFFECT(int32_t WHOM) {
    if (WHOM < 1 || WHOM > NUMBLOCKS || WHOM > MAXBLOCKS) return;
    const OBJECT& b = BLOCKS[WHOM];
    Image* page = workPage();
    switch (b.PARAMETER[1]) {
        case 1:
            if (b.PARAMETER[3] == 1) lightningBolt(page, b);
            break;
        case 2: pulsingGlow(page, b); break;
        case 3: chain(page, b); break;
        default: break;
    }
}
