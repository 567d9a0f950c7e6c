// The headless driver: no window, a virtual clock, demo keys, pages written to files.
#include "platform/headless.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/driver.h"
#include "platform/png.h"
#include "render/draw.h"
#include "render/quit.h"
#include "world/regularfile.h"

namespace {

// A sleep(-1) with no press in the key buffer gives up after this much virtual time.
constexpr int32_t KEY_WAIT_LIMIT_MS = 1000;

double clockMs = 0;
int64_t frame = 0;
std::function<void(int64_t)> frameHook;

std::vector<DemoStep> demo;
size_t demoStep = 0;
int32_t demoFramesUsed = 0;  // frames already played of demo[demoStep]
bool demoHeld[256];           // the keys the demo holds now

// Holds the keys of the current demo frame (none after the end), pressing and releasing changes only.
void applyDemoKeys() {
    while (demoStep < demo.size() && demoFramesUsed >= demo[demoStep].frames) {
        ++demoStep;
        demoFramesUsed = 0;
    }
    bool want[256] = {};
    if (demoStep < demo.size())
        for (int key : demo[demoStep].keys)
            if (key >= 0 && key < 256) want[key] = true;
    for (int key = 0; key < 256; ++key)
        if (want[key] != demoHeld[key]) {
            demoHeld[key] = want[key];
            setKeyState(key, want[key]);
        }
}

struct KeyName {
    const char* name;
    int scancode;
};
constexpr KeyName KEY_NAMES[] = {
    {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down},
    {"ctrl", Key::Ctrl}, {"space", Key::Space}, {"shift", Key::LeftShift}, {"esc", Key::Esc},
    {"enter", Key::Enter}, {"pageup", Key::PageUp}, {"pagedown", Key::PageDown},
};

// Reads "KEY+KEY" or "none" (any letter case, blanks ignored) into keys, or says what is wrong.
bool parseKeys(const std::string& text, std::vector<int>& keys, std::string& problem) {
    std::string names;
    for (char c : text)
        if (c != ' ' && c != '\t') names += char(std::tolower(static_cast<unsigned char>(c)));
    if (names.empty()) { problem = "keys missing after the frame count"; return false; }
    if (names == "none") return true;
    std::istringstream parts(names);
    for (std::string name; std::getline(parts, name, '+');) {
        const KeyName* found = nullptr;
        for (const KeyName& k : KEY_NAMES)
            if (name == k.name) found = &k;
        if (!found) { problem = "unknown key '" + name + "'"; return false; }
        keys.push_back(found->scancode);
    }
    if (names.back() == '+') { problem = "key missing after '+'"; return false; }
    return true;
}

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
    if (demoStep < demo.size()) {
        ++demoFramesUsed;
        applyDemoKeys();
    }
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

bool parseDemo(const std::string& text, std::vector<DemoStep>& steps, std::string& error) {
    std::vector<DemoStep> parsed;
    std::istringstream lines(text);
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        size_t pos = line.find_first_not_of(" \t\r");
        if (pos == std::string::npos) continue;
        size_t end = line.find_first_not_of("0123456789", pos);
        if (end == std::string::npos) end = line.size();
        std::string problem;
        DemoStep step;
        if (end == pos) problem = "a line must start with a frame count";
        else if (end - pos > 9) problem = "frame count too large";
        else if (end < line.size() && line[end] != ' ' && line[end] != '\t') problem = "blank expected after the frame count";
        if (problem.empty()) {
            step.frames = std::stoi(line.substr(pos, end - pos));
            std::string keys = line.substr(end);
            if (!keys.empty() && keys.back() == '\r') keys.pop_back();
            parseKeys(keys, step.keys, problem);
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        parsed.push_back(std::move(step));
    }
    steps = std::move(parsed);
    return true;
}

bool loadDemoFile(const std::string& path, std::vector<DemoStep>& steps, std::string& error) {
    std::string text;
    if (const int failure = readRegularFile(path, FileKind::Demo, text); failure != 0) {
        error = path + ": cannot read the demo file: " + fileFailure(failure, FileKind::Demo);
        return false;
    }
    if (!parseDemo(text, steps, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void headlessSetDemo(const std::vector<DemoStep>& steps) {
    demo = steps;
    demoStep = 0;
    demoFramesUsed = 0;
    applyDemoKeys();
}

int64_t headlessFrame() { return frame; }

void headlessSetFrameHook(std::function<void(int64_t frame)> hook) { frameHook = std::move(hook); }

void headlessReset() {
    frame = 0;
    clockMs = 0;
    demo.clear();
    demoStep = 0;
    demoFramesUsed = 0;
    std::fill(std::begin(demoHeld), std::end(demoHeld), false);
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
