// Pictures in memory for the asset compiler: a pixel canvas, drawing helpers, a fixed-seed random generator and noise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetc {

constexpr uint32_t CLEAR = 0xFFFF00FF;  // the game's transparent colour (RGB 0xFF00FF)

inline uint32_t rgb(uint32_t c) { return 0xFF000000u | (c & 0xFFFFFFu); }
inline uint32_t argb(int a, int r, int g, int b) {
    auto cl = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return cl(a) << 24 | cl(r) << 16 | cl(g) << 8 | cl(b);
}
inline int chR(uint32_t c) { return int(c >> 16 & 255); }
inline int chG(uint32_t c) { return int(c >> 8 & 255); }
inline int chB(uint32_t c) { return int(c & 255); }
inline int chA(uint32_t c) { return int(c >> 24); }
inline bool isClear(uint32_t c) { return (c & 0xFFFFFF) == 0xFF00FF; }
// Linear mix of two opaque colours, t in 0..1.
uint32_t mix(uint32_t a, uint32_t b, double t);
// Scales the brightness of a colour (keeps alpha).
uint32_t shade(uint32_t c, double f);

// A picture of 0xAARRGGBB pixels.
struct Canvas {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    Canvas() = default;
    Canvas(int width, int height, uint32_t fill = CLEAR) : w(width), h(height), px(size_t(width) * height, fill) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    uint32_t get(int x, int y) const { return inside(x, y) ? px[size_t(y) * w + x] : CLEAR; }
    void set(int x, int y, uint32_t c) { if (inside(x, y)) px[size_t(y) * w + x] = c; }
    void fillRect(int x, int y, int rw, int rh, uint32_t c);
    void rect(int x, int y, int rw, int rh, uint32_t c);  // outline
    void line(int x1, int y1, int x2, int y2, uint32_t c);
    // A filled box with a one-pixel outline, a light top-left edge and a dark bottom-right edge.
    void bevel(int x, int y, int bw, int bh, uint32_t outlineC, uint32_t light, uint32_t mid, uint32_t dark);
    void disc(double cx, double cy, double r, uint32_t c);
    void ellipse(double cx, double cy, double rx, double ry, uint32_t c);
    // Copies src with its top-left at (x, y); clear pixels of src are skipped unless copyClear.
    void draw(const Canvas& src, int x, int y, bool copyClear = false);
    Canvas crop(int x, int y, int cw, int ch) const;
    Canvas mirrored() const;
    Canvas flipped() const;       // upside down
    Canvas rotated90() const;     // clockwise
    Canvas scale2x() const;       // edge-preserving doubling of pixel art
    // Adds a one-pixel outline of colour c around every non-clear pixel (into clear neighbours).
    void outline(uint32_t c);
    // Replaces colours per a map (from -> to); others unchanged.
    void recolour(const std::vector<std::pair<uint32_t, uint32_t>>& map);
};

// Fixed-seed generator (splitmix64): the same seed gives the same pictures.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next();
    double real();                  // [0, 1)
    int range(int lo, int hi);      // lo..hi inclusive
};

// Smooth value noise in 0..1; with period > 0 it repeats every `period` units along both axes.
double valueNoise(double x, double y, uint32_t seed, int period = 0);
// Fractal sum of value noise, octaves halving in size; the period doubles with each octave.
double fbm(double x, double y, uint32_t seed, int octaves, int period = 0);
// Ordered 4x4 dithering threshold in (0, 1).
double bayer(int x, int y);
// Picks from a ramp of colours by v in 0..1, dithered.
uint32_t rampPick(const std::vector<uint32_t>& ramp, double v, int x, int y);

}  // namespace assetc
