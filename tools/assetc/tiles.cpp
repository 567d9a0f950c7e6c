// The level tile sets: four themes of ground, walls, platforms, bricks and decorations, drawn by code.
#include <cmath>

#include "compiler.h"

namespace assetc {

namespace {

// The order matters: buildTheme adds the value to 288 for the background cell, so Meadow goes to
// 288 and Ruins to 291.
enum Style { Meadow, Cave, Factory, Ruins };

// Filled by position in buildTiles, so a new or moved field has to be matched in each row of the
// table there.
struct Theme {
    Style style;
    std::string name;
    int base;  // first cell of the theme's 32
    uint32_t seed;
    // Ramps picked from by a brightness value and also read by index: material uses fill[4] and
    // top[3], terrain uses top[3]. A theme therefore needs five fill colours and four top colours.
    std::vector<uint32_t> fill, top;
    uint32_t outline, light, dark;
};

// The inner material of a theme at a pixel; the same at every tile, so neighbouring tiles join without seams.
uint32_t material(const Theme& t, int x, int y, int variant) {
    // 32 pixels at x / 8.0 span 4 noise units, the same 4 that is passed last; change the scale
    // and that number together. The variant shifts the seed, so variants differ in grain even
    // where no case below treats them specially.
    double n = fbm(x / 8.0, y / 8.0, t.seed + variant * 17, 3, 4);
    switch (t.style) {
    case Meadow: {
        double v = 0.2 + 0.6 * n;
        if (variant == 1) {  // pebbles
            // Centre column, centre row and radius. With the dark ring one pixel wider, the
            // pebbles still stay within 2..30 in both directions, so none is cut at a tile edge
            // and the seams stay hidden.
            static const int pebbles[4][3] = {{6, 7, 3}, {21, 12, 2}, {12, 24, 3}, {27, 27, 2}};
            for (auto& p : pebbles) {
                int dx = x - p[0], dy = y - p[1];
                // The half towards the upper left is lit. For the first pebble, pixel (4, 6) has
                // dx -2 and dy -1: 5 is within 9 and the sum is negative, giving fill[4]. Pixel
                // (6, 11) gives 16, past 9 but within the ring, so it gets fill[0].
                if (dx * dx + dy * dy <= p[2] * p[2]) return dx + dy < 0 ? t.fill[4] : t.fill[3];
                if (dx * dx + dy * dy <= (p[2] + 1) * (p[2] + 1)) return t.fill[0];
            }
        }
        return rampPick(t.fill, v, x, y);
    }
    case Cave: {
        // Small where the noise crosses 0.5, which happens along thin winding lines; darkening
        // those pixels by 0.3 draws veins in the rock.
        double ridge = std::abs(fbm(x / 10.0, y / 10.0, t.seed + 5 + variant, 2, 3) - 0.5);
        double v = 0.25 + 0.55 * n - (ridge < 0.04 ? 0.3 : 0);
        if (variant == 1 && valueNoise(x / 4.0, y / 4.0, t.seed + 3, 8) > 0.8) return t.top[3];  // crystal specks
        return rampPick(t.fill, v, x, y);
    }
    case Factory: {
        int px = x % 16, py = y % 16;
        double v = 0.45 + 0.15 * (n - 0.5);
        // Four 16x16 plates per tile, with a dark seam, a light edge next to it and a dim far
        // edge. The seam is tested first and so wins where it meets the other two; rivets and
        // vents follow and overwrite these values.
        if (px == 0 || py == 0) v = 0.05;
        else if (px == 1 || py == 1) v = 0.85;
        else if (px == 15 || py == 15) v = 0.25;
        if ((px == 3 || px == 12) && (py == 3 || py == 12)) v = 0.95;
        if (variant == 1 && py >= 5 && py <= 10 && px >= 4 && px <= 11 && (py % 2 == 1)) v = 0.05;  // vent
        // Diagonal scratches every 8 pixels. As 8 divides 32 they run on into the next tile, and
        // the px and py tests keep the seam and its light edge whole.
        if (variant == 2 && (x + y) % 8 == 0 && px > 1 && py > 1) v = 0.3;
        return rampPick(t.fill, v, x, y);
    }
    case Ruins: {
        // Two rows of 16x16 stones, the second shifted by half a stone: its upright joints are at
        // x 7 and 23, those of the first at 15 and 31. Two rows per tile keep the alternation
        // going between stacked tiles.
        int row = y / 16, bx = (x + (row % 2) * 8) % 16, by = y % 16;
        double v = 0.35 + 0.45 * n;
        if (by == 15 || bx == 15) v = 0.02;
        else if (by == 0 || bx == 0) v = std::min(1.0, v + 0.3);
        if (variant == 1 && valueNoise(x / 6.0, y / 6.0, t.seed + 8, 0) > 0.7) return t.top[1];  // moss patches
        return rampPick(t.fill, v, x, y);
    }
    }
    // Reached only when t.style holds none of the four values, as each case returns.
    return CLEAR;
}

// A ground or wall tile: the material with the exposed sides (top, left, right, bottom) finished.
Canvas terrain(const Theme& t, bool top, bool left, bool right, bool bottom, int variant = 0) {
    Canvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) c.set(x, y, material(t, x, y, variant));
    // Sides come first, then bottom, then top, and a later step overwrites the corner pixels of an
    // earlier one. Left is lit and right and bottom are dark, so the light comes from the upper
    // left.
    for (int y = 0; y < 32; ++y) {
        if (left) { c.set(0, y, t.outline); c.set(1, y, t.light); }
        if (right) { c.set(31, y, t.outline); c.set(30, y, t.dark); }
    }
    if (bottom)
        for (int x = 0; x < 32; ++x) {
            c.set(x, 31, t.outline);
            c.set(x, 30, t.dark);
            if ((x * 7) % 5 == 0) c.set(x, 29, t.dark);
        }
    if (top) {
        for (int x = 0; x < 32; ++x) {
            switch (t.style) {
            case Meadow: {
                // Both noises read along x at a fixed second coordinate, giving one grass depth, 5
                // or more, and one blade length per column. The last arguments match the width
                // again: 32 / 3 is about 11 and 32 * 0.9 about 29.
                int depth = 5 + int(3 * valueNoise(x / 3.0, 0, t.seed + 1, 11));
                int blade = int(3 * valueNoise(x * 0.9, 5, t.seed + 2, 29));
                for (int y = 0; y < depth + 3; ++y) {
                    // Clears the pixels above a blade's tip: a blade of 0 clears rows 0..2, a
                    // blade of 2 just row 0. The tile's upper edge is therefore see-through
                    // between the tips.
                    if (y < 3 - blade) { c.set(x, y, CLEAR); continue; }
                    if (y < depth) c.set(x, y, y < 4 ? t.top[3] : rampPick(t.top, 0.9 - y * 0.1, x, y));
                    else if (y == depth) c.set(x, y, t.top[0]);
                }
                break;
            }
            case Cave:
                c.set(x, 0, t.outline);
                c.set(x, 1, t.top[2]);
                c.set(x, 2, (x % 5 == 0) ? t.top[3] : t.top[1]);
                c.set(x, 3, t.top[0]);
                break;
            case Factory:
                c.set(x, 0, t.outline);
                c.set(x, 1, t.light);
                // Diagonal stripes 4 pixels wide: in row 2, x 0 and 1 get top[0] and x 2..5 get
                // top[2]. A pair of stripes is 8 wide, so they continue across tiles.
                for (int y = 2; y < 6; ++y) c.set(x, y, ((x + y) / 4) % 2 ? t.top[2] : t.top[0]);
                c.set(x, 6, t.outline);
                break;
            case Ruins: {
                c.set(x, 0, t.outline);
                int depth = 2 + int(3 * valueNoise(x / 4.0, 0, t.seed + 4, 8));
                for (int y = 1; y <= depth; ++y) c.set(x, y, rampPick(t.top, 0.8 - y * 0.15, x, y));
                break;
            }
            }
        }
        // Rounded outer corners.
        for (int k = 0; k < 3; ++k) {
            if (left) { c.set(0, k, CLEAR); if (k < 2) c.set(1, k, CLEAR); }
            if (right) { c.set(31, k, CLEAR); if (k < 2) c.set(30, k, CLEAR); }
        }
        // The rounding comes after the top finish, which would otherwise paint the corner again.
        // With this pixel the cleared steps are 3, 2 and 1 pixels long in rows 0, 1 and 2. Meadow
        // is left out, its upper rows being already ragged.
        if (t.style != Meadow) {
            if (left) c.set(2, 0, CLEAR);
            if (right) c.set(29, 0, CLEAR);
        }
    }
    return c;
}

// A platform (rows 0..11) for a block of solidity 2: end 0 left, 1 middle, 2 right.
Canvas platform(const Theme& t, const Painter& P, int end) {
    Canvas c(32, 32);
    switch (t.style) {
    case Meadow:
        for (int x = 0; x < 32; ++x) {
            c.set(x, 1, P('k'));
            for (int y = 2; y < 9; ++y) c.set(x, y, y == 2 ? P('T') : y < 5 ? P('t') : y < 8 ? P('N') : P('n'));
            c.set(x, 9, P('k'));
            // Plank joints at x 15 and 31, painted over the shading, so the planks stay 16 wide
            // across platform pieces.
            if (x % 16 == 15) for (int y = 2; y < 9; ++y) c.set(x, y, P('b'));
        }
        break;
    case Cave:
        for (int x = 0; x < 32; ++x) {
            c.set(x, 0, P('k'));
            for (int y = 1; y < 7; ++y) c.set(x, y, y == 1 ? P('t') : y < 5 ? P('N') : P('n'));
            c.set(x, 7, P('k'));
        }
        for (int x : {4, 27}) for (int y = 7; y < 12; ++y) c.set(x, y, P('b'));
        c.set(4, 3, P('G'));
        c.set(27, 3, P('G'));
        break;
    case Factory:
        for (int x = 0; x < 32; ++x) {
            c.set(x, 0, P('k'));
            c.set(x, 1, P('G'));
            for (int y = 2; y < 7; ++y) c.set(x, y, (x % 4 == 1 && y > 2 && y < 6) ? P('k') : P('g'));
            c.set(x, 7, P('D'));
            c.set(x, 8, P('k'));
        }
        break;
    case Ruins:
        for (int x = 0; x < 32; ++x) {
            c.set(x, 0, P('k'));
            // Takes the stone from rows 2..10 of the material, which misses the light first row
            // and the joint at row 15, so the slab shows upright joints alone. Row 1 is then
            // replaced by the lit edge.
            for (int y = 1; y < 10; ++y) c.set(x, y, material(t, x, y + 1, 0));
            c.set(x, 1, t.top[2]);
            c.set(x, 10, P('k'));
        }
        break;
    }
    // An end piece: its outer column outlined, the top corner rounded off.
    if (end != 1) {
        // Middle pieces skip this and stay open on both sides, so that any number can be joined.
        // The isClear test keeps the outline to rows the style has painted; without it, empty rows
        // up to 11 would get a dark column.
        int edge = end == 0 ? 0 : 31, inner = end == 0 ? 1 : 30;
        for (int y = 0; y < 12; ++y)
            if (!isClear(c.get(edge, y))) c.set(edge, y, P('k'));
        c.set(edge, 0, CLEAR);
        c.set(edge, 1, CLEAR);
        c.set(inner, 0, CLEAR);
    }
    return c;
}

Canvas bricks(const Theme& t, const Painter& P, int variant) {
    Canvas c(32, 32);
    std::vector<uint32_t> ramp;
    uint32_t mortar;
    switch (t.style) {
    case Meadow: ramp = P.ramp("dDgG"); mortar = P('K'); break;
    case Cave: ramp = P.ramp("bnNt"); mortar = P('k'); break;
    case Factory: ramp = P.ramp("rReE"); mortar = P('K'); break;
    // Serves Ruins. Being the default, it also makes sure that mortar is set on every path.
    default: ramp = P.ramp("NtTw"); mortar = P('n'); break;
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int row = y / 8, bx = (x + (row % 2) * 8) % 16, by = y % 8;
            double n = fbm(x / 6.0, y / 6.0, t.seed + 40 + variant, 2, 5) * 0.5 + 0.25;
            // The brick's index along the row adds 0, 0.08 or 0.16, so neighbouring bricks differ
            // slightly. In shifted rows the index goes from 0 at x 0..7 to 2 at x 24..31.
            double v = n + ((row * 3 + (x + (row % 2) * 8) / 16) % 3) * 0.08;
            if (by == 0) v += 0.25;
            if (bx == 0) v += 0.15;
            uint32_t col = (by == 7 || bx == 15) ? mortar : rampPick(ramp, v, x, y);
            // Weathering replaces brick and upright joints alike, but by != 7 spares the level
            // joints, so the courses stay readable.
            if (variant == 1 && fbm(x / 5.0, y / 5.0, t.seed + 70, 2, 6) > 0.6 && by != 7) col = P(t.style == Factory ? 'k' : '3');
            c.set(x, y, col);
        }
    return c;
}

Canvas cracked(const Theme& t) {
    Canvas c = terrain(t, false, false, false, false, 0);
    // The fixed seed gives the same cracks on each build. The draws are taken in sequence, so
    // adding or moving one changes the cracks that follow.
    Rng rng(t.seed + 500);
    for (int k = 0; k < 3; ++k) {
        int x = rng.range(4, 27), y = rng.range(2, 8);
        // Seven joined segments, each going down 2 to 5 rows and up to 4 columns aside. A crack is
        // thus at least 14 rows long, and its end may lie past the tile: 8 + 7 * 5 = 43 at most.
        for (int s = 0; s < 7; ++s) {
            int nx = x + rng.range(-4, 4), ny = y + rng.range(2, 5);
            c.line(x, y, nx, ny, t.outline);
            x = nx;
            y = ny;
        }
    }
    return c;
}

// Eight decorations per theme, mostly standing on the cell's bottom edge.
void decorations(Context& ctx, const Theme& t, const Painter& P) {
    SpriteSet& s = ctx.cells;
    // The decorations take the last 8 of the theme's 32 cells. Some are read back by number in
    // buildTiles: meadow 6 and 7 are cells 158 and 159, cave 0 is 184, factory 7 is 223 and ruins
    // 7 is 287. Those must keep their places.
    int b = t.base + 24;
    auto put = [&](int k, const Canvas& c, const std::string& what) { s.putAt(false, b + k, c, 0, 0, t.name + " " + what); };
    switch (t.style) {
    case Meadow: {
        for (int k = 0; k < 2; ++k) {
            Canvas c(32, 32);
            c.line(16, 31, 16, 18, P('2'));
            c.line(17, 31, 17, 18, P('3'));
            c.ellipse(12, 26, 4, 1.5, P('4'));
            c.ellipse(21, 24, 4, 1.5, P('3'));
            uint32_t petal = k ? P('I') : P('e'), petal2 = k ? P('j') : P('E');
            // Five petals, 72 degrees apart. Each gets a small second disc half a pixel up and
            // left as its highlight, and the centre is drawn afterwards to cover where the petals
            // meet.
            for (int i = 0; i < 5; ++i) {
                double a = i * 2 * M_PI / 5;
                c.disc(16.5 + std::cos(a) * 3.5, 15 + std::sin(a) * 3.5, 2.6, petal);
                c.disc(16 + std::cos(a) * 3.5, 14.5 + std::sin(a) * 3.5, 1.2, petal2);
            }
            c.disc(16.5, 15, 2, P('y'));
            c.outline(P('k'));
            put(k, c, k ? "blue flower (decoration)" : "red flower (decoration)");
        }
        {
            Canvas c(32, 32);
            Rng r(t.seed + 1);
            for (int i = 0; i < 14; ++i) {
                int x = r.range(4, 27), h = r.range(6, 15), lean = r.range(-3, 3);
                c.line(x, 31, x + lean, 31 - h, i % 3 ? P('3') : P('4'));
            }
            put(2, c, "tall grass tuft (decoration)");
        }
        {
            Canvas c(32, 32);
            for (auto [x, y, r] : {std::tuple{10.0, 22.0, 8.0}, {21.0, 21.0, 9.0}, {16.0, 15.0, 8.0}})
                c.disc(x, y, r, P('2'));
            // Recolours leaves that are already there, so the shape stays the same. The y term
            // favours the upper ones: row 5 adds 0.3 and row 30 takes away 0.2.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if (!isClear(c.get(x, y)) && fbm(x / 3.0, y / 3.0, 9, 2) + (20 - y) * 0.02 > 0.55) c.set(x, y, P('3'));
            // Cuts the round bottoms off flat before the outline is made, so that the outline
            // follows the cut.
            c.fillRect(0, 30, 32, 2, CLEAR);
            c.outline(P('k'));
            c.set(12, 14, P('x'));
            c.set(20, 18, P('x'));
            c.set(15, 22, P('x'));
            put(3, c, "berry bush (decoration)");
        }
        {
            Canvas c(32, 32);
            c.fillRect(13, 20, 6, 11, P('w'));
            c.line(18, 20, 18, 30, P('G'));
            c.ellipse(16, 17, 10, 6, P('e'));
            c.ellipse(16, 15, 8, 4, P('E'));
            c.fillRect(4, 18, 24, 3, CLEAR);
            c.ellipse(16, 17, 10, 2.5, P('e'));
            c.disc(12, 14, 1.5, P('w'));
            c.disc(19, 13, 1.5, P('w'));
            c.outline(P('k'));
            put(4, c, "red mushroom (decoration)");
        }
        {
            Canvas c(32, 32);
            for (int x : {3, 27}) c.bevel(x, 12, 4, 20, P('b'), P('T'), P('t'), P('N'));
            for (int y : {16, 24}) c.bevel(0, y, 32, 4, P('b'), P('T'), P('t'), P('N'));
            put(5, c, "wooden fence (decoration, tiles sideways)");
        }
        {
            Canvas c(32, 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 8; x < 24; ++x) {
                    // Brightest at column 14, a little left of the middle, and falling to about
                    // 0.3 at column 23. The noise is stretched downwards, 2 pixels across to 6
                    // down, which looks like bark.
                    double v = 0.3 + 0.5 * (1 - std::abs(x - 14.0) / 9) + 0.2 * valueNoise(x / 2.0, y / 6.0, 3, 16);
                    c.set(x, y, rampPick(P.ramp("bnNt"), v, x, y));
                }
            c.line(8, 0, 8, 31, P('k'));
            c.line(23, 0, 23, 31, P('k'));
            put(6, c, "tree trunk (tiles vertically; put the crown 159 or the big tree 516 on top)");
        }
        {
            Canvas c(32, 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // Scaling y by 1.1 flattens the crown, and the noise moves its edge between 13
                    // and 17 for a leafy rim. The same n shades the leaves, over a fall of light
                    // from the upper left to the lower right.
                    double d = std::hypot(x - 15.5, (y - 15.5) * 1.1);
                    double n = fbm(x / 4.0, y / 4.0, 21, 3);
                    if (d > 13 + 4 * n) continue;
                    double v = 0.8 - (x + y) / 64.0 + 0.4 * (n - 0.5);
                    c.set(x, y, rampPick(P.ramp("1234"), v, x, y));
                }
            c.outline(P('k'));
            put(7, c, "tree crown (decoration)");
        }
        break;
    }
    case Cave: {
        {
            Canvas c(32, 32);
            // Centre column, height and half width of a crystal. Its tip is at row 31 - h and its
            // foot at row 30. The first four rows widen to a point: a half width of 5 gives 0, 1,
            // 2, 3 and then 5.
            for (auto [x, h, w] : {std::tuple{10, 16, 4}, {17, 24, 5}, {24, 12, 3}})
                for (int y = 0; y < h; ++y) {
                    int half = y < 4 ? y * w / 4 : w;
                    for (int dx = -half; dx <= half; ++dx)
                        c.set(x + dx, 31 - h + y, dx < 0 ? P('q') : dx == 0 ? P('W') : P('C'));
                }
            c.outline(P('c'));
            put(0, c, "crystal cluster (decoration)");
        }
        Canvas mite(32, 32);
        for (int y = 0; y < 28; ++y) {
            // Widens from 1 pixel at row 4 to 19 at row 31. The three shades split at half the
            // width, so they narrow together with the stone.
            int half = y * 10 / 28;
            for (int dx = -half; dx <= half; ++dx)
                mite.set(16 + dx, 4 + y, dx < -half / 2 ? P('g') : dx < half / 2 ? P('D') : P('d'));
        }
        mite.outline(P('k'));
        put(1, mite, "stalagmite (decoration, stands on the floor)");
        put(2, mite.flipped(), "stalactite (decoration, hangs from the ceiling)");
        {
            Canvas c(32, 32);
            c.fillRect(14, 22, 4, 10, P('j'));
            c.ellipse(16, 20, 9, 5, P('C'));
            c.ellipse(16, 19, 7, 3, P('q'));
            c.fillRect(6, 21, 20, 4, CLEAR);
            c.ellipse(16, 20, 9, 2, P('C'));
            c.outline(P('c'));
            put(3, c, "glowing mushroom (decoration; also good as a glow block)");
        }
        {
            Canvas c(32, 32);
            c.disc(12, 25, 5, P('w'));
            c.fillRect(9, 28, 7, 3, P('w'));
            c.disc(10, 25, 1.5, P('k'));
            c.disc(14, 25, 1.5, P('k'));
            c.line(18, 30, 28, 26, P('G'));
            c.line(18, 29, 28, 25, P('w'));
            c.outline(P('k'));
            put(4, c, "skull and bone (decoration)");
        }
        {
            Canvas c(32, 32);
            c.line(16, 0, 16, 8, P('D'));
            c.bevel(11, 9, 10, 14, P('k'), P('Y'), P('y'), P('o'));
            c.fillRect(13, 11, 6, 10, P('Y'));
            c.disc(16, 16, 2, P('W'));
            c.fillRect(10, 22, 12, 2, P('d'));
            put(5, c, "hanging mine lantern (decoration)");
        }
        {
            Canvas c(32, 32);
            c.bevel(10, 0, 12, 32, P('b'), P('t'), P('N'), P('n'));
            for (int y = 4; y < 32; y += 9) c.line(12, y, 19, y + 2, P('n'));
            put(6, c, "timber post (tiles vertically)");
        }
        {
            Canvas c(32, 32);
            c.bevel(0, 4, 32, 10, P('b'), P('t'), P('N'), P('n'));
            c.set(4, 8, P('G'));
            c.set(27, 8, P('G'));
            put(7, c, "timber beam (tiles sideways)");
        }
        break;
    }
    case Factory: {
        // a runs along the pipe and d across it, so one loop draws both directions by swapping
        // coordinates: the lit side is on top or at the left. The collars repeat every 16 pixels,
        // so pieces join at either end.
        auto pipe = [&](bool vertical) {
            Canvas c(32, 32);
            for (int a = 0; a < 32; ++a)
                for (int d = 0; d < 14; ++d) {
                    uint32_t col = d == 0 || d == 13 ? P('k') : d < 4 ? P('G') : d < 9 ? P('g') : P('D');
                    if (a % 16 < 2 && d > 0 && d < 13) col = d < 6 ? P('w') : P('G');
                    if (vertical) c.set(9 + d, a, col); else c.set(a, 9 + d, col);
                }
            return c;
        };
        put(0, pipe(false), "pipe, horizontal (tiles sideways)");
        put(1, pipe(true), "pipe, vertical (tiles vertically)");
        {
            Canvas c(32, 32);
            c.bevel(6, 6, 20, 20, P('k'), P('G'), P('g'), P('D'));
            c.disc(16, 16, 6, P('K'));
            for (int i = 0; i < 4; ++i) {
                double a = i * M_PI / 2 + 0.4;
                c.line(16, 16, int(16 + std::cos(a) * 6), int(16 + std::sin(a) * 6), P('g'));
            }
            put(2, c, "vent fan (decoration)");
        }
        {
            Canvas c(32, 32);
            c.bevel(2, 4, 28, 28, P('b'), P('T'), P('t'), P('N'));
            c.line(4, 6, 27, 29, P('N'));
            c.line(27, 6, 4, 29, P('N'));
            c.rect(4, 6, 24, 24, P('n'));
            put(3, c, "wooden crate (a solid block or a rock's look)");
        }
        {
            Canvas c(32, 32);
            for (int y = 6; y < 32; ++y)
                for (int x = 6; x < 26; ++x) {
                    double v = 1 - std::abs(x - 13.0) / 13;
                    c.set(x, y, rampPick(P.ramp("rReE"), v, x, y));
                }
            for (int y : {10, 26}) c.line(6, y, 25, y, P('k'));
            c.ellipse(16, 6, 10, 2, P('R'));
            c.outline(P('k'));
            put(4, c, "oil barrel (decoration)");
        }
        {
            Canvas c(32, 32);
            // Widens by 13 columns over 20 rows on each side. Rows 0 and 1 have an empty range
            // because 13 / 20 rounds to 0; y 2 gives columns 15..16 and y 19 gives 4..27. The post
            // is added after the outline and gets none.
            for (int y = 0; y < 20; ++y)
                for (int x = 16 - (y * 13) / 20; x <= 15 + (y * 13) / 20; ++x) c.set(x, 6 + y, P('y'));
            c.outline(P('k'));
            c.fillRect(15, 11, 2, 9, P('k'));
            c.fillRect(15, 22, 2, 2, P('k'));
            c.fillRect(15, 27, 2, 5, P('D'));
            put(5, c, "warning sign (decoration)");
        }
        {
            Canvas c(32, 32);
            c.bevel(4, 4, 24, 24, P('k'), P('G'), P('g'), P('D'));
            c.disc(16, 16, 8, P('k'));
            c.disc(16, 16, 7, P('w'));
            c.line(16, 16, 20, 11, P('e'));
            for (int i = 0; i < 5; ++i) {
                // Ticks from 144 to 396 degrees in steps of 63. As y grows downwards, they start
                // at the lower left, pass over the top and end at the lower right.
                double a = M_PI * (0.8 + i * 0.35);
                c.set(int(16 + std::cos(a) * 6), int(16 + std::sin(a) * 6), P('k'));
            }
            put(6, c, "pressure gauge (decoration)");
        }
        {
            Canvas c(32, 32);
            c.bevel(2, 2, 28, 28, P('k'), P('g'), P('D'), P('d'));
            for (int i = 0; i < 3; ++i) c.fillRect(6 + i * 8, 8, 4, 3, i == 1 ? P('z') : P('x'));
            for (int y = 16; y < 26; y += 3) c.line(6, y, 25, y, P('K'));
            put(7, c, "control panel (decoration)");
        }
        break;
    }
    case Ruins: {
        auto column = [&](int part) {
            Canvas c(32, 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 8; x < 24; ++x) {
                    // Shading peaks at column 13, and each fourth column is darkened by 0.25 to
                    // form the grooves.
                    double v = 0.3 + 0.6 * (1 - std::abs(x - 13.0) / 11) + ((x - 8) % 4 == 0 ? -0.25 : 0);
                    c.set(x, y, rampPick(P.ramp("NtTw"), v, x, y));
                }
            if (part == 0) c.bevel(3, 0, 26, 8, P('n'), P('w'), P('T'), P('t'));
            if (part == 2) c.bevel(3, 24, 26, 8, P('n'), P('w'), P('T'), P('t'));
            for (int y = 0; y < 32; ++y) {
                // Draws the shaft's dark sides but leaves out the rows of the capital, 0..7, and
                // of the base, 24..31, which are wider and have their own edges.
                if (c.get(8, y) != CLEAR && (part == 1 || (part == 0 && y >= 8) || (part == 2 && y < 24))) {
                    c.set(8, y, P('n'));
                    c.set(23, y, P('n'));
                }
            }
            return c;
        };
        put(0, column(0), "column capital (top of a column)");
        put(1, column(1), "column shaft (tiles vertically)");
        put(2, column(2), "column base (foot of a column)");
        {
            Canvas c = column(2);
            // Clears each column from the top down to a height that depends on x alone, so the
            // break is jagged but leaves no holes. The cut ends by row 12, well above the base.
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 32; ++x)
                    if (y < 6 + int(6 * valueNoise(x / 3.0, 0, 5, 0))) c.set(x, y, CLEAR);
            put(3, c, "broken column (decoration)");
        }
        {
            Canvas c(32, 32);
            for (int k = 0; k < 3; ++k) {
                // The % applies to k * 4, so the vines are 20, 24 and 28 rows long. Adding k to
                // the sine below keeps them from swaying in step.
                int x0 = 6 + k * 9, len = 20 + k * 4 % 12;
                for (int y = 0; y < len; ++y) {
                    int x = x0 + int(std::lround(2 * std::sin(y / 3.0 + k)));
                    c.set(x, y, P('3'));
                    if (y % 4 == 0) { c.set(x - 1, y, P('4')); c.set(x + 1, y + 1, P('2')); }
                }
            }
            put(4, c, "hanging vines (decoration, hang from a ceiling)");
        }
        {
            Canvas c(32, 32);
            c.ellipse(16, 22, 9, 9, P('N'));
            c.ellipse(14, 20, 6, 6, P('t'));
            c.fillRect(12, 8, 8, 6, P('N'));
            c.fillRect(10, 7, 12, 2, P('t'));
            c.line(8, 22, 24, 22, P('n'));
            c.outline(P('k'));
            put(5, c, "clay urn (decoration)");
        }
        {
            Canvas c(32, 32);
            c.fillRect(14, 14, 4, 18, P('n'));
            c.bevel(11, 12, 10, 4, P('k'), P('g'), P('D'), P('d'));
            c.ellipse(16, 8, 4, 5, P('o'));
            c.ellipse(16, 9, 2.5, 3, P('y'));
            c.disc(16, 10, 1.5, P('Y'));
            put(6, c, "wall torch (decoration; pair it with a glow block)");
        }
        {
            Canvas c(32, 32);
            c.ellipse(16, 18, 10, 12, P('g'));
            c.ellipse(13, 15, 6, 8, P('G'));
            c.fillRect(9, 15, 5, 2, P('k'));
            c.fillRect(18, 15, 5, 2, P('k'));
            c.fillRect(15, 18, 2, 5, P('D'));
            c.line(12, 26, 20, 26, P('d'));
            c.fillRect(4, 30, 24, 2, P('D'));
            c.outline(P('k'));
            put(7, c, "stone head (decoration)");
        }
        break;
    }
    }
}

// Fills the theme's 32 cells in a fixed layout: 0..15 edges, 16 and 17 variants, 18..20 platforms,
// 21 and 22 bricks, 23 cracked ground, 24..31 decorations. The background tile is stored outside
// this range.
void buildTheme(Context& ctx, const Theme& t) {
    Painter P{ctx.art};
    SpriteSet& s = ctx.cells;
    s.group = "Tiles: " + t.name + " (cells " + std::to_string(t.base) + ".." + std::to_string(t.base + 31) + ")";
    struct E { bool top, left, right, bottom; const char* what; };
    // Flags are in the order top, left, right, bottom, and the 16 rows cover each combination
    // once. The row index is the cell offset, so moving a row renumbers tiles; row 5, with no side
    // exposed, is the plain inside.
    const E edges[16] = {
        {1, 1, 0, 0, "ground, top-left corner"},    {1, 0, 0, 0, "ground, top edge"},
        {1, 0, 1, 0, "ground, top-right corner"},   {1, 1, 1, 0, "pillar top (one tile wide)"},
        {0, 1, 0, 0, "ground, left edge"},          {0, 0, 0, 0, "ground, inside"},
        {0, 0, 1, 0, "ground, right edge"},         {0, 1, 1, 0, "pillar middle (one tile wide)"},
        {0, 1, 0, 1, "ground, bottom-left corner"}, {0, 0, 0, 1, "ground, bottom edge"},
        {0, 0, 1, 1, "ground, bottom-right corner"}, {0, 1, 1, 1, "pillar bottom (one tile wide)"},
        {1, 1, 0, 1, "ledge, left end (one tile tall)"}, {1, 0, 0, 1, "ledge, middle (one tile tall)"},
        {1, 0, 1, 1, "ledge, right end (one tile tall)"}, {1, 1, 1, 1, "single block"},
    };
    for (int i = 0; i < 16; ++i)
        s.putAt(false, t.base + i, terrain(t, edges[i].top, edges[i].left, edges[i].right, edges[i].bottom), 0, 0,
                t.name + " " + edges[i].what);
    s.putAt(false, t.base + 16, terrain(t, false, false, false, false, 1), 0, 0, t.name + " ground, inside, variant 2");
    s.putAt(false, t.base + 17, terrain(t, false, false, false, false, 2), 0, 0, t.name + " ground, inside, variant 3");
    const char* ends[3] = {"left end", "middle", "right end"};
    for (int e = 0; e < 3; ++e)
        s.putAt(false, t.base + 18 + e, platform(t, P, e), 0, 0,
                t.name + " platform (solidity 2), " + ends[e] + "; art in rows 0..11");
    s.putAt(false, t.base + 21, bricks(t, P, 0), 0, 0, t.name + " bricks (walls, tiles both ways)");
    s.putAt(false, t.base + 22, bricks(t, P, 1), 0, 0, t.name + " bricks, weathered");
    s.putAt(false, t.base + 23, cracked(t), 0, 0,
            t.name + " cracked ground: false wall (kind 14) or crumbling block (kind 15) among the ground tiles");
    decorations(ctx, t, P);
    // A darker copy of the inside for "%TILE" backgrounds.
    s.group = "Background tiles for %TILE";
    // Reuses the plain inside tile, so the background matches the ground and joins just as well;
    // shading it to 0.45 sets it apart from solid ground.
    Canvas dark = terrain(t, false, false, false, false, 0);
    for (auto& p : dark.px) p = shade(p, 0.45);
    s.putAt(false, 288 + int(t.style), dark, 0, 0, t.name + " background tile (dark inside; \"%TILE\" with this number)");
}

}  // namespace

// The themes must be built first, because the big decorations below are made by reading finished
// cells back from ctx.cells and doubling them.
void buildTiles(Context& ctx) {
    Painter P{ctx.art};
    std::vector<Theme> themes = {
        {Meadow, "meadow", 128, 11, P.ramp("bnNtT"), P.ramp("2345"), P('k'), P('t'), P('b')},
        {Cave, "cave", 160, 23, P.ramp("kKdDg"), P.ramp("KcCq"), P('k'), P('D'), P('k')},
        {Factory, "factory", 192, 37, P.ramp("KdDgG"), P.ramp("koyY"), P('k'), P('G'), P('d')},
        {Ruins, "ruins", 256, 51, P.ramp("nNtTw"), P.ramp("1234"), P('b'), P('T'), P('n')},
    };
    for (auto& t : themes) buildTheme(ctx, t);
    // Big decorations, 64x64, for 64-pixel blocks.
    SpriteSet& s = ctx.cells;
    s.group = "Big decorations (64x64)";
    Canvas tree(64, 64);
    // The doubled trunk's upper half fills rows 32..63 and the crown then covers rows 0..47. The
    // overlap of 16 rows hides the trunk's cut top behind the leaves, so the crown has to be drawn
    // second.
    tree.draw(s.spr(158).scale2x().crop(0, 0, 64, 32), 0, 32);
    Canvas crown = s.spr(159).scale2x();
    tree.draw(crown.crop(0, 0, 64, 48), 0, 0);
    s.putAt(false, 516, tree, 0, 0, "meadow big tree (its trunk continues with 158 below, at 32 pixels wide)");
    s.putAt(false, 517, s.spr(184).scale2x(), 0, 0, "cave big crystal cluster");
    s.putAt(false, 518, s.spr(223).scale2x(), 0, 0, "factory big control panel");
    s.putAt(false, 519, s.spr(287).scale2x(), 0, 0, "ruins big stone head");
}

}  // namespace assetc
