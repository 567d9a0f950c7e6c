// The player's poses, the pickups, the status panel's small sprites, the menu cursors and every block kind's look.
#include <algorithm>
#include <cmath>

#include "compiler.h"

namespace assetc {

namespace {

// One pose of Kobla facing right, in a 32x32 cell: the 16x16 body box is the cell's (8..23, 16..31).
Canvas pose(const ArtLibrary& a, const std::string& eyes, const std::string& feet, int bob, bool cheeks = true) {
    // Eyes and cheeks are drawn onto a copy of the body and move with bob, while the feet go
    // straight onto the cell at row 29. A bob of 1 therefore lowers the body from row 12 to 13 and
    // leaves the feet on the ground. Eye and cheek offsets are body coordinates: (8, 8) lands at
    // cell (16, 20 + bob).
    Canvas c(32, 32);
    Canvas body = a.get("kobla_body");
    int eyeDy = eyes == "kobla_eyes_wide" || eyes == "kobla_eyes_shut" ? -1 : 0;
    body.draw(a.get(eyes), 8, 8 + eyeDy);
    if (cheeks) body.draw(a.get("kobla_cheeks"), 5, 12);
    c.draw(body, 8, 12 + bob);
    if (!feet.empty()) c.draw(a.get(feet), 8, 29);
    return c;
}

// Letter i of from is paired with letter i of to, so to must be at least as long as from; for
// "wGg" and "EeR" the pairs are w to E, G to e and g to R. They are handed over as one map, in
// string order.
void recolour(Canvas& c, const Painter& P, const std::string& from, const std::string& to) {
    std::vector<std::pair<uint32_t, uint32_t>> map;
    for (size_t i = 0; i < from.size(); ++i) map.push_back({P(from[i]), P(to[i])});
    c.recolour(map);
}

// Works on a copy, so one library picture can be the source of several colourings, as with the
// three vials and the three flasks.
Canvas recoloured(const Canvas& src, const Painter& P, const std::string& from, const std::string& to) {
    Canvas c = src;
    recolour(c, P, from, to);
    return c;
}

void sparkle(Canvas& c, int x, int y, uint32_t col) {
    c.set(x, y, col);
    c.set(x - 1, y, col);
    c.set(x + 1, y, col);
    c.set(x, y - 1, col);
    c.set(x, y + 1, col);
}

// Poses are composed facing right and mirrored for the left-facing cells. Mirroring sends column x
// to 31 - x, so the body box 8..23 maps onto itself and both cells can use offset (0, 0). Extras
// such as the squirt and the flask are added before that, so they turn too.
void buildPlayer(Context& ctx) {
    const ArtLibrary& a = ctx.art;
    Painter P{a};
    SpriteSet& s = ctx.cells;
    s.group = "Player (fixed roles)";
    struct Pose { int left, right; Canvas c; std::string what; };
    // The additions below use cell coordinates and fit a bob of 0: the mouth at (18, 24) is body
    // position (10, 12). With another bob they would have to shift by the same amount.
    Canvas shoot = pose(a, "kobla_eyes", "kobla_feet_together", 0, false);
    shoot.draw(a.get("kobla_mouth_open"), 18, 24);
    shoot.draw(a.get("kobla_squirt"), 24, 19);
    Canvas pour = pose(a, "kobla_eyes_shut", "kobla_feet_together", 0);
    pour.draw(a.get("kobla_flask"), 5, 1);
    Canvas hurt = pose(a, "kobla_eyes_hurt", "kobla_feet_spread", 0, false);
    recolour(hurt, P, "wGg", "EeR");
    std::vector<Pose> poses = {
        {0, 4, pose(a, "kobla_eyes", "kobla_feet_apart", 1), "walking, frame 1"},
        {1, 5, pose(a, "kobla_eyes", "kobla_feet_together", 0), "walking, frame 2"},
        {2, 6, pose(a, "kobla_eyes", "kobla_feet_apart2", 1), "walking, frame 3"},
        {3, 7, pose(a, "kobla_eyes", "kobla_feet_together", 0), "walking, frame 4, and standing"},
        {8, 9, pose(a, "kobla_eyes", "kobla_feet_tuck", 0), "rising or flying up"},
        {10, 11, pose(a, "kobla_eyes_wide", "kobla_feet_spread", 0), "falling"},
        {12, 13, shoot, "shooting cyan paint"},
        {14, 15, pour, "pouring a flask"},
        {48, 49, hurt, "hurt"},
    };
    for (auto& p : poses) {
        s.putAt(false, p.left, p.c.mirrored(), 0, 0, "Kobla " + p.what + ", facing left");
        s.putAt(false, p.right, p.c, 0, 0, "Kobla " + p.what + ", facing right");
    }
    // The bob is -1, then -2, so the body sits at rows 11 and 10 while the tail, passed in place
    // of the feet, stays at row 29. Unlike the poses above, the two frames of one direction are
    // neighbouring cells.
    for (int f = 0; f < 2; ++f) {
        Canvas g = pose(a, "kobla_eyes_shut", f ? "kobla_ghost_tail2" : "kobla_ghost_tail", -1 - f, false);
        recolour(g, P, "wGgkD", "jIiUI");
        s.putAt(false, 116 + f, g.mirrored(), 0, 0, "Kobla's ghost (dying), facing left, frame " + std::to_string(f + 1));
        s.putAt(false, 118 + f, g, 0, 0, "Kobla's ghost (dying), facing right, frame " + std::to_string(f + 1));
    }
}

// The status panel's health points and key slots: each pair covers exactly the same pixels, so drawing one over
// the other always replaces it.
void buildPanelSprites(Context& ctx) {
    const ArtLibrary& a = ctx.art;
    Painter P{a};
    SpriteSet& s = ctx.cells;
    s.group = "Status panel (fixed roles)";
    Canvas full = a.get("heart");
    // The empty heart is the full one with its colours exchanged, stored at the same offset. That
    // is how both come to cover the same pixels; a separately drawn shape could leave parts of the
    // other showing.
    Canvas empty = recoloured(full, P, "xEWR", "KdDK");
    s.putAt(false, 50, empty, 3, 8, "empty health point (drawn at x 24*I-4, y 54 of the panel)");
    s.putAt(false, 51, full, 3, 8, "full health point");
    auto slot = [&](const std::string& metal) {
        // Filling the canvas with K instead of leaving it clear gives the three slots the same
        // covered area, whatever key is drawn on top. "silver" matches neither test below and
        // keeps the key's own colours.
        Canvas c(9, 22, P('K'));
        c.rect(0, 0, 9, 22, P('d'));
        Canvas key = a.get("key_small");
        // The key's k becomes K, the slot's background, while w and G both become d, so a key
        // shape in one flat colour remains.
        if (metal == "none") recolour(key, P, "wGk", "ddK");
        if (metal == "gold") recolour(key, P, "wG", "Yy");
        c.draw(key, 1, 4);
        return c;
    };
    s.putAt(false, 73, slot("silver"), 0, 4, "silver key held (panel slot, cell x 0..8)");
    s.putAt(false, 76, slot("gold"), 0, 4, "gold key held (panel slot, cell x 0..8)");
    s.putAt(false, 79, slot("none"), 0, 4, "key slot empty (covers 73 and 76 exactly)");
    s.group = "Menu cursors (fixed roles)";
    Canvas cursor = a.get("cursor");
    s.putAt(false, 95, cursor, 10, 10, "menu cursor pointing right (title menu, settings 'Done')");
    s.putAt(false, 96, cursor.mirrored(), 10, 10, "menu cursor pointing left (settings items 1..5)");
}

// Animated pickups use neighbouring cells: three for a vial, two for a flask and for the ether.
// The frame loops must match the spacing of the start cells; a fourth vial frame at 16 + 3 would
// land on the green vial's 19.
void buildPickups(Context& ctx) {
    const ArtLibrary& a = ctx.art;
    Painter P{a};
    SpriteSet& s = ctx.cells;
    s.group = "Pickups (block kind 2, P1 = item; use a 32x32 block)";
    Canvas vial = a.get("vial");
    struct V { int cell; std::string name, item, to; };
    std::vector<V> vials = {{16, "red vial", "P1 1", "xER"}, {19, "green vial", "P1 2", "z53"}, {22, "blue vial", "P1 3", "vjU"}};
    for (auto& v : vials) {
        Canvas body = recoloured(vial, P, "xER", v.to);
        for (int f = 0; f < 3; ++f) {
            Canvas c(32, 32);
            c.draw(body, 10, 10 - (f == 2 ? 1 : 0));
            if (f == 1) sparkle(c, 20, 20, P('W'));
            if (f == 2) sparkle(c, 13, 22, P('W'));
            s.putAt(false, v.cell + f, c, 0, 0,
                    v.name + " (" + v.item + "), frame " + std::to_string(f + 1) + " of " +
                        std::to_string(v.cell) + ".." + std::to_string(v.cell + 2));
        }
    }
    Canvas flask = a.get("flask");
    struct F { int cell; std::string name, to; };
    std::vector<F> flasks = {{25, "magenta flask (P1 4): refills flying", "hMP"},
                             {27, "yellow flask (P1 5): refills burning", "lYo"},
                             {29, "invincibility flask (P1 25)", "jWI"}};
    for (auto& fl : flasks) {
        Canvas body = recoloured(flask, P, "hMP", fl.to);
        // This star is set on the flask picture before the frames are made, so it bobs along: (7,
        // 11) lands at cell (16, 22) in frame 0 and (16, 21) in frame 1. The sparkle in the loop
        // is set on the cell, in frame 1 alone.
        if (fl.cell == 29) sparkle(body, 7, 11, P('y'));  // a star on the label
        for (int f = 0; f < 2; ++f) {
            Canvas c(32, 32);
            c.draw(body, 9, 11 - f);
            if (f == 1) sparkle(c, 21, 16, P('W'));
            s.putAt(false, fl.cell + f, c, 0, 0, fl.name + ", frame " + std::to_string(f + 1) + " of " +
                                                      std::to_string(fl.cell) + ".." + std::to_string(fl.cell + 1));
        }
    }
    // Every part subtracts the same f, so the whole picture rises one row in frame 1. The discs
    // must go from large to small, since each covers the middle of the one before and leaves a
    // ring of it.
    for (int f = 0; f < 2; ++f) {
        Canvas c(32, 32);
        Canvas heart = a.get("heart");
        c.disc(16, 16 - f, 11, P('u'));
        c.disc(16, 16 - f, 10, P('U'));
        c.disc(16, 16 - f, 8, P('u'));
        c.draw(heart, 10, 11 - f);
        c.set(10, 9 - f, P('j'));
        c.set(11, 8 - f, P('j'));
        c.set(12, 7 - f, P('W'));
        s.putAt(false, 31 + f, c, 0, 0, "ether, one health point (P1 24), frame " + std::to_string(f + 1) + " of 31..32");
    }
    {
        Canvas c(32, 32);
        c.draw(a.get("note"), 8, 12);
        s.putAt(false, 33, c, 0, 0, "note (P1 32, P2 text number)");
    }
    Canvas key = a.get("key_big");
    for (int g = 0; g < 2; ++g) {
        Canvas k = g ? recoloured(key, P, "wGk", "Yyn") : key;
        Canvas c(32, 32);
        c.draw(k, 5, 14);
        sparkle(c, 8, 13, P('W'));
        s.putAt(false, 34 + g, c, 0, 0, g ? "gold key (P1 7)" : "silver key (P1 6)");
    }
}

// Spikes pointing up; the other directions are rotations.
Canvas spikes(const Painter& P) {
    Canvas c(32, 32);
    for (int i = 0; i < 4; ++i) {
        int x0 = i * 8;
        for (int y = 0; y < 20; ++y) {
            // Integer division gives half the values 0, 1, 2 and 3 for five rows each, so a spike
            // is 2, 4, 6 and then 8 pixels wide. The foot spans columns 0..7, exactly the spacing
            // of 8, so neighbours touch without overlapping.
            int half = y * 4 / 20;
            for (int x = 4 - half - 1; x <= 4 + half; ++x) {
                uint32_t col = x < 4 ? P('G') : P('g');
                if (x == 4 - half - 1 || x == 4 + half) col = P('k');
                c.set(x0 + x, 12 + y, col);
            }
        }
        c.set(x0 + 3, 12, P('W'));
    }
    // Drawn after the spikes, the bar covers their feet in rows 28..31; together they fill rows
    // 12..31, 20 pixels in all.
    c.fillRect(0, 28, 32, 4, P('d'));
    c.line(0, 28, 31, 28, P('D'));
    c.line(0, 31, 31, 31, P('k'));
    return c;
}

// With surface set, the rows above a sine wave stay clear. Without it top is -10, less than any y,
// so the whole cell is filled.
Canvas lava(const Painter& P, int frame, bool surface) {
    Canvas c(32, 32);
    std::vector<uint32_t> ramp = P.ramp("rReoyY");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // One wave period spans 32 pixels, so the crest joins up between tiles placed side by
            // side, and it swings between rows 4 and 8. A frame shifts it by 8 pixels; four frames
            // make 32 and bring the wave back to its start.
            double top = surface ? 6 + 2 * std::sin((x + frame * 8) * 2 * M_PI / 32) : -10;
            if (y < top) continue;
            double n = fbm(x / 8.0 + frame * 0.5, y / 8.0 - frame * 0.25, 77, 3, 4);
            // The surface bonus is 0.5 at the wave and reaches 0 five pixels below it; max keeps
            // it from turning negative and darkening the deeper rows.
            double v = 0.25 + 0.6 * n + (surface ? std::max(0.0, 0.5 - (y - top) / 10.0) : 0);
            c.set(x, y, rampPick(ramp, v, x, y));
            if (surface && y - top < 1) c.set(x, y, P('Y'));
        }
    return c;
}

// Turns each pixel centre into a radius and an angle around (16, 16) and colours it by ring. There
// are 12 teeth, one per 30 degrees, and a frame turns the blade by 15 degrees.
Canvas saw(const Painter& P, int frame) {
    Canvas c(32, 32);
    double a0 = frame * M_PI / 12;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double dx = x + 0.5 - 16, dy = y + 0.5 - 16, r = std::hypot(dx, dy);
            double ang = std::atan2(dy, dx) - a0;
            // In tooth units ang lies between about -7 and 6 for frames 0..2. Adding 12 keeps the
            // value positive, because fmod keeps the sign of its argument and a negative tooth
            // would pull the edge inside radius 12.
            double tooth = std::fmod(ang / (2 * M_PI) * 12 + 12, 1.0);
            // The outer radius grows from 12 to 15 across a tooth and drops back at the next one,
            // which gives the slanted sawtooth shape.
            double edge = 12 + 3 * tooth;
            if (r > edge) continue;
            uint32_t col = r > edge - 1.2 ? P('k') : r > 10 ? (tooth < 0.5 ? P('G') : P('g')) : r > 4 ? P('D') : P('k');
            if (r <= 3) col = P('g');
            c.set(x, y, col);
        }
    return c;
}

void buildHazards(Context& ctx) {
    Painter P{ctx.art};
    SpriteSet& s = ctx.cells;
    s.group = "Hazards (block kind 3, P1 damage)";
    Canvas up = spikes(P);
    s.putAt(false, 36, up, 0, 0, "spikes pointing up (a 32x32 block on the floor; 20 pixels tall)");
    s.putAt(false, 37, up.flipped(), 0, 0, "spikes pointing down (hang from a ceiling)");
    // One rotated90 makes the upward spikes point right, as in cell 39, so three in a row make
    // them point left.
    s.putAt(false, 38, up.rotated90().rotated90().rotated90(), 0, 0, "spikes pointing left (on a wall's right side)");
    s.putAt(false, 39, up.rotated90(), 0, 0, "spikes pointing right (on a wall's left side)");
    for (int f = 0; f < 4; ++f)
        s.putAt(false, 40 + f, lava(P, f, true), 0, 0,
                "lava surface, frame " + std::to_string(f + 1) + " of 40..43 (top row of a lava pool)");
    for (int f = 0; f < 4; ++f)
        s.putAt(false, 44 + f, lava(P, f, false), 0, 0,
                "lava below the surface, frame " + std::to_string(f + 1) + " of 44..47 (tiles in both directions)");
    for (int f = 0; f < 3; ++f)
        s.putAt(false, 97 + f, saw(P, f), 0, 0, "spinning saw blade, frame " + std::to_string(f + 1) + " of 97..99");
}

// A wooden sign on a post, with three lines of writing.
Canvas sign(const Painter& P) {
    Canvas c(32, 32);
    c.fillRect(14, 18, 4, 14, P('n'));
    c.line(14, 18, 14, 31, P('b'));
    c.line(17, 18, 17, 31, P('b'));
    c.bevel(2, 4, 28, 17, P('b'), P('T'), P('t'), P('N'));
    for (int y = 0; y < 3; ++y) {
        int len = y == 2 ? 12 : 20;
        // The skipped pixels read as gaps between words: x 0, 9 and 18 in the first line, 6 and 15
        // in the second, 3 in the short third. The y term keeps them from lining up.
        for (int x = 0; x < len; ++x)
            if ((x * 7 + y * 3) % 9 != 0) c.set(6 + x, 8 + y * 4, P('n'));
    }
    c.set(4, 6, P('D'));
    c.set(27, 6, P('D'));
    return c;
}

Canvas teleporter(const Painter& P, int frame) {
    Canvas c(32, 32);
    for (int i = 0; i < 10; ++i) {
        double ang = (i * 36 + frame * 22) * M_PI / 180;
        // Height of a speck above row 24: it climbs 4 rows per frame and wraps at 20. Speck 3 has
        // h 19.9 in frame 1 and sits at row 4; in frame 2 it is 23.9 - 20 = 3.9, back down at row
        // 20.
        double h = std::fmod(i * 5.3 + frame * 4, 20.0);
        int x = int(std::lround(16 + std::cos(ang) * 10)), y = int(std::lround(24 - h));
        uint32_t col = std::sin(ang) > 0 ? P('q') : P('C');
        c.set(x, y, col);
        if (h < 12) c.set(x, y - 1, P('c'));
    }
    c.ellipse(16, 26, 14, 4, P('k'));
    c.ellipse(16, 26, 13, 3, P('D'));
    c.ellipse(16, 25.5, 10, 2, frame % 2 ? P('q') : P('C'));
    c.ellipse(16, 25.5, 6, 1.2, P('W'));
    c.fillRect(3, 28, 26, 4, P('d'));
    c.line(3, 28, 28, 28, P('g'));
    c.rect(2, 27, 28, 5, P('k'));
    return c;
}

Canvas lockBlock(const Painter& P, bool gold) {
    Canvas c(32, 32);
    uint32_t hi = gold ? P('Y') : P('w'), mid = gold ? P('y') : P('G'), lo = gold ? P('o') : P('g');
    c.bevel(0, 0, 32, 32, P('k'), P('G'), P('D'), P('d'));
    // The lines fall on rows 4, 12, 20 and 28, so their spacing of 8 carries on into a lock
    // stacked below. The lock plate is drawn afterwards and hides their middle.
    for (int y = 4; y < 32; y += 8) c.line(2, y, 29, y, P('d'));
    c.bevel(8, 6, 16, 20, P('k'), hi, mid, lo);
    c.disc(16, 13, 3, P('k'));
    c.fillRect(15, 14, 2, 7, P('k'));
    for (int p : {3, 28}) { c.set(p, 3, P('G')); c.set(p, 28, P('G')); }
    return c;
}

Canvas spring(const Painter& P, bool pressed) {
    Canvas c(32, 32);
    int top = pressed ? 22 : 10;
    c.bevel(4, 28, 24, 4, P('k'), P('g'), P('D'), P('d'));
    int coils = 4;
    for (int i = 0; i < coils; ++i) {
        // The coils share the space between top plate and base. At rest they start at rows 14, 17,
        // 21 and 24; pressed, just 2 rows are left to share and they bunch up at 26, 26, 27 and
        // 27.
        int y = top + 4 + i * (28 - top - 4) / coils;
        c.line(8, y, 23, y + 2, P('G'));
        c.line(8, y + 1, 23, y + 3, P('g'));
    }
    c.line(8, top + 4, 8, 27, P('d'));
    c.line(23, top + 4, 23, 27, P('d'));
    c.bevel(3, top, 26, 5, P('k'), P('E'), P('e'), P('R'));
    return c;
}

Canvas plate(const Painter& P, bool down) {
    Canvas c(32, 32);
    c.fillRect(1, 29, 30, 3, P('d'));
    c.rect(1, 29, 30, 3, P('k'));
    // The height is 30 - top, so the button's lower edge stays on row 29 in both states,
    // overlapping the fixed base, and just its upper edge moves.
    int top = down ? 26 : 23;
    c.bevel(4, top, 24, 30 - top, P('k'), down ? P('5') : P('E'), down ? P('4') : P('e'), down ? P('3') : P('R'));
    return c;
}

Canvas rock(const Painter& P) {
    Canvas c(32, 32);
    std::vector<uint32_t> ramp = P.ramp("dDgG");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double dx = (x + 0.5 - 16) / 15.5, dy = (y + 0.5 - 17) / 14.5;
            double r = dx * dx + dy * dy;
            if (r > 1) continue;
            // Both direction terms are subtracted, so the upper left is lit: without noise, dx and
            // dy of -0.6 give 0.97, and +0.6 gives 0.13. Subtracting 0.5 centres the noise, so it
            // roughens the shading without shifting it much.
            double light = 0.55 - 0.35 * dx - 0.35 * dy + 0.3 * (fbm(x / 6.0, y / 6.0, 5, 3) - 0.5);
            c.set(x, y, rampPick(ramp, light, x, y));
        }
    c.outline(P('k'));
    c.line(10, 20, 16, 24, P('d'));
    c.line(16, 24, 19, 23, P('d'));
    return c;
}

Canvas spawner(const Painter& P, int frame) {
    Canvas c(32, 32);
    c.bevel(0, 0, 32, 32, P('k'), P('D'), P('d'), P('K'));
    c.disc(16, 16, 12, P('k'));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double dx = x + 0.5 - 16, dy = y + 0.5 - 16, r = std::hypot(dx, dy);
            if (r > 11) continue;
            // The r term bends three arms into a spiral. A frame is a quarter turn, so four frames
            // close the circle. The factor 3 below must stay a whole number, or a seam would show
            // where atan2 jumps from pi to -pi.
            double ang = std::atan2(dy, dx) + r * 0.35 - frame * M_PI / 2;
            double v = 0.5 + 0.5 * std::sin(ang * 3);
            c.set(x, y, v > 0.7 ? P('m') : v > 0.4 ? P('P') : P('p'));
        }
    c.disc(16, 16, 2.5, P('M'));
    for (auto [x, y] : {std::pair{3, 3}, {28, 3}, {3, 28}, {28, 28}}) c.set(x, y, P('g'));
    return c;
}

void buildBlockKinds(Context& ctx) {
    Painter P{ctx.art};
    SpriteSet& s = ctx.cells;
    s.group = "Block kinds";
    s.putAt(false, 58, sign(P), 0, 0, "sign (kind 1): wooden board on a post");
    for (int f = 0; f < 4; ++f)
        s.putAt(false, 52 + f, teleporter(P, f), 0, 0,
                "teleporter pad (kind 4), frame " + std::to_string(f + 1) + " of 52..55");
    s.putAt(false, 56, lockBlock(P, false), 0, 0, "silver lock (kind 5, P1 1): a door block, tiles vertically");
    s.putAt(false, 57, lockBlock(P, true), 0, 0, "gold lock (kind 5, P1 2): a door block, tiles vertically");
    s.putAt(false, 61, rock(P), 0, 0, "rock (kind 10, moving 1): a boulder the player pushes");
    for (int f = 0; f < 4; ++f)
        s.putAt(false, 64 + f, spawner(P, f), 0, 0, "spawner (kind 13), frame " + std::to_string(f + 1) + " of 64..67");
    {
        Canvas c(32, 32);
        c.bevel(2, 16, 28, 16, P('k'), P('T'), P('t'), P('N'));
        c.bevel(10, 6, 12, 11, P('k'), P('Y'), P('y'), P('o'));
        c.fillRect(13, 4, 6, 3, P('k'));
        c.line(14, 5, 17, 5, P('c'));
        s.putAt(false, 68, c, 0, 0, "fountain nozzle (kind 16): emits particles upward");
    }
    {
        Canvas c(32, 32);
        c.bevel(0, 0, 32, 32, P('k'), P('g'), P('D'), P('d'));
        c.line(6, 0, 12, 11, P('k'));
        c.line(12, 11, 9, 20, P('k'));
        c.line(12, 11, 24, 15, P('k'));
        c.line(24, 15, 31, 12, P('k'));
        c.line(9, 20, 16, 31, P('k'));
        c.line(24, 15, 22, 24, P('K'));
        s.putAt(false, 69, c, 0, 0, "crumbling stone block (kind 15), cracked");
        Canvas w(32, 32);
        w.bevel(0, 0, 32, 32, P('b'), P('t'), P('N'), P('n'));
        for (int y = 8; y < 32; y += 8) w.line(1, y, 30, y, P('n'));
        w.line(5, 0, 14, 14, P('b'));
        w.line(14, 14, 27, 20, P('b'));
        w.line(14, 14, 10, 31, P('b'));
        s.putAt(false, 70, w, 0, 0, "crumbling planks (kind 15), cracked");
    }
    for (int on = 0; on < 2; ++on) {
        Canvas c(32, 32);
        c.bevel(0, 20, 32, 12, P('k'), P('G'), P('g'), P('D'));
        c.fillRect(4, 23, 24, 5, P('K'));
        // Eight bars, 2 wide with a gap of 1, cover columns 4..26 and so stay inside the dark
        // strip, columns 4..27.
        for (int x = 0; x < 24; x += 3) c.fillRect(4 + x, 24, 2, 3, on ? P('q') : P('c'));
        c.ellipse(16, 19, 10, 3, on ? P('q') : P('D'));
        s.putAt(false, 71 + on, c, 0, 0,
                on ? "duplicator pad lit (kind 20)" : "duplicator pad (kind 20); 71..72 as a two-frame animation");
    }
    {
        Canvas c(32, 32);
        c.bevel(0, 0, 32, 12, P('k'), P('G'), P('g'), P('D'));
        for (int x = 2; x < 30; x += 6) c.fillRect(x, 9, 3, 2, P('y'));
        c.set(2, 2, P('w'));
        c.set(29, 2, P('w'));
        s.putAt(false, 74, c, 0, 0, "lift (kind 19): metal platform in rows 0..11, for a block 12 or 16 tall");
    }
    {
        Canvas c(32, 32);
        c.bevel(0, 0, 32, 12, P('k'), P('T'), P('t'), P('N'));
        c.line(1, 5, 30, 5, P('n'));
        s.putAt(false, 75, c, 0, 0, "wooden lift or moving plank (kind 19), rows 0..11");
    }
    {
        Canvas c(32, 32);
        c.disc(16, 22, 9, P('k'));
        c.disc(16, 22, 8, P('D'));
        c.disc(16, 22, 6, P('g'));
        c.line(16, 22, 21, 17, P('e'));
        c.line(16, 22, 22, 18, P('e'));
        c.fillRect(12, 30, 9, 2, P('d'));
        s.putAt(false, 77, c, 0, 0, "dial before first use (kind 21); the dial then shows 93 (on) or 94 (off)");
    }
    {
        // The canvas is stored exactly as constructed, because its clear pixels are the content.
        Canvas c(32, 32);
        s.putAt(false, 88, c, 0, 0,
                "nothing (all transparent): for triggers, creature barriers and other invisible blocks");
    }
    {
        Canvas c(32, 32);
        // The door frame and the dark opening use the same numbers as the open exit in cells
        // 107..109, so the frame does not jump when the cell changes.
        c.bevel(2, 0, 28, 32, P('k'), P('g'), P('D'), P('d'));
        c.fillRect(6, 4, 20, 28, P('k'));
        c.fillRect(7, 5, 18, 27, P('K'));
        c.disc(16, 14, 6, P('d'));
        c.disc(16, 14, 4, P('K'));
        c.set(15, 12, P('D'));
        s.putAt(false, 90, c, 0, 0, "exit, closed (kind 11, P1 0); opens into 107..109");
    }
    // Switch targets and the opened lock, the levers.
    {
        Canvas c(32, 32);
        // Dashes of three pixels alternate with gaps of three, drawn on the four sides at once
        // from the same i.
        for (int i = 0; i < 32; ++i)
            if ((i / 3) % 2 == 0) {
                c.set(i, 0, P('g'));
                c.set(i, 31, P('g'));
                c.set(0, i, P('g'));
                c.set(31, i, P('g'));
            }
        s.group = "Switch targets and levers (fixed roles)";
        s.putAt(false, 91, c, 0, 0, "passable target and opened lock: a dashed outline");
        Canvas t(32, 32);
        t.bevel(0, 0, 32, 32, P('k'), P('j'), P('I'), P('i'));
        t.bevel(6, 6, 20, 20, P('U'), P('i'), P('U'), P('u'));
        t.set(2, 2, P('W'));
        s.putAt(false, 92, t, 0, 0, "solid target (made solid by a switch)");
    }
    // The cells run against the loop index: off, index 0, goes to 94 and on goes to 93. The lever
    // tip is at column 24 when on and 8 when off; the knob is drawn last and covers the ends of
    // the three lines.
    for (int on = 0; on < 2; ++on) {
        Canvas c(32, 32);
        c.bevel(6, 24, 20, 8, P('k'), P('g'), P('D'), P('d'));
        int tipX = on ? 24 : 8;
        c.line(16, 26, tipX, 12, P('k'));
        c.line(17, 26, tipX + 1, 12, P('G'));
        c.line(15, 26, tipX - 1, 12, P('g'));
        c.disc(tipX, 11, 3, P('k'));
        c.disc(tipX, 11, 2, on ? P('z') : P('e'));
        c.set(tipX - 1, 10, P('W'));
        c.fillRect(9, 27, 3, 2, on ? P('z') : P('r'));
        s.putAt(false, on ? 93 : 94, c, 0, 0,
                on ? "lever on (switch or dial, kind 6 or 21), green lamp" : "lever off, red lamp: start switches with this");
    }
    s.group = "Springs and plates (fixed roles)";
    s.putAt(false, 59, spring(P, false), 0, 0, "spring at rest (kind 8, solidity 0, 32x32 block on the floor)");
    s.putAt(false, 60, spring(P, true), 0, 0, "spring pressed");
    s.putAt(false, 62, plate(P, false), 0, 0, "pressure plate up (kind 9, solidity 0, 32x32 block on the floor)");
    s.putAt(false, 63, plate(P, true), 0, 0, "pressure plate down");
    s.group = "Open exit (fixed roles)";
    for (int f = 0; f < 3; ++f) {
        Canvas c(32, 32);
        c.bevel(2, 0, 28, 32, P('k'), P('g'), P('D'), P('d'));
        c.fillRect(6, 4, 20, 28, P('k'));
        for (int y = 5; y < 32; ++y)
            for (int x = 7; x < 25; ++x) {
                double dx = x + 0.5 - 16, dy = y + 0.5 - 16, r = std::hypot(dx, dy);
                double ang = std::atan2(dy, dx) - r * 0.3 + f * 2 * M_PI / 3;
                // sin(ang * 2) makes two arms, and the r term darkens them outwards: at r = 15 the
                // peak falls from 1 to 0.5, which is Y instead of W. A frame is a third of a turn,
                // so three frames close the circle.
                double v = 0.5 + 0.5 * std::sin(ang * 2) - r / 30;
                c.set(x, y, v > 0.6 ? P('W') : v > 0.35 ? P('Y') : v > 0.1 ? P('y') : P('o'));
            }
        s.putAt(false, 107 + f, c, 0, 0, "exit open, frame " + std::to_string(f + 1) + " of 107..109");
    }
}

// Phantom platforms and glow blocks are drawn Additive: black adds nothing, bright parts glow.
void buildGlowBlocks(Context& ctx) {
    Painter P{ctx.art};
    SpriteSet& s = ctx.cells;
    s.group = "Phantom platforms and glow blocks (drawn Additive)";
    for (int f = 0; f < 2; ++f) {
        Canvas c(32, 32);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 32; ++x) {
                // Rows 0 and 11 are at full strength as edge lines, and between them v stays
                // within 0.1..0.6. The sine repeats every 16 pixels, which divides 32, so the
                // pattern joins sideways.
                double v = (y == 0 || y == 11) ? 1.0 : 0.35 + 0.25 * std::sin((x + f * 16) * M_PI / 8 + y);
                c.set(x, y, argb(255, int(60 * v), int(200 * v), int(255 * v)));
            }
        s.putAt(false, 80 + f, c, 0, 0,
                "phantom platform (kind 17), rows 0..11, frame " + std::to_string(f + 1) + " of 80..81; tiles sideways");
    }
    // Adds a round light to what the canvas holds, so calls can be stacked, as for the lamp's wide
    // and narrow glow. Strength falls with the square of the distance: half way out it is 0.25.
    // With a peak channel of 255 on an empty canvas, the clearing step at the end removes the
    // pixels beyond about 0.69 of the radius.
    auto radial = [](Canvas& c, double cx, double cy, double r, int R, int G, int B) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
                if (d >= 1) continue;
                double v = (1 - d) * (1 - d);
                uint32_t old = isClear(c.get(x, y)) ? 0 : c.get(x, y);  // light adds to black
                c.set(x, y, argb(255, chR(old) + int(R * v), chG(old) + int(G * v), chB(old) + int(B * v)));
            }
        // Glow blocks are drawn plain at the lowest detail: the faint rim is left see-through there.
        for (auto& p : c.px)
            if (!isClear(p) && std::max({chR(p), chG(p), chB(p)}) < 24) p = CLEAR;
    };
    {
        Canvas c(32, 32);
        radial(c, 16, 16, 15, 255, 200, 90);
        radial(c, 16, 16, 6, 255, 255, 200);
        s.putAt(false, 84, c, 0, 0, "warm lamp glow (kind 18, P1 2 pulsing glow)");
    }
    {
        Canvas c(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                int dx = std::abs(x - 16), dy = std::abs(y - 18);
                // Keeps a diamond around (16, 18) that is twice as tall as wide, cut off above row
                // 4. The largest sum let through is 22, so v is at least 255 - 198 = 57 and the
                // edge still glows.
                if (dx * 2 + dy > 22 || y < 4) continue;
                int v = 255 - (dx * 2 + dy) * 9;
                c.set(x, y, argb(255, v / 4, v * 3 / 4, v));
            }
        s.putAt(false, 85, c, 0, 0, "glowing crystal (kind 18)");
    }
    {
        Canvas c(32, 32);
        radial(c, 16, 16, 14, 120, 140, 255);
        c.disc(16, 16, 4, P('W'));
        s.putAt(false, 86, c, 0, 0, "bolt node (kind 18, P1 1 lightning bolt: both ends)");
    }
    {
        Canvas c(32, 32);
        c.disc(16, 16, 6, P('G'));
        c.disc(16, 16, 4, P('K'));
        c.fillRect(14, 0, 4, 11, P('g'));
        s.putAt(false, 87, c, 0, 0, "chain anchor ring (kind 18, P1 3 chain to a creature)");
    }
}

}  // namespace

// The one function here visible outside the file. The builders share ctx.cells and write to fixed
// cell numbers, all below 128, where the tile themes begin. Each sets s.group before its first
// putAt, so none relies on the group left by another.
void buildPlayerAndItems(Context& ctx) {
    buildPlayer(ctx);
    buildPanelSprites(ctx);
    buildPickups(ctx);
    buildHazards(ctx);
    buildBlockKinds(ctx);
    buildGlowBlocks(ctx);
}

}  // namespace assetc
