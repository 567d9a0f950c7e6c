// Draws Kobla's desktop icon (the little creature mid-jump, with its three vials) at a given size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png.h"

namespace {

struct Rgb { double r, g, b; };

// Coverage of a pixel by a shape given its signed distance (negative inside), for soft edges.
double coverage(double distance, double scale) { return std::clamp(0.5 - distance / scale, 0.0, 1.0); }

double roundedBox(double x, double y, double cx, double cy, double hw, double hh, double radius) {
    double qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// Paints one layer over the pixel: colour c with the given coverage.
void over(Rgb& dst, double& alpha, Rgb c, double cover) {
    double result = alpha + (1.0 - alpha) * cover;
    if (result <= 0) return;
    double keep = alpha * (1.0 - cover) / result, add = cover / result;
    dst = {dst.r * keep + c.r * add, dst.g * keep + c.g * add, dst.b * keep + c.b * add};
    alpha = result;
}

uint32_t pack(Rgb c, double a) {
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

void drawIcon(int32_t size, std::vector<uint32_t>& pixels) {
    const double n = size, px = 1.0 / n;
    for (int32_t py = 0; py < size; ++py) {
        for (int32_t qx = 0; qx < size; ++qx) {
            double x = (qx + 0.5) / n, y = (py + 0.5) / n;
            Rgb c{0, 0, 0};
            double a = 0;
            // a soft rounded tile behind, dark blue fading to violet
            double t = y;
            over(c, a, {0.10 + 0.18 * t, 0.12 + 0.04 * t, 0.30 + 0.15 * t}, coverage(roundedBox(x, y, 0.5, 0.5, 0.47, 0.47, 0.16), px));
            // three vials along the bottom: red, green, blue
            Rgb vial[3] = {{0.92, 0.22, 0.25}, {0.25, 0.85, 0.35}, {0.25, 0.45, 0.95}};
            for (int k = 0; k < 3; ++k) {
                double cx = 0.27 + 0.23 * k;
                over(c, a, {0.85, 0.9, 0.95}, coverage(roundedBox(x, y, cx, 0.80, 0.065, 0.10, 0.05), px));
                over(c, a, vial[k], coverage(roundedBox(x, y, cx, 0.83, 0.045, 0.065, 0.04), px));
            }
            // the creature: a rounded body whose colour mixes the three vials
            double body = roundedBox(x, y, 0.5, 0.42, 0.22, 0.2, 0.12);
            Rgb mix{0.75 - 0.3 * y, 0.55 + 0.2 * x, 0.85 - 0.2 * x};
            over(c, a, {0.08, 0.06, 0.12}, coverage(body - 0.02, px));
            over(c, a, mix, coverage(body, px));
            over(c, a, {1, 1, 1}, 0.35 * coverage(circle(x, y, 0.42, 0.32, 0.07), px));
            // eyes looking up and to the right
            for (double ex : {0.44, 0.58}) {
                over(c, a, {1, 1, 1}, coverage(circle(x, y, ex, 0.40, 0.055), px));
                over(c, a, {0.05, 0.05, 0.1}, coverage(circle(x, y, ex + 0.015, 0.385, 0.028), px));
            }
            pixels[static_cast<size_t>(py) * size + qx] = pack(c, a);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kobla-icon SIZE FILE.png\n");
        return 2;
    }
    int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "kobla-icon: size must be 16..1024\n");
        return 2;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
    drawIcon(size, pixels);
    std::string error;
    if (!writePngFile(argv[2], size, size, pixels.data(), true, error)) {
        std::fprintf(stderr, "kobla-icon: cannot write %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
