// Pixel canvas drawing helpers, the fixed-seed generator and noise used by every picture the compiler makes.
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace assetc {

uint32_t mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // The channels are taken as int so that y - x may be negative when b is darker than a. Alpha
    // is blended like the colours.
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return argb(m(chA(a), chA(b)), m(chR(a), chR(b)), m(chG(a), chG(b)), m(chB(a), chB(b)));
}

uint32_t shade(uint32_t c, double f) {
    return argb(chA(c), int(std::lround(chR(c) * f)), int(std::lround(chG(c) * f)), int(std::lround(chB(c) * f)));
}

void Canvas::fillRect(int x, int y, int rw, int rh, uint32_t c) {
    for (int j = y; j < y + rh; ++j)
        for (int i = x; i < x + rw; ++i) set(i, j, c);
}

void Canvas::rect(int x, int y, int rw, int rh, uint32_t c) {
    for (int i = x; i < x + rw; ++i) { set(i, y, c); set(i, y + rh - 1, c); }
    for (int j = y; j < y + rh; ++j) { set(x, j, c); set(x + rw - 1, j, c); }
}

void Canvas::bevel(int x, int y, int bw, int bh, uint32_t outlineC, uint32_t light, uint32_t mid, uint32_t dark) {
    fillRect(x, y, bw, bh, mid);
    for (int i = x + 1; i < x + bw - 1; ++i) { set(i, y + 1, light); set(i, y + bh - 2, dark); }
    for (int j = y + 1; j < y + bh - 1; ++j) { set(x + 1, j, light); set(x + bw - 2, j, dark); }
    // The frame comes last and covers the outermost ring; the light and dark edges lie one pixel
    // inside it.
    rect(x, y, bw, bh, outlineC);
}

void Canvas::line(int x1, int y1, int x2, int y2, uint32_t c) {
    // Bresenham's method: dy is kept negative, and err tells which axis is due for a step. Both
    // may step at once: (0,0) to (2,1) sets (0,0), (1,1), (2,1). Both ends are drawn.
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    for (;;) {
        set(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

void Canvas::disc(double cx, double cy, double r, uint32_t c) { ellipse(cx, cy, r, r, c); }

void Canvas::ellipse(double cx, double cy, double rx, double ry, uint32_t c) {
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            // Pixel centres are tested, so a disc of radius 1 around (8, 8) sets the four pixels 7
            // to 8 each way.
            double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) set(x, y, c);
        }
}

void Canvas::draw(const Canvas& src, int x, int y, bool copyClear) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            uint32_t c = src.px[size_t(j) * src.w + i];
            // With copyClear, clear source pixels erase what is below; without it, they let it
            // show. Colours are copied, not blended.
            if (copyClear || !isClear(c)) set(x + i, y + j, c);
        }
}

Canvas Canvas::crop(int x, int y, int cw, int ch) const {
    Canvas out(cw, ch);
    // get reads clear outside the canvas, so the cut may reach past the edges.
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) out.set(i, j, get(x + i, y + j));
    return out;
}

Canvas Canvas::mirrored() const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.set(w - 1 - i, j, get(i, j));
    return out;
}

Canvas Canvas::flipped() const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.set(i, h - 1 - j, get(i, j));
    return out;
}

Canvas Canvas::rotated90() const {
    Canvas out(h, w);
    // Clockwise: the top row becomes the right column, and width and height change places.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.set(h - 1 - j, i, get(i, j));
    return out;
}

Canvas Canvas::scale2x() const {
    Canvas out(w * 2, h * 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = get(x, y), a = get(x, y - 1), b = get(x + 1, y), c = get(x - 1, y), d = get(x, y + 1);
            uint32_t e0 = p, e1 = p, e2 = p, e3 = p;
            // A corner takes its neighbours' colour only if the two sides touching it agree and
            // each differs from the side opposite the other. This smooths diagonals without adding
            // new colours.
            if (c == a && c != d && a != b) e0 = a;
            if (a == b && a != c && b != d) e1 = b;
            if (d == c && d != b && c != a) e2 = c;
            if (b == d && b != a && d != c) e3 = d;
            out.set(2 * x, 2 * y, e0);
            out.set(2 * x + 1, 2 * y, e1);
            out.set(2 * x, 2 * y + 1, e2);
            out.set(2 * x + 1, 2 * y + 1, e3);
        }
    return out;
}

void Canvas::outline(uint32_t c) {
    // Neighbours are read from a copy; otherwise each new outline pixel would count as filled and
    // the outline would spread.
    Canvas src = *this;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!isClear(src.get(x, y))) continue;
            // Outside the canvas reads as clear.
            bool edge = !isClear(src.get(x - 1, y)) || !isClear(src.get(x + 1, y)) || !isClear(src.get(x, y - 1)) ||
                        !isClear(src.get(x, y + 1));
            if (edge) set(x, y, c);
        }
}

void Canvas::recolour(const std::vector<std::pair<uint32_t, uint32_t>>& map) {
    for (auto& p : px)
        for (auto& [from, to] : map)
            if (p == from) { p = to; break; }
}

uint64_t Rng::next() {
    // SplitMix64: the state moves on by a constant and a copy of it is scrambled, so the seed
    // alone fixes the sequence. Any change here alters every picture that draws from it.
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// 53 random bits divided by 2^53, so the result can be 0 but never 1.
double Rng::real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

// Both ends are included: range(8, 26) has 19 values. hi must not be below lo.
int Rng::range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

static double lattice(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps, so negative coordinates and large products are well defined.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double valueNoise(double x, double y, uint32_t seed, int period) {
    // floor, unlike a cast, rounds downwards below zero too, which keeps fx and fy in 0..1.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    // The second % brings negatives into range: -1 with period 4 becomes 3. A period of 0 means no
    // repeat.
    auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    // This curve is flat at both ends, so neighbouring cells meet without a visible crease.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = lattice(wrap(x0), wrap(y0), seed), b = lattice(wrap(x0 + 1), wrap(y0), seed);
    double c = lattice(wrap(x0), wrap(y0 + 1), seed), d = lattice(wrap(x0 + 1), wrap(y0 + 1), seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

double fbm(double x, double y, uint32_t seed, int octaves, int period) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave has its own seed, so the layers do not line up.
        sum += amp * valueNoise(x, y, seed + uint32_t(o) * 131u, period);
        norm += amp;
        x *= 2;
        y *= 2;
        // Doubled along with x and y, so that every octave still repeats over the same stretch.
        period *= 2;
        amp *= 0.5;
    }
    // Four octaves sum to a weight of 0.9375; dividing by it keeps the result in 0..1. At least
    // one octave is needed.
    return sum / norm;
}

double bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Adding 0.5 keeps the sixteen thresholds strictly between 0 and 1. The & 3 repeats the
    // pattern and also works for negative coordinates.
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

uint32_t rampPick(const std::vector<uint32_t>& ramp, double v, int x, int y) {
    // The ramp must not be empty. With four colours v = 0.5 gives f = 1.5: colour 1 or 2, each on
    // half of the pixels.
    double f = std::clamp(v, 0.0, 0.9999) * (ramp.size() - 1);
    int i = int(f);
    double t = f - i;
    // Reached for a ramp of one colour, which has no next entry to choose.
    if (i + 1 >= int(ramp.size())) return ramp.back();
    return t > bayer(x, y) ? ramp[i + 1] : ramp[i];
}

}  // namespace assetc
