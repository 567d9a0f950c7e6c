// The particle pool: the emitters BLOODSPURT and PARTSPURT, and the pass that draws, moves, ages and weighs every particle.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "world/world.h"

namespace {

long double sign(long double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The opaque columns of the sprites the pass blits most, so that their blits pass over the rest:
// blood 512..515, the spark 254, the glow 639, then the flames 244..251 of the enemy sheet. Each is
// found again on its first use in a pass, true to the sheets as they are then; the first pass of
// all finds every one, so that no later frame allocates for them.
enum : int32_t { BLOOD_ROWS = 0, SPARK_ROWS = 4, GLOW_ROWS = 5, FLAME_ROWS = 6, SPRITE_ROWS = 14 };
struct SpriteRows {
    int64_t pass = -1;  // the pass they were found in
    OpaqueRows rows;
};
SpriteRows spriteRows[SPRITE_ROWS];
int64_t passes = 0;

const Image* spriteOf(int32_t which) {
    if (which < SPARK_ROWS) return spriteAt(512 + which);
    if (which == SPARK_ROWS) return spriteAt(254);
    if (which == GLOW_ROWS) return spriteAt(639);
    return enemySpriteAt(244 + which - FLAME_ROWS);
}

const OpaqueRows& rowsOf(int32_t which) {
    SpriteRows& s = spriteRows[which];
    if (s.pass != passes) {
        findOpaqueRows(spriteOf(which), s.rows);
        s.pass = passes;
    }
    return s.rows;
}

// The parts of the blood, spark and glow blits at the alphas met in a pass, each worked out on its
// first use in the pass into a store emptied at the start of each pass.
constexpr int32_t PART_SPRITES = FLAME_ROWS;
constexpr size_t PART_STORE = size_t(1) << 18;  // pixels: 64 sprites of 64x64
struct PartSlot {
    int64_t pass = -1;  // the pass it was worked out in
    AdditivePart part;
};
PartSlot partSlots[PART_SPRITES][256];
uint32_t partStore[PART_STORE];
size_t partStoreUsed = 0;  // in this pass

void blitAdditive(Image* page, double x, double y, int32_t which, int32_t alpha) {
    if ((alpha & 255) == 0) return;  // adds nothing
    const OpaqueRows& rows = rowsOf(which);
    const Image* sprite = rows.image;
    if (!sprite) return;
    PartSlot& slot = partSlots[which][alpha & 255];
    if (slot.pass != passes) {
        const size_t size = size_t(sprite->width) * size_t(sprite->height);
        if (PART_STORE - partStoreUsed < size) return blit(page, x, y, rows, BlitMode::Additive, alpha);
        findAdditivePart(rows, alpha, partStore + partStoreUsed, slot.part);
        partStoreUsed += size;
        slot.pass = passes;
    }
    blit(page, x, y, slot.part);
}

// Missiles and debris cycle through LIFE frames of the enemy sheet from their base sprite.
void drawCycled(Image* page, const PIGMENTPARTICLE& p, int32_t base, double x, double y) {
    int32_t frames = CINT(p.LIFE);
    if (frames < 1) return;  // no whole frame count: nothing to show
    blit(page, x - 16, y - 16, enemySpriteAt(int64_t(p.COLOUR) - base + INTERVAL % frames), BlitMode::Transparent);
}

void drawGlint(Image* page, double x, double y) {
    int32_t c = INT(RND() * 32) + 8;
    uint32_t under = readPixel(page, x, y);
    int32_t r = std::min(255, int32_t((under >> 16) & 255) + c);
    int32_t g = std::min(255, int32_t((under >> 8) & 255) + c);
    int32_t b = std::min(255, int32_t(under & 255) + c);
    if (INT(RND() * 32) == 0) r = g = b = 255;
    drawCircle(page, x, y, INT(RND() * 3), rgbColour(r, g, b), true);
}

void drawFlame(Image* page, PIGMENTPARTICLE& p, double x, double y) {
    long double life = p.LIFE;
    int32_t f = CINT(INT(RND() * 3) - std::fabs(life - 4) + 2);
    f = std::clamp(f, 0, 3);
    int32_t a = CINT(INT(RND() * 32) + std::fabs(64 - std::fabs(8 * life)) - 16);
    f -= 4 * INT(RND() * 2);
    if (INT(p.YVEL) > -1) p.LIFE = p.LIFE / 1.5;
    p.XVEL = p.XVEL - p.XVEL / 8.0L;
    bool detail = SETTING.BGDETAIL > 0;
    blit(page, x - 16, y - 16, rowsOf(FLAME_ROWS + 4 + f), detail ? BlitMode::Additive : BlitMode::Transparent, a);
    if (p.LIFE >= 5 && detail) blitAdditive(page, x - 32, y - 32, GLOW_ROWS, 8);
}

// The drain motes: the goal colour less a random part of their own channel, then homing on the exit.
void drawDrain(Image* page, PIGMENTPARTICLE& p, double x, double y) {
    double radius = p.LIFE > 8 ? INT(RND() * 8) + 4 : CINT(p.LIFE);
    int32_t part = INT(RND() * 64);
    int32_t channel[3] = {BASERED, BASEGRN, BASEBLU};
    int32_t& own = channel[-101 - p.COLOUR];
    if (own - part >= 0) own -= part;
    uint32_t colour = 0x20000000u | (uint32_t(channel[0]) << 16) | (uint32_t(channel[1]) << 8) | uint32_t(channel[2]);
    drawCircle(page, x, y, radius, colour, true);

    p.XVEL = p.XVEL - 0.5L * sign((long double)p.XPOS - EXITPOS.X);
    p.YVEL = p.YVEL - 0.5L * sign((long double)p.YPOS - EXITPOS.Y);
    p.XVEL = (long double)p.XVEL / 1.1;
    p.YVEL = (long double)p.YVEL / 1.1;
    p.XVEL = p.XVEL + ((long double)RND() * 6 - 3);
    p.YVEL = p.YVEL + ((long double)RND() * 6 - 3);
    if ((long double)p.XPOS - EXITPOS.X < 32 && (long double)p.YPOS - EXITPOS.Y < 32) p.LIFE = p.LIFE - 1;
}

void drawParticle(Image* page, PIGMENTPARTICLE& p) {
    double x = (long double)p.XPOS - SCROLL.X;
    double y = (long double)p.YPOS - SCROLL.Y;
    auto shade = [&p] { return CINT(8.0L * p.LIFE + 127); };
    switch (p.COLOUR) {
    case 1: drawCircle(page, x, y, p.LIFE, rgbColour(0, shade(), 255), true); return;
    case 2: drawCircle(page, x, y, p.LIFE, rgbColour(shade(), 0, 255), true); return;
    case 3: drawCircle(page, x, y, p.LIFE, rgbColour(255, shade(), 0), true); return;
    case 4: drawCircle(page, x, y, p.LIFE, 0xFFFFFFFFu, true); return;
    case -1: case -2: case -3: case -4:
        blitAdditive(page, x - 32, y - 32, BLOOD_ROWS - 1 - p.COLOUR, CINT(32.0L * p.LIFE));  // 512..515
        return;
    case -5: blitAdditive(page, x - 16, y - 16, SPARK_ROWS, CINT(16.0L * p.LIFE)); return;
    case -6: drawGlint(page, x, y); return;
    case -8:
        drawCircle(page, x, y, p.LIFE, 0xFF808080u, true);
        drawCircle(page, -p.XVEL, -p.YVEL, p.LIFE / 2.0L, 0xFF808080u, true, true);
        drawCircle(page, -p.XVEL, -p.YVEL, p.LIFE / 3.0L, 0xFF808080u, true, true);
        drawCircle(page, -p.XVEL, -p.YVEL, p.LIFE / 4.0L, 0xFF808080u, true, true);
        return;
    case -32: drawFlame(page, p, x, y); return;
    case -42:
        drawCircle(page, x, y, 3, 0xFF808080u, false);
        drawCircle(page, x + 1, y, 3, 0xFF808080u, false);
        drawCircle(page, x + 1, y + 1, 3, 0xFF404040u, false);
        drawCircle(page, x, y + 1, 3, 0xFF404040u, false);
        p.LIFE = p.LIFE - 1;
        return;
    case -72:
        if (SETTING.BGDETAIL > 0) blit(page, x - 80, y - 100, BUBBLETEMP, BlitMode::AlphaBlend, CINT(4.0L * p.LIFE));
        else blit(page, x - 80, y - 100, BUBBLETEMP, BlitMode::Transparent);
        return;
    case -101: case -102: case -103: drawDrain(page, p, x, y); return;
    default:
        if (p.COLOUR >= 1000 && p.COLOUR <= 1999) drawCycled(page, p, 1000, x, y);
        else if (p.COLOUR >= 2000 && p.COLOUR <= 2999) drawCycled(page, p, 2000, x, y);
        return;
    }
}

// The pass changes no particle but the one it handles, so the slots live as it begins, gathered
// first in slot order, are those it handles.
int32_t liveSlots[MAXPARTICLE + 1];

}  // namespace

void BLOODSPURT(int32_t X, int32_t Y, int32_t H) {
    int64_t count = std::llabs(int64_t(H));
    int64_t E = 0;
    for (int32_t J = 0; J <= MAXPARTICLE && E < count; ++J) {
        PIGMENTPARTICLE& p = PARTICLE[J];
        if (p.LIFE > 0) continue;
        int32_t s = E == 0 ? 0 : 1;
        if (H > 0) {
            p.XPOS = (long double)X + (INT(RND() * 64) - 32) * s;
            p.YPOS = (long double)Y + (INT(RND() * 64) - 32) * s;
            p.XVEL = 0;
            p.YVEL = 0;
            p.COLOUR = -(INT(RND() * 4) + 1);
        } else {
            p.XPOS = (long double)X + (INT(RND() * 32) - 16) * s;
            p.YPOS = (long double)Y + (INT(RND() * 32) - 16) * s;
            p.XVEL = (long double)RND() * 4 - 2;
            p.YVEL = (long double)RND() * 4 - 2;
            p.COLOUR = -5;
        }
        p.LIFE = 8;
        p.WEIGHT = 1;
        ++E;
    }
}

void PARTSPURT(int32_t COLOUR) {
    static constexpr int32_t COUNT[5] = {0, 5, 2, 15, 25};
    if (COLOUR < 1 || COLOUR > 4) return;
    long double cx = PLAYER.XPOS + PLAYER.WIDTH / 2.0L;
    long double cy = PLAYER.YPOS + PLAYER.HEIGHT / 2.0L;
    int32_t dir = PLAYERDIR;
    int32_t made = 0;
    for (int32_t J = 0; J <= MAXPARTICLE && made < COUNT[COLOUR]; ++J) {
        PIGMENTPARTICLE& p = PARTICLE[J];
        if (p.LIFE > 0) continue;
        p.COLOUR = COLOUR;
        long double rx = RND(), ry = RND(), rl = RND();  // drawn in the order XVEL, YVEL, LIFE
        switch (COLOUR) {
        case 1:
            p.XPOS = cx + 32 * dir - 16;
            p.YPOS = cy - 16;
            p.XVEL = rx * 2 + 8 * dir - 5;
            p.YVEL = -ry;
            p.LIFE = INT(rl * 4) + 4;
            p.WEIGHT = 1;
            break;
        case 2:
            p.XPOS = cx;
            p.YPOS = (long double)PLAYER.YPOS + PLAYER.HEIGHT;
            p.XVEL = rx * 4 - 2;
            p.YVEL = ry * 4 - 3;
            p.LIFE = INT(rl * 4) + 4;
            p.WEIGHT = 1;
            break;
        case 3:
            p.XPOS = cx + sign(INT(PLAYER.XVEL)) * MOVEMENT * 32 - 8;
            p.YPOS = cy + sign(INT(PLAYER.YVEL)) * 32 - 16;
            p.XVEL = rx * 12 - 6;
            p.YVEL = ry * 12 - 6;
            p.LIFE = INT(rl * 4) + 8;
            p.WEIGHT = 0;
            break;
        case 4:
            p.XPOS = cx;
            p.YPOS = cy;
            p.XVEL = rx * 4 - 2;
            p.YVEL = ry * 4 - 3;
            p.LIFE = INT(rl * 4) + 2;
            p.WEIGHT = 1;
            break;
        }
        ++made;
    }
}

void particlePass() {
    Image* page = workPage();
    ++passes;
    partStoreUsed = 0;
    if (passes == 1)
        for (int32_t which = 0; which < SPRITE_ROWS; ++which) rowsOf(which);
    int32_t live = 0;
    for (int32_t i = 0; i <= MAXPARTICLE; ++i) {
        liveSlots[live] = i;
        live += PARTICLE[i].LIFE > 0;
    }
    for (int32_t k = 0; k < live; ++k) {
        PIGMENTPARTICLE& p = PARTICLE[liveSlots[k]];
        drawParticle(page, p);
        p.XPOS = p.XPOS + p.XVEL;
        p.YPOS = p.YPOS + p.YVEL;
        if (p.COLOUR == 3) {
            if (p.XPOS < PLAYER.XPOS + 8.0L) p.XVEL = p.XVEL + 0.5f;
            else if (p.XPOS > PLAYER.XPOS + 8.0L) p.XVEL = p.XVEL - 0.5f;
            if (p.YPOS < PLAYER.YPOS) p.YVEL = p.YVEL + 0.5f;
            else if (p.YPOS > PLAYER.YPOS) p.YVEL = p.YVEL - 0.5f;
            p.LIFE = (long double)p.LIFE - 0.4;
        } else if (p.COLOUR < 1000 && p.COLOUR != -8) {
            p.LIFE = p.LIFE - 0.25f;
        }
        if (p.WEIGHT != 0) p.YVEL = p.YVEL + 0.125L * p.WEIGHT;
    }
}
