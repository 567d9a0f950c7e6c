// The level backgrounds: for each theme a far picture (640x480, 24-bit) and a near picture (1280x480, 32-bit with
// alpha). Both repeat seamlessly sideways, since the game scrolls them in a loop.
#include <algorithm>
#include <cmath>

#include "compiler.h"

namespace assetc {

namespace {

// Height of a ridge line at x, repeating every `period` pixels.
double ridge(int x, int period, double scale, uint32_t seed, int octaves = 4) {
    // A whole number of noise cells has to fit the period, or the line would jump where the
    // picture repeats. With period 1280 and scale 300, 4.27 becomes 4 cells of 320 pixels.
    int cells = std::max(1, int(std::lround(period / scale)));
    // Only x moves through the noise; y stays fixed at 0.5. The result lies between 0 and 1.
    return fbm(x * cells / double(period), 0.5, seed, octaves, cells);
}

void verticalGradient(Canvas& c, const std::vector<std::pair<double, uint32_t>>& stops) {
    for (int y = 0; y < c.h; ++y) {
        // Dividing by h - 1 puts the last row exactly at 1, so the canvas needs at least two rows.
        double t = y / double(c.h - 1);
        uint32_t col = stops.back().second;
        for (size_t i = 0; i + 1 < stops.size(); ++i)
            if (t >= stops[i].first && t <= stops[i + 1].first) {
                // Stops must rise strictly, since their distance is the divisor. Row 240 of 480
                // has t = 0.501; between stops at 0 and 0.55 that is 0.91 of the way.
                col = mix(stops[i].second, stops[i + 1].second, (t - stops[i].first) / (stops[i + 1].first - stops[i].first));
                break;
            }
        for (int x = 0; x < c.w; ++x) c.set(x, y, col);
    }
}

// A silhouette band: everything below the ridge line gets the colour (with alpha for near pictures).
void band(Canvas& c, int base, double amp, double scale, uint32_t seed, uint32_t colour, uint32_t rim = 0) {
    for (int x = 0; x < c.w; ++x) {
        // Noise lifts the line by up to amp: base 330 with amp 110 gives tops from 220 to 330.
        // Using the canvas width as the period lets the band join itself at the sides.
        int top = int(base - amp * ridge(x, c.w, scale, seed));
        for (int y = std::max(0, top); y < c.h; ++y) c.set(x, y, colour);
        // A rim of 0 means none. The rim is drawn after the fill because it replaces the band's
        // top pixel.
        if (rim && top >= 0 && top < c.h) c.set(x, top, rim);
    }
}

// Soft clouds or mist: blends a colour over the picture where repeating noise is dense.
void haze(Canvas& c, int y0, int y1, double scale, uint32_t seed, uint32_t colour, double strength, bool keepAlpha) {
    // Whole cells across the width again, so the haze also repeats sideways.
    int cells = std::max(1, int(std::lround(c.w / scale)));
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < c.w; ++x) {
            double n = fbm(x * cells / double(c.w), y / scale, seed, 4, cells);
            // The sine is 0 at y0 and falls back towards 0 at y1, so the haze has no hard upper or
            // lower edge. y1 must be greater than y0.
            double fade = std::sin(M_PI * (y - y0) / double(y1 - y0));
            // Noise up to 0.5 leaves the picture alone. Above that the blend grows: 0.7 gives 0.6,
            // which a strength of 0.9 turns into 0.54 halfway down.
            double t = std::clamp((n - 0.5) * 3.0, 0.0, 1.0) * strength * fade;
            if (t <= 0) continue;
            uint32_t d = c.get(x, y);
            if (keepAlpha) {
                int alpha = chA(d);
                uint32_t m = mix(d | 0xFF000000u, colour, t);
                // The pixel keeps the larger of its own alpha and the haze's. Solid ground stays
                // solid, while a clear pixel at t = 0.2 becomes 51, a thin mist.
                int na = std::max(alpha, int(t * 255));
                c.set(x, y, (m & 0xFFFFFF) | uint32_t(na) << 24);
            } else {
                c.set(x, y, mix(d, colour, t));
            }
        }
}

void stars(Canvas& c, int count, int maxY, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The three draws follow one another in this order; swapping them would move every star.
        int x = rng.range(0, c.w - 1), y = rng.range(0, maxY), b = rng.range(80, 230);
        c.set(x, y, mix(c.get(x, y), argb(255, b, b, b), 0.8));
    }
}

// Trees with round crowns standing on a ridge (near meadow).
void trees(Canvas& c, const ArtLibrary& a, int base, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < 14; ++i) {
        int x = rng.range(0, c.w - 1), h = rng.range(60, 130), r = rng.range(22, 40);
        // Repeats the ridge of the first band in meadowNear: the same seed and base, with 60 and
        // 300 as its height and scale. Change one without the other and the trees float or sink.
        int ground = int(base - 60 * ridge(x, c.w, 300, seed));
        // Columns past either side wrap to the other, so a tree on the edge is whole when the
        // picture repeats. The trunk reaches a few pixels below the ridge line.
        for (int dx = -3; dx <= 3; ++dx)
            for (int y = ground - h; y < ground + 5; ++y) c.set((x + dx + c.w) % c.w, y, a.colour('b'));
        for (int y = -r; y <= r; ++y)
            for (int dx = -r - 6; dx <= r + 6; ++dx) {
                // Dividing dx by 1.15 makes the crown wider than it is tall.
                double d = std::hypot(dx / 1.15, y);
                double n = fbm((x + dx) / 9.0, (ground - h + y) / 9.0, seed + 3, 3);
                // Noise moves the edge between 0.75 and 1.2 times the radius, which gives a ragged
                // outline: 30 to 48 pixels for r = 40.
                if (d > r * (0.75 + 0.45 * n)) continue;
                // The lightest colour goes only to the upper left, as if lit from there; noise
                // picks between the other two.
                uint32_t col = (y < -r / 3 && dx < 0 && n > 0.45) ? a.colour('3') : n > 0.55 ? a.colour('2') : a.colour('1');
                c.set((x + dx + c.w) % c.w, ground - h + y, col);
            }
    }
}

Canvas meadowFar() {
    Canvas c(640, 480);
    verticalGradient(c, {{0, rgb(0x4A7CC8)}, {0.55, rgb(0x9CD4F4)}, {0.8, rgb(0xD8ECF0)}, {1, rgb(0xC8E4C0)}});
    c.disc(470, 90, 26, rgb(0xFFF4C8));
    // The smaller, brighter disc leaves a pale ring of the first around it.
    c.disc(470, 90, 22, rgb(0xFFFCE8));
    haze(c, 40, 220, 90, 3, rgb(0xFFFFFF), 0.9, false);
    // Ridges are painted from far to near, each lower than the last and covering what is behind
    // it.
    band(c, 330, 110, 160, 5, rgb(0x8EB4D8));
    band(c, 370, 80, 110, 6, rgb(0x6E9CB8));
    band(c, 410, 60, 80, 7, rgb(0x5A8A7A), rgb(0x6E9E8A));
    return c;
}

Canvas meadowNear(const ArtLibrary& a) {
    // Starts fully clear, so the far picture can show wherever nothing is painted.
    Canvas c(1280, 480, 0x00000000);
    band(c, 420, 60, 300, 11, a.colour('2') | 0xFF000000u, a.colour('3'));
    trees(c, a, 420, 11);
    // Painted after the trees, so this nearer ridge covers whatever of them reaches down to it.
    band(c, 470, 40, 140, 12, a.colour('1'), a.colour('2'));
    haze(c, 380, 480, 60, 13, rgb(0xD8ECF0), 0.35, true);
    return c;
}

Canvas caveFar(const ArtLibrary& a) {
    Canvas c(640, 480);
    verticalGradient(c, {{0, rgb(0x0C0A18)}, {0.5, rgb(0x1E1A36)}, {1, rgb(0x141026)}});
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // 16 cells of 40 pixels make exactly 640, the picture's width, so the rock pattern
            // closes at the sides.
            double n = fbm(x / 40.0, y / 40.0, 21, 4, 16);
            if (n > 0.6) c.set(x, y, mix(c.get(x, y), rgb(0x2E2A4C), (n - 0.6) * 3));
        }
    Rng rng(22);
    for (int i = 0; i < 18; ++i) {
        int x = rng.range(0, 639), y = rng.range(120, 420);
        // Each smaller disc starts from the centre colour the previous one left, so the tint
        // builds up inwards. Ten steps of 4% come to about a third of the glow colour in the
        // middle.
        for (int r = 10; r > 0; --r) c.disc(x, y, r, mix(c.get(x, y), rgb(0x2CB0B8), 0.04));
        c.set(x, y, a.colour('q'));
    }
    band(c, 470, 70, 90, 24, rgb(0x1A1630), rgb(0x2A2648));
    return c;
}

Canvas caveNear(const ArtLibrary& a) {
    Canvas c(1280, 480, 0x00000000);
    // Stalactites hanging from the top: a ragged ceiling with long spikes.
    Rng rng(31);
    std::vector<std::tuple<int, int, int>> spikes;
    // Each entry holds position, half width and length. A braced list is evaluated from left to
    // right, so the draws keep this order.
    for (int k = 0; k < 26; ++k) spikes.push_back({rng.range(0, 1279), rng.range(8, 26), rng.range(40, 170)});
    for (int x = 0; x < 1280; ++x) {
        double len = 24 + 30 * ridge(x, 1280, 50, 31);
        for (auto [sx, w, h] : spikes) {
            // Takes the shorter way round the 1280-pixel loop, so a spike near one edge continues
            // at the other.
            int dx = std::min(std::abs(x - sx), 1280 - std::abs(x - sx));
            // A spike tapers in a straight line: length 100 and half width 20 give 50 at a
            // distance of 10. The longest of the ceiling and all spikes wins.
            len = std::max(len, h * (1.0 - double(dx) / w));
        }
        for (int y = 0; y < int(len); ++y) c.set(x, y, a.colour('K'));
        c.set(x, int(len), a.colour('d'));
    }
    // Tops range from 410 to 500, so the floor has gaps where the line falls below the picture.
    band(c, 500, 90, 120, 32, a.colour('K'), a.colour('d'));
    haze(c, 260, 470, 70, 33, rgb(0x3C6C8C), 0.45, true);
    return c;
}

Canvas factoryFar() {
    Canvas c(640, 480);
    verticalGradient(c, {{0, rgb(0x2A1838)}, {0.45, rgb(0x8A3A4C)}, {0.75, rgb(0xE08A4C)}, {1, rgb(0xF4C27C)}});
    haze(c, 60, 260, 70, 41, rgb(0x5A3A5E), 0.7, false);
    Rng rng(42);
    for (int i = 0; i < 12; ++i) {
        int x = rng.range(0, 639), w = rng.range(30, 80), h = rng.range(80, 200);
        // Walls past the right edge continue at the left, which keeps a building whole across the
        // repeat.
        for (int y = 480 - h; y < 480; ++y)
            for (int dx = 0; dx < w; ++dx) c.set((x + dx) % 640, y, rgb(0x3A2440));
        // Every third building gets a chimney, 10 wide and 70 high, starting at the middle of its
        // roof.
        if (i % 3 == 0)
            for (int y = 480 - h - 70; y < 480 - h; ++y)
                for (int dx = 0; dx < 10; ++dx) c.set((x + w / 2 + dx) % 640, y, rgb(0x3A2440));
        for (int k = 0; k < 6; ++k) c.set((x + 6 + k * 9) % 640, 480 - h + 12, rgb(0xF4C23C));
    }
    return c;
}

Canvas factoryNear() {
    Canvas c(1280, 480, 0x00000000);
    uint32_t steel = rgb(0x24203A), lit = rgb(0x3A3658);
    // A truss girder across the top and pillars with cross bracing.
    for (int x = 0; x < 1280; ++x) {
        for (int y = 40; y < 48; ++y) c.set(x, y, steel);
        for (int y = 88; y < 96; ++y) c.set(x, y, steel);
        c.set(x, 40, lit);
        // k counts 0 to 47 within a panel and k * 40 / 48 runs 0 to 39, so one brace falls and the
        // other rises through the 40 rows between the beams.
        int k = x % 48;
        for (int t = 0; t < 6; ++t) {
            c.set(x, 48 + k * 40 / 48 + t - 2, steel);
            c.set(x, 88 - k * 40 / 48 + t - 4, steel);
        }
    }
    for (int p = 0; p < 5; ++p) {
        // Five pillars 256 apart fill 1280 exactly, so their spacing carries on over the repeat.
        int x0 = p * 256 + 90;
        for (int y = 96; y < 480; ++y)
            for (int dx = 0; dx < 18; ++dx) c.set(x0 + dx, y, dx == 0 ? lit : steel);
        for (int y = 120; y < 480; y += 60)
            for (int t = 0; t < 60; ++t) {
                // Each cross spans 98 pixels over 60 rows, about 40 to either side of the 18-pixel
                // pillar. The last starts at 420 and ends on row 479.
                c.set(x0 - 40 + t * 98 / 60, y + t, steel);
                c.set(x0 + 58 - t * 98 / 60, y + t, steel);
            }
    }
    haze(c, 300, 480, 80, 43, rgb(0xE08A4C), 0.3, true);
    return c;
}

Canvas ruinsFar() {
    Canvas c(640, 480);
    verticalGradient(c, {{0, rgb(0x10243C)}, {0.5, rgb(0x2C5A6A)}, {0.85, rgb(0x7CA89A)}, {1, rgb(0x9CC4A8)}});
    stars(c, 120, 200, 51);
    c.disc(150, 110, 30, rgb(0xE8F0E0));
    // A disc close to the sky colour at that height, moved right and up, covers most of the moon
    // and leaves a crescent.
    c.disc(160, 104, 27, mix(rgb(0x10243C), rgb(0x2C5A6A), 0.4));
    band(c, 400, 90, 130, 52, rgb(0x27485A));
    // A far temple on the hills.
    for (int k = 0; k < 6; ++k)
        for (int y = 300; y < 380; ++y) c.fillRect(380 + k * 18, y, 8, 1, rgb(0x1E3A4A));
    c.fillRect(372, 292, 112, 8, rgb(0x1E3A4A));
    for (int y = 0; y < 24; ++y) c.fillRect(372 + y * 2, 268 + y, 112 - y * 4, 1, rgb(0x1E3A4A));
    band(c, 440, 50, 90, 53, rgb(0x1E3A44), rgb(0x2C5260));
    return c;
}

Canvas ruinsNear(const ArtLibrary& a) {
    Canvas c(1280, 480, 0x00000000);
    uint32_t stone = rgb(0x3A3658), lit = rgb(0x5C5A78);
    for (int arch = 0; arch < 4; ++arch) {
        // Four arches 320 apart fill the 1280 pixels.
        int x0 = arch * 320 + 40, w = 200;
        bool broken = arch % 2 == 1;
        for (int side = 0; side < 2; ++side) {
            int px = x0 + side * (w - 36);
            // On odd arches the right pillar starts 100 pixels lower, and the top is left out
            // below.
            int top = broken && side ? 260 : 160;
            for (int y = top; y < 480; ++y)
                for (int dx = 0; dx < 36; ++dx) c.set(px + dx, y, dx < 4 ? lit : stone);
        }
        if (!broken)
            for (int dx = 0; dx < w; ++dx) {
                double t = (dx - w / 2.0) / (w / 2.0);
                // Half an ellipse: the underside is at 200 at the ends, where t is -1 or nearly 1,
                // and rises to 140 in the middle.
                int inner = int(200 - 60 * std::sqrt(std::max(0.0, 1 - t * t)));
                for (int y = 120; y < inner; ++y) c.set(x0 + dx, y, stone);
                c.set(x0 + dx, 120, lit);
            }
        for (int v = 0; v < 6; ++v) {
            int vx = x0 + 10 + v * 33;
            // Six strands, 70 to 115 pixels long, sway up to 3 pixels sideways; adding v shifts
            // the wave so that they differ.
            for (int y = 0; y < 70 + v * 9; ++y)
                c.set(vx + int(3 * std::sin(y / 9.0 + v)), (broken ? 260 : 124) + y, a.colour('2'));
        }
    }
    band(c, 478, 30, 100, 61, rgb(0x1E2A2A), rgb(0x2E3C36));
    haze(c, 330, 480, 70, 62, rgb(0x9CC4A8), 0.3, true);
    return c;
}

}  // namespace

void writeBackgrounds(Context& ctx) {
    // Every picture uses its own fixed seeds and shares no generator, so the order of the calls
    // below does not affect the pixels.
    const ArtLibrary& a = ctx.art;
    writePicture(ctx, "meadowfar", meadowFar(), false);
    writePicture(ctx, "meadownear", meadowNear(a), true);
    writePicture(ctx, "cavefar", caveFar(a), false);
    writePicture(ctx, "cavenear", caveNear(a), true);
    writePicture(ctx, "factoryfar", factoryFar(), false);
    writePicture(ctx, "factorynear", factoryNear(), true);
    writePicture(ctx, "ruinsfar", ruinsFar(), false);
    writePicture(ctx, "ruinsnear", ruinsNear(a), true);
}

}  // namespace assetc
