// Effect sprites: the spark, the four blood splats, the glow, the rain, the temple's glyph line, the
// flames and the level banner.
#include <cmath>

#include "compiler.h"

namespace assetc {

namespace {

// Soft radial light on the transparent colour; black-free so it reads the same Additive or Transparent.
Canvas glow(int size, double radius, int R, int G, int B, double power) {
    Canvas c(size, size);
    double cx = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cx) / radius;
            if (d >= 1) continue;
            double v = std::pow(1 - d, power);
            if (v < 0.02) continue;
            c.set(x, y, argb(255, int(R * v), int(G * v), int(B * v)));
        }
    return c;
}

Canvas spark() {
    Canvas c = glow(32, 12, 255, 220, 140, 2.2);
    for (int i = -9; i <= 9; ++i) {
        int v = 255 - std::abs(i) * 22;
        c.set(16 + i, 16, argb(255, v, v, v * 3 / 4));
        c.set(16, 16 + i, argb(255, v, v, v * 3 / 4));
    }
    return c;
}

Canvas splat(int variant) {
    Rng rng(1000 + variant);
    Canvas c(64, 64);
    auto blob = [&c](double cx, double cy, double r, double shadeV) {
        for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
            for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d > r) continue;
                double v = shadeV * (0.75 + 0.25 * (1 - d / r));
                c.set(x, y, argb(255, int(230 * v), int(40 * v), int(50 * v)));
            }
    };
    blob(32, 32, 9 + variant, 1.0);
    for (int i = 0; i < 9 + variant * 2; ++i) {
        double ang = rng.real() * 2 * M_PI, dist = 8 + rng.real() * 18;
        double r = 1.5 + rng.real() * 3.5 * (1 - dist / 30);
        blob(32 + std::cos(ang) * dist, 32 + std::sin(ang) * dist, r, 0.7 + rng.real() * 0.3);
    }
    return c;
}

// A flame tongue: size 0 (ember) to 3 (full), in one of two shapes.
Canvas flame(int size, int shape) {
    Canvas c(32, 32);
    double h = 8 + size * 5, w = 3 + size * 1.6;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double fy = (26 - (y + 0.5)) / h;  // 0 at the base, 1 at the tip
            if (fy < -0.25 || fy > 1) continue;
            double sway = (shape ? 1.5 : -1.5) * fy * fy * (size + 1) / 2;
            double half = w * (fy < 0 ? std::sqrt(1 - fy * fy * 16) : (1 - fy) * (1 + 0.3 * std::sin(fy * 6 + shape)));
            double dx = std::abs(x + 0.5 - 16 - sway);
            if (dx > half) continue;
            double heat = (1 - dx / (half + 0.01)) * (1 - fy * 0.8);
            int R = 255, G = int(60 + 190 * heat), B = int(200 * std::max(0.0, heat - 0.6));
            c.set(x, y, argb(255, R, G, B));
        }
    return c;
}

// Falling rain, frame `frame` of 4: thin streaks on the transparent colour, the brightest pixel at
// the foot of each. Every frame moves the drops a quarter of the cell down, wrapping round, so the
// four frames loop and the cell tiles both ways over a block of any size.
Canvas rain(int frame) {
    Canvas c(32, 32);
    Rng rng(31);
    for (int d = 0; d < 5; ++d) {
        const int x = d * 6 + rng.range(1, 4), top = rng.range(0, 31), length = rng.range(4, 7);
        for (int k = 0; k < length; ++k) {
            const int v = k == length - 1 ? 215 : 110 + 14 * k;
            c.set(x, (top + frame * 8 + k) % 32, argb(255, v * 3 / 4, v * 5 / 6, v));
        }
    }
    return c;
}

// An old glyph line, the mark that holds creatures back: a carved rune every eight pixels down the
// middle of the cell, dots between them, on the transparent colour; tiles down a barrier of any height.
Canvas glyphLine() {
    static const char* const RUNES[4] = {"xxxx..xx.x..xxx", "x.xxxxx.x.x..x.", ".x.x.xxxxx.xx.x", "xx.x.xxx.x.xxx."};
    Canvas c(32, 32);
    const uint32_t carved = argb(255, 96, 176, 158), shade = argb(255, 46, 92, 84);
    for (int r = 0; r < 4; ++r) {
        const char* rune = RUNES[r];  // three columns, five rows
        for (int i = 0; rune[i] != '\0'; ++i)
            if (rune[i] == 'x') {
                const int x = 14 + i % 3, y = r * 8 + 1 + i / 3;
                c.set(x, y, carved);
                if (c.get(x + 1, y) == CLEAR) c.set(x + 1, y, shade);
            }
        c.set(15, r * 8 + 7, shade);
    }
    return c;
}

Canvas banner(const ArtLibrary& a) {
    Painter P{a};
    Canvas c(64, 64);
    // A hanging banner of cloth on a rod; the goal colour fills its window (9..54, 10..59).
    c.fillRect(0, 2, 64, 4, P('n'));
    c.line(0, 2, 63, 2, P('t'));
    c.rect(0, 1, 64, 6, P('b'));
    c.disc(2, 4, 3, P('y'));
    c.disc(61, 4, 3, P('y'));
    for (int y = 6; y < 64; ++y) {
        int inset = y > 56 ? (y - 56) : 0;
        for (int x = 4 + inset / 2; x < 60 - inset / 2; ++x) {
            bool border = x < 8 || x > 55 || y < 9 || y > 60 - inset;
            if (y > 60 && x > 20 && x < 44) continue;  // notch at the bottom
            c.set(x, y, border ? ((x + y) % 4 == 0 ? P('Y') : P('y')) : P('K'));
        }
    }
    c.outline(P('k'));
    for (int y = 12; y < 58; y += 8) c.line(12, y, 51, y, P('d'));
    return c;
}

}  // namespace

void buildEffects(Context& ctx) {
    SpriteSet& s = ctx.cells;
    s.group = "Effects (fixed roles)";
    s.putAt(false, 254, spark(), 0, 0, "spark (bolt bends, sparks of blood spurts and fountains), drawn Additive");
    for (int v = 0; v < 4; ++v)
        s.putAt(false, 512 + v, splat(v), 0, 0, "blood splat " + std::to_string(v + 1) + " (64x64), drawn Additive");
    s.putAt(false, 638, banner(ctx.art), 0, 0, "level banner (64x64): the goal colour fills x 9..54, y 10..59");
    s.putAt(false, 639, glow(64, 32, 255, 250, 235, 1.6), 0, 0,
            "glow (64x64): invincibility, flames, pulsing glow blocks; drawn Additive");
    s.group = "Rain";
    for (int frame = 0; frame < 4; ++frame)
        s.putAt(false, 292 + frame, rain(frame), 0, 0,
                "rain, frame " + std::to_string(frame + 1) +
                    " of 292..295: falling streaks on the transparent colour; tiles both ways, so one plain "
                    "block of any size carries it");
    s.group = "Temple glyph line";
    s.putAt(false, 296, glyphLine(), 0, 0,
            "glyph line: a carved rune every eight pixels down the middle on the transparent colour; tiles "
            "down the creature barriers of level ten");
    s.group = "Flames (fixed roles)";
    for (int shape = 0; shape < 2; ++shape)
        for (int size = 0; size < 4; ++size)
            s.putAt(true, 244 + shape * 4 + size, flame(size, shape), 0, 0,
                    "flame, shape " + std::to_string(shape + 1) + ", size " + std::to_string(size + 1) +
                        " of 4 (ember to full)");
}

}  // namespace assetc
