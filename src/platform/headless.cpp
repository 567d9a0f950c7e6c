// The headless driver: no window, a virtual clock, demo keys, pages written to files.
#include "platform/headless.h"

#include <cstdlib>
#include <fstream>

#include "platform/driver.h"
#include "platform/png.h"
#include "render/draw.h"
#include "render/quit.h"

namespace {

// A sleep(-1) with no press in the key buffer gives up after this much virtual time.
constexpr int32_t KEY_WAIT_LIMIT_MS = 1000;

double clockMs = 0;
int64_t frame = 0;
std::function<void(int64_t)> frameHook;

DemoPlayer demo;

void put32le(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

// 24-bit bottom-up BMP, rows padded to four bytes.
bool encodeBmp(const Image& image, std::vector<uint8_t>& out) {
    if (image.width <= 0 || image.height <= 0) return false;
    const uint32_t stride = (uint32_t(image.width) * 3 + 3) / 4 * 4, dataSize = stride * uint32_t(image.height);
    out = {'B', 'M'};
    put32le(out, 54 + dataSize);
    put32le(out, 0);
    put32le(out, 54);
    put32le(out, 40);
    put32le(out, uint32_t(image.width));
    put32le(out, uint32_t(image.height));
    out.insert(out.end(), {1, 0, 24, 0});  // planes, bits per pixel
    for (int i = 0; i < 6; ++i) put32le(out, i == 1 ? dataSize : 0);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        for (int32_t x = 0; x < image.width; ++x) {
            uint32_t p = image.pixels[size_t(y) * image.width + x];
            out.insert(out.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
        }
        out.resize(rowStart + stride, 0);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The driver.

// The sound code opens SDL's dummy audio device here, so that it runs without a sound card.
void driverInit() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setKeyWaitLimit(KEY_WAIT_LIMIT_MS);
}

bool driverOpenWindow(bool) { return true; }

// A frame ends: the clock takes the frame's cost, the next frame's demo keys are held, the hook runs.
void driverPresent(const Image&) {
    ++frame;
    clockMs += HEADLESS_FRAME_COST_MS;
    demo.nextFrame();
    if (frameHook) frameHook(frame);
}

void driverPumpEvents() {}

void driverDelay(int32_t milliseconds) {
    if (milliseconds > 0) clockMs += milliseconds;
}

double driverSeconds() { return clockMs / 1000; }

void driverSetTitle(const std::string&) {}

void driverShutdown() {}

// ---------------------------------------------------------------------------------------------
// Demos, frames and files.

void headlessSetDemo(const std::vector<DemoStep>& steps) { demo.start(steps); }

int64_t headlessFrame() { return frame; }

void headlessSetFrameHook(std::function<void(int64_t frame)> hook) { frameHook = std::move(hook); }

void headlessReset() {
    frame = 0;
    clockMs = 0;
    demo = DemoPlayer{};
    frameHook = nullptr;
    clearKeys();
}

bool writeImageFile(const Image& image, const std::string& path) {
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) return false;
    const bool bmp = path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0;
    if (!bmp) {
        std::string error;
        return writePngFile(path, image.width, image.height, image.pixels.data(), false, error);
    }
    std::vector<uint8_t> bytes;
    if (!encodeBmp(image, bytes)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}
