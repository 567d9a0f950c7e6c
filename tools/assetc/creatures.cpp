// The eight creature kinds with their animations, two big creatures, and the creatures' missiles and debris.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "compiler.h"

namespace assetc {

namespace {

// A body lit from the upper left like a ball, in the colours of a dark-to-light ramp.
void shadedEllipse(Canvas& c, double cx, double cy, double rx, double ry, const std::vector<uint32_t>& ramp) {
    // Truncating to int can cut a fraction off either end, so the scan goes one pixel further each
    // way and the d > 1 test trims the surplus. Canvas::set drops coordinates outside the cell, so
    // an ellipse may reach over the edge.
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            // The pixel centre in units of the radii, so that d is 1 on the rim whatever the
            // proportions. Both radii must be non-zero.
            double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry, d = u * u + v * v;
            if (d > 1) continue;
            // Height of a unit ball above this point, used as the third part of its surface
            // normal. The test above keeps the root's argument from going negative.
            double nz = std::sqrt(1 - d);
            // Surface normal times a light direction pointing up, left and towards the viewer,
            // over a base of 0.15. The centre gets 0.15 + 0.85 * 0.7 = 0.745, u = v = -0.5 about
            // 0.996 and u = v = 0.5 about 0.146. Near the lower right rim the sum falls below 0,
            // hence the clamp to the range rampPick takes.
            double light = std::clamp(0.15 + 0.85 * (-0.45 * u - 0.55 * v + 0.7 * nz), 0.0, 1.0);
            c.set(x, y, rampPick(ramp, light, x, y));
        }
}

// Three layers, each over the last: the ball, the pupil moved sideways by look, and a highlight up
// and left of the centre. The pupil's radius is held at 1 or more so that it still shows in small
// eyes such as the pouncer's 1.5.
void eye(Canvas& c, const Painter& P, double x, double y, double r, double look, uint32_t pupil) {
    c.disc(x, y, r, P('w'));
    c.disc(x + look, y + 0.3, std::max(1.0, r * 0.5), pupil);
    c.set(int(x - r * 0.4), int(y - r * 0.4), P('W'));
}

// Hurt frames: a white flash and a red tint of the same picture.
Canvas flash(const Canvas& src, const Painter& P, bool red) {
    Canvas c = src;
    for (auto& p : c.px) {
        // Clear pixels have to stay exactly CLEAR: blended, they would count as part of the
        // picture and the whole cell would become a coloured square. Pixels of the outline colour
        // 'k' keep the figure's edge sharp.
        if (isClear(p) || p == P('k')) continue;
        p = red ? mix(p, P('x'), 0.55) : mix(p, P('W'), 0.7);
    }
    return c;
}

Canvas hunter(const Painter& P, int wing, bool attack) {
    Canvas c(32, 32);
    // Row of the wing tip: 2 is raised, 10 level, 18 lowered. The root stays at row 10 in all
    // three, so only the outer end flaps.
    double tip = wing == 0 ? 2 : wing == 1 ? 10 : 18;
    for (int side = -1; side <= 1; side += 2) {
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 12; ++x) {
                // Mirrors the wing about column 14. The right one runs over columns 20 to 31, the
                // left one from 8 down to -3, where set drops the negative columns.
                double px = 14 + side * (6 + x);
                // Both edges run straight from the root (x = 0) to the tip (x = 11), narrowing
                // from 5 rows to 3. For wing 0 the top goes from 10 to 2 and the bottom from 15 to
                // 5.
                double top = 10 + (tip - 10) * x / 11.0, bottom = 15 + (tip + 3 - 15) * x / 11.0;
                // x / 6 is integer division, so the inner six columns get one extra row at the
                // bottom and the outer six none.
                if (y >= std::min(top, bottom) && y <= std::max(top, bottom) + 1 - x / 6)
                    c.set(int(px), y, (x + y) % 5 == 0 ? P('D') : P('d'));
            }
    }
    // Drawn after the wings so that the body hides their roots.
    shadedEllipse(c, 14, 12, 8, 8, P.ramp("pPmM"));
    eye(c, P, 16, 11, 4, 1.2, attack ? P('e') : P('k'));
    if (attack) {
        c.fillRect(11, 17, 8, 2, P('k'));
        c.set(12, 19, P('w'));
        c.set(17, 19, P('w'));
    } else {
        c.set(13, 18, P('w'));
        c.set(16, 18, P('w'));
    }
    // The outline comes last because it grows into clear neighbours of whatever is drawn by then;
    // anything added later would lack an edge. It also widens the figure, which counts towards the
    // box measured in buildCreatures.
    c.outline(P('k'));
    return c;
}

// Frame 0 round, 1 squashed wide, 2 a little wide; attacking, stretched tall.
Canvas bouncer(const Painter& P, int frame, bool attack) {
    Canvas c(32, 32);
    // Attack takes precedence over frame, so the two attack frames come out the same.
    double squash = attack ? 0.85 : frame == 1 ? 1.2 : frame == 2 ? 1.05 : 1.0;
    // Multiplying one radius and dividing the other keeps the area constant: frame 1 has radii
    // 13.2 and about 9.17, whose product is still 121.
    double rx = 11 * squash, ry = 11 / squash;
    // Places the centre so that the underside stays at the same height however tall the body is;
    // the ball squashes against the ground instead of shrinking towards its middle.
    double cy = 23 - ry;
    shadedEllipse(c, 12, cy + 0.5, rx, ry, P.ramp("12345"));
    eye(c, P, 11, cy - 1, 2.5, 0.8, P('k'));
    eye(c, P, 16, cy - 1, 2.5, 0.8, P('k'));
    if (attack) c.ellipse(14, cy + ry * 0.45, 3, 2, P('r'));
    else c.line(12, int(cy + ry * 0.45), 15, int(cy + ry * 0.45), P('1'));
    c.set(5, int(cy - ry * 0.5), P('W'));
    c.outline(P('k'));
    return c;
}

Canvas hopper(const Painter& P, int legs, bool attack) {
    Canvas c(32, 32);
    // Raises body, eyes and mouth by three pixels in the leap, while the feet below stay at row
    // 19, so the legs stretch.
    double lift = legs == 1 ? -3 : 0;
    // Hind leg: folded (0), stretched back (1).
    if (legs == 1) {
        c.line(5, int(12 + lift), 1, 19, P('c'));
        c.line(6, int(12 + lift), 2, 19, P('c'));
        c.line(1, 19, 4, 19, P('c'));
    } else {
        c.ellipse(6, 15, 4, 3, P('c'));
        c.line(3, 19, 9, 19, P('c'));
    }
    shadedEllipse(c, 12, 13 + lift, 10, 6, P.ramp("ucCq"));
    shadedEllipse(c, 10, 7 + lift, 3, 3, P.ramp("ucCq"));
    shadedEllipse(c, 17, 7 + lift, 3, 3, P.ramp("ucCq"));
    eye(c, P, 10.5, 6.5 + lift, 2, 0.7, P('k'));
    eye(c, P, 17.5, 6.5 + lift, 2, 0.7, P('k'));
    // The front legs join the lifted body to the fixed ground row, with the feet two pixels
    // further forward when legs is set.
    c.line(15, int(18 + lift), legs ? 18 : 16, 19, P('c'));
    c.line(19, int(17 + lift), legs ? 22 : 20, 19, P('c'));
    if (attack) {
        c.line(20, int(13 + lift), 29, int(12 + lift), P('E'));
        c.disc(29, 12 + lift, 1.5, P('e'));
    } else {
        c.line(16, int(14 + lift), 21, int(13 + lift), P('u'));
    }
    c.set(8, int(10 + lift), P('y'));
    c.set(13, int(11 + lift), P('y'));
    c.outline(P('k'));
    return c;
}

Canvas patroller(const Painter& P, int step, bool attack) {
    Canvas c(32, 32);
    for (int i = 0; i < 3; ++i) {
        // Neighbouring legs swing in opposite directions and step swaps them: the feet are at
        // columns 5, 16, 19 for step 0 and at 9, 12, 23 for step 1.
        int x = 7 + i * 7, phase = (i + step) % 2;
        c.line(x, 19, x - 2 + phase * 4, 26, P('d'));
        c.line(x + 1, 19, x - 1 + phase * 4, 26, P('D'));
    }
    // The cannon goes in before the shell, which then covers its rear end.
    c.fillRect(20, 12, 8, 4, P('D'));
    c.rect(20, 12, 9, 4, P('k'));
    if (attack) {
        c.disc(30, 13.5, 2.5, P('Y'));
        c.set(31, 13, P('W'));
    }
    shadedEllipse(c, 13, 16, 12, 8, P.ramp("uUiIj"));
    // Cuts the ellipse off flat at row 19, leaving a dome, and the next line lays a plate along
    // the cut. This must follow shadedEllipse, which would fill the rows again.
    c.fillRect(1, 19, 25, 5, CLEAR);
    c.fillRect(2, 19, 23, 3, P('d'));
    c.line(13, 8, 13, 19, P('u'));
    c.fillRect(17, 13, 6, 3, P('k'));
    c.fillRect(18, 14, 4, 1, attack ? P('Y') : P('x'));
    c.outline(P('k'));
    return c;
}

Canvas drifter(const Painter& P, int phase, bool attack) {
    Canvas c(32, 32);
    shadedEllipse(c, 13, 11, 11, 9, P.ramp("PmMw"));
    // Wipes the lower half of the ellipse to leave the bell. The rim and tentacles are drawn
    // afterwards because they reach into the wiped rows.
    c.fillRect(1, 13, 26, 9, CLEAR);
    for (int x = 3; x < 24; ++x) c.set(x, 12 + (x % 4 == 0 ? 1 : 0), P('P'));
    for (int t = 0; t < 5; ++t) {
        int x0 = 5 + t * 4;
        for (int y = 0; y < 15; ++y) {
            // The factor y / 14 makes the sway grow from nothing at the bell to 1.5 pixels at the
            // end, so tentacles stay attached. One phase is a quarter of a wave, and adding t
            // keeps neighbours from moving in step.
            int x = x0 + int(std::lround(1.5 * std::sin(y / 2.5 + phase * M_PI / 2 + t) * y / 14));
            c.set(x, 12 + y, attack ? (y % 3 ? P('y') : P('Y')) : (y % 4 == 0 ? P('M') : P('m')));
            if (y < 5) c.set(x + 1, 12 + y, P('P'));
        }
    }
    eye(c, P, 10, 7, 2, 0.8, P('k'));
    eye(c, P, 17, 7, 2, 0.8, P('k'));
    c.outline(P('k'));
    return c;
}

Canvas pouncer(const Painter& P, int step, bool attack) {
    Canvas c(32, 32);
    std::vector<uint32_t> fur = P.ramp("noyY");
    // Most of the figure is placed relative to bodyY, so the attack lifts it by three pixels as
    // one piece.
    double bodyY = attack ? 11 : 14;
    // Tail.
    for (int i = 0; i < 8; ++i) c.disc(4 - i * 0.3, bodyY - 2 - i * 0.9, 2, i > 5 ? P('w') : P('o'));
    // Legs.
    for (int i = 0; i < 2; ++i) {
        int x = 8 + i * 11;
        // In the attack the legs spread five pixels back and forward and step has no effect, so
        // both attack frames are equal. Walking, the offsets -2 and 3 change legs with step: feet
        // at columns 6 and 22, then 11 and 17.
        int dx = attack ? (i ? 5 : -5) : ((i + step) % 2 ? 3 : -2);
        c.line(x, int(bodyY + 3), x + dx, attack ? 19 : 21, P('n'));
        c.line(x + 1, int(bodyY + 3), x + 1 + dx, attack ? 19 : 21, P('n'));
    }
    shadedEllipse(c, 13, bodyY, 10, 5, fur);
    shadedEllipse(c, 24, bodyY - 4, 5, 5, fur);
    // Ears.
    for (int e = 0; e < 2; ++e) {
        int x = 21 + e * 5;
        for (int y = 0; y < 4; ++y) for (int k = -1 + y / 2; k <= 1 - y / 2; ++k) c.set(x + k, int(bodyY - 9 - (3 - y)), P('o'));
        c.set(x, int(bodyY - 9), P('E'));
    }
    eye(c, P, 25, bodyY - 5, 1.5, 0.5, P('k'));
    c.set(28, int(bodyY - 3), P('k'));
    c.ellipse(23, bodyY - 1.5, 3, 1.5, P('w'));
    if (attack) {
        c.set(29, int(bodyY - 1), P('w'));
        c.set(28, int(bodyY), P('w'));
    }
    c.outline(P('k'));
    return c;
}

Canvas pendulum(const Painter& P, int turn, bool attack) {
    Canvas c(32, 32);
    for (int i = 0; i < 8; ++i) {
        // Eight spikes stand 45 degrees apart and a turn is half that gap, so turns 0 and 1
        // alternate as a steady spin; turn 2 would look like turn 0 again.
        double a = (i * 45 + turn * 22.5) * M_PI / 180;
        for (int r = 9; r < 15; ++r) {
            // Half the spike's width at distance r, tapering from 2 at r = 9 to a third at r = 14.
            // The ball of radius 10 drawn later covers the base.
            double w = (15 - r) / 3.0;
            // Steps sideways by half a pixel, because whole steps on a slanted spike could leave
            // holes after rounding.
            for (double s = -w; s <= w; s += 0.5)
                c.set(int(std::lround(15.5 + std::cos(a) * r - std::sin(a) * s)),
                      int(std::lround(15.5 + std::sin(a) * r + std::cos(a) * s)), r > 12 ? P('G') : P('g'));
        }
    }
    shadedEllipse(c, 16, 16, 10, 10, P.ramp("KdDgG"));
    c.fillRect(9, 12, 5, 2, P('k'));
    c.fillRect(18, 12, 5, 2, P('k'));
    c.set(11, 14, attack ? P('Y') : P('x'));
    c.set(20, 14, attack ? P('Y') : P('x'));
    c.fillRect(11, 19, 10, 3, P('k'));
    for (int x = 12; x < 21; x += 2) c.set(x, 19, P('w'));
    c.outline(P('k'));
    return c;
}

Canvas stalker(const Painter& P, int phase, bool attack) {
    Canvas c(32, 32);
    // A tail of shrinking discs, radius 4.5 down to 0.9, trailing left along a sine wave that
    // phase moves on by a quarter. The body drawn next covers its thick end.
    for (int i = 0; i < 10; ++i) {
        double x = 9 - i * 0.9, y = 12 + std::sin(i / 1.8 + phase * M_PI / 2) * 2 + i * 0.6;
        c.disc(x, y, 4.5 - i * 0.4, i % 2 ? P('C') : P('q'));
    }
    shadedEllipse(c, 13, 12, 9, 9, P.ramp("cCqW"));
    eye(c, P, 15, 12, 5, 1.5, attack ? P('m') : P('k'));
    if (attack) {
        c.set(15, 5, P('W'));
        c.set(23, 12, P('W'));
    }
    c.outline(P('c'));
    return c;
}

Canvas missile(const Painter& P, int kind, int frame) {
    Canvas c(32, 32);
    switch (kind) {
    case 0: {  // fireball, spinning
        c.disc(16, 16, 6, P('o'));
        c.disc(16, 16, 4, P('y'));
        c.disc(16, 16, 2, P('Y'));
        for (int i = 0; i < 4; ++i) {
            // Four sparks 90 degrees apart, moved 22.5 degrees per frame: after four frames each
            // has reached its neighbour's place, so the loop closes without a jump.
            double a = (i * 90 + frame * 22.5) * M_PI / 180;
            c.disc(16 + std::cos(a) * 7, 16 + std::sin(a) * 7, 1.5, P('e'));
        }
        break;
    }
    case 1: {  // tumbling stone chunk
        Canvas r(32, 32);
        std::vector<std::pair<int, int>> pts = {{-5, -4}, {3, -6}, {6, 1}, {1, 6}, {-6, 3}};
        // A quarter turn per frame. The diamond shape looks the same after half a turn, so it is
        // the shading that tells frame 0 from frame 2.
        double a = frame * M_PI / 2;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
                // Turns each cell pixel back into the stone's own axes instead of turning the
                // stone forward, so no pixel inside it is missed.
                double rx = dx * std::cos(a) + dy * std::sin(a), ry = -dx * std::sin(a) + dy * std::cos(a);
                if (std::abs(rx) + std::abs(ry) * 1.3 > 7) continue;
                // Light and dark sides are chosen in the stone's own axes, so they tumble with it
                // instead of following a fixed light.
                r.set(x, y, rx + ry < -2 ? P('G') : rx + ry < 2 ? P('g') : P('D'));
            }
        r.outline(P('k'));
        c = r;
        break;
    }
    // The bomb and the bolt ignore frame and take one cell each.
    case 2: {  // bomb
        c.disc(16, 18, 7, P('K'));
        c.disc(14, 16, 3, P('d'));
        c.set(13, 15, P('g'));
        c.fillRect(15, 9, 3, 3, P('D'));
        c.line(16, 9, 19, 6, P('N'));
        c.set(20, 5, P('Y'));
        c.set(19, 5, P('y'));
        c.set(20, 4, P('y'));
        c.set(21, 5, P('o'));
        c.outline(P('k'));
        break;
    }
    default: {  // aimed energy bolt
        c.disc(16, 16, 5, P('P'));
        c.disc(16, 16, 3.5, P('m'));
        c.disc(16, 16, 2, P('M'));
        c.set(15, 15, P('W'));
        c.outline(P('p'));
        break;
    }
    }
    return c;
}

struct Kind {
    int code;
    std::string name, look;
    Canvas (*draw)(const Painter&, int, bool);
    int walk2, idle2;  // the second walking and idle frames drawn; idle2 -1: the first lifted one pixel, a slow breath
    int big;           // first cell of the 64x64 copy, 0 for none
};

// The level compiler's names of a creature's eight animations, two cells each, in cell order.
const char* const animNames[8] = {"walke", "walkw", "idlee", "idlew", "hurte", "hurtw", "attacke", "attackw"};

// The animations in level compiler notation for cells from first on: "walke=64,65 walkw=66,67 ...".
std::string animList(int first) {
    std::string list;
    // Two cells per animation make a block of 16. From 64, hurte is 72,73 and attackw 78,79;
    // buildCreatures has to store its frames in this same order.
    for (int i = 0; i < 8; ++i)
        list += std::string(i ? " " : "") + animNames[i] + "=" + std::to_string(first + i * 2) + "," +
                std::to_string(first + i * 2 + 1);
    return list;
}

std::string upper(std::string text) {
    for (char& ch : text) ch = char(std::toupper(ch));
    return text;
}

}  // namespace

void buildCreatures(Context& ctx) {
    Painter P{ctx.art};
    SpriteSet& s = ctx.cells;
    // The position in this table, not code, decides the cells, so reordering or inserting a row
    // moves the creatures after it.
    std::vector<Kind> kinds = {
        {1, "hunter", "a flying bat-eye", hunter, 2, 1, 272},
        {2, "bouncer", "a bouncing slime ball", bouncer, 1, 2, 0},
        {3, "hopper", "a frog", hopper, 1, -1, 0},
        {4, "patroller", "an armoured beetle-bot with a cannon", patroller, 1, -1, 256},
        {5, "drifter", "a floating jellyfish", drifter, 1, -1, 0},
        {6, "pouncer", "a fox-cat", pouncer, 1, -1, 0},
        {7, "pendulum", "a spiked iron ball on a chain", pendulum, 1, 1, 0},
        {8, "stalker", "a glowing wisp-eye (seen in the dark)", stalker, 1, -1, 0},
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        const Kind& kd = kinds[k];
        // Sixteen cells per creature: the hunter has 64..79 and the stalker, at k = 7, 176..191.
        int b = 64 + int(k) * 16;
        s.group = "Creature " + std::to_string(kd.code) + ": " + kd.name + " (cells " + std::to_string(b) + ".." +
                  std::to_string(b + 15) + ")";
        // Frames facing east; the west cells are mirror images within the creature's box.
        Canvas walk[2] = {kd.draw(P, 0, false), kd.draw(P, kd.walk2, false)};
        // With idle2 at -1 the second frame is the first without its top row, drawn one row
        // higher, which leaves the bottom row clear.
        Canvas idle[2] = {kd.draw(P, 0, false), Canvas(32, 32)};
        if (kd.idle2 >= 0) idle[1] = kd.draw(P, kd.idle2, false);
        else idle[1].draw(idle[0].crop(0, 1, 32, 31), 0, 0);
        Canvas attack[2] = {kd.draw(P, 0, true), kd.draw(P, 1, true)};
        // Both frames keep the pose of walk[0], first flashed white, then tinted red.
        Canvas hurt[2] = {flash(walk[0], P, false), flash(walk[0], P, true)};
        // The box: from the cell's top-left to the furthest pixel any frame uses.
        int bw = 1, bh = 1;
        // The hurt frames can be left out, since they have the silhouette of walk[0]. One box for
        // all the frames keeps the creature's size constant between animations.
        for (const Canvas* set : {walk, idle, attack})
            for (int f = 0; f < 2; ++f)
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        if (!isClear(set[f].get(x, y))) { bw = std::max(bw, x + 1); bh = std::max(bh, y + 1); }
        std::string box = std::to_string(bw) + "x" + std::to_string(bh);
        // Mirrors only the first bw columns, so the figure stays at the cell's left edge. With bw
        // = 28, column 27 goes to column 0; mirroring the full cell would put it at 4 and push the
        // figure out of its box.
        auto west = [bw](const Canvas& c) {
            Canvas m(32, 32);
            m.draw(c.crop(0, 0, bw, 32).mirrored(), 0, 0);
            return m;
        };
        s.summary.push_back("| " + std::to_string(kd.code) + " " + kd.name + " | " + box + " | " + animList(b) + " |");
        struct A { const char* what; Canvas* frames; };
        // The order must match animNames, which is indexed by a * 2 for east and a * 2 + 1 for
        // west. The pointers refer to this pass's local arrays.
        A anims[4] = {{"walking", walk}, {"idle", idle}, {"hurt", hurt}, {"attacking", attack}};
        for (int a = 0; a < 4; ++a) {
            // Each animation takes four cells, two east and then two west: hurt (a = 2) of the
            // hunter has 72,73 and 74,75.
            int east = b + a * 4, westCell = east + 2;
            std::string seq = std::string(anims[a].what) + " facing ";
            for (int f = 0; f < 2; ++f) {
                s.putAt(true, east + f, anims[a].frames[f], 0, 0,
                        kd.name + ", " + seq + "east (" + upper(animNames[a * 2]) + " = " + std::to_string(east) + ", " +
                            std::to_string(east + 1) + "), frame " + std::to_string(f + 1) +
                            (a == 0 && f == 0 ? "; " + kd.look + ", box " + box + " at the cell's top-left" : ""));
            }
            for (int f = 0; f < 2; ++f)
                s.putAt(true, westCell + f, west(anims[a].frames[f]), 0, 0,
                        kd.name + ", " + seq + "west (" + upper(animNames[a * 2 + 1]) + " = " + std::to_string(westCell) +
                            ", " + std::to_string(westCell + 1) + "), frame " + std::to_string(f + 1));
        }
        // The patroller and the hunter also come in a 64x64 size.
        if (kd.big) {
            int big = kd.big;
            s.summary.push_back("| " + std::to_string(kd.code) + " " + kd.name + ", big | " + std::to_string(bw * 2) + "x" +
                                std::to_string(bh * 2) + " | " + animList(big) + " |");
            s.group = "Big creature: " + kd.name + " at 64x64 (ENEMYSPRITES " + std::to_string(big) + ".." +
                      std::to_string(big + 15) + ", box doubled)";
            // Scaling turns a 32x32 frame into the 64x64 that cells from 256 on hold. The outline
            // added afterwards is one pixel wide at the final size.
            auto doubled = [&P](const Canvas& c) {
                Canvas up = c.scale2x();
                up.outline(P('k'));
                return up;
            };
            for (int a = 0; a < 4; ++a)
                for (int f = 0; f < 2; ++f) {
                    const Canvas& e = anims[a].frames[f];
                    s.putAt(true, big + a * 4 + f, doubled(e), 0, 0,
                            "big " + kd.name + ", " + anims[a].what + " facing east, frame " + std::to_string(f + 1));
                    // Mirrored before doubling, because west works with the box width of the small
                    // picture.
                    s.putAt(true, big + a * 4 + 2 + f, doubled(west(e)), 0, 0,
                            "big " + kd.name + ", " + anims[a].what + " facing west, frame " + std::to_string(f + 1));
                }
        }
    }
    s.group = "Creature missiles and debris (fixed roles)";
    // The missiles and debris use cells below 64, where the creature blocks begin, so the two do
    // not collide.
    for (int f = 0; f < 4; ++f)
        s.putAt(true, 12 + f, missile(P, 0, f), 0, 0, "fireball (shot type 1), frame " + std::to_string(f + 1) + " of 12..15");
    for (int f = 0; f < 4; ++f)
        s.putAt(true, 40 + f, missile(P, 1, f), 0, 0,
                "tumbling stone (shot type 4 and debris of remains 2), frame " + std::to_string(f + 1) + " of 40..43");
    s.putAt(true, 47, missile(P, 2, 0), 0, 0, "bomb (shot type 3)");
    s.putAt(true, 60, missile(P, 3, 0), 0, 0, "aimed energy bolt (shot type 2)");
}

}  // namespace assetc
