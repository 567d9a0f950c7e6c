// The browser driver: the page into an HTML5 canvas, keys by physical key, the clock, sleeps that yield.
#include "platform/web.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/driver.h"
#include "platform/headless.h"
#include "render/draw.h"
#include "render/quit.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The page's half, in web/page.js (the global `kobla`).

EM_JS(void, jsRegisterKey, (const char* code, int scancode), { kobla.keyCodes[UTF8ToString(code)] = scancode; });
EM_JS(int, jsNextKey, (), { return kobla.nextKey(); });
EM_JS(void, jsPresent, (const uint32_t* rgba, int width, int height), {
    kobla.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, jsSetTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, jsFullscreen, (int on), { kobla.fullscreen(on != 0); });
EM_JS(char*, jsQuery, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(value) + 1, text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
EM_JS(void, jsPersist, (), { Module.koblaPersist(); });

// ---------------------------------------------------------------------------------------------
// Keys: the browser's physical key codes as PC set-1 scancodes, the same as the desktop's.

struct KeyCode {
    const char* code;
    int scancode;
};
const KeyCode KEY_CODES[] = {
    {"Escape", Key::Esc}, {"Digit1", 2}, {"Digit2", 3}, {"Digit3", 4}, {"Digit4", 5}, {"Digit5", 6},
    {"Digit6", 7}, {"Digit7", 8}, {"Digit8", 9}, {"Digit9", 10}, {"Digit0", 11}, {"Minus", 12}, {"Equal", 13},
    {"Backspace", 14}, {"Tab", 15}, {"KeyQ", 16}, {"KeyW", 17}, {"KeyE", 18}, {"KeyR", 19}, {"KeyT", 20},
    {"KeyY", 21}, {"KeyU", 22}, {"KeyI", 23}, {"KeyO", 24}, {"KeyP", 25}, {"BracketLeft", 26},
    {"BracketRight", 27}, {"Enter", Key::Enter}, {"NumpadEnter", Key::Enter}, {"ControlLeft", Key::Ctrl},
    {"ControlRight", Key::Ctrl}, {"KeyA", 30}, {"KeyS", 31}, {"KeyD", 32}, {"KeyF", 33}, {"KeyG", 34},
    {"KeyH", 35}, {"KeyJ", 36}, {"KeyK", 37}, {"KeyL", 38}, {"Semicolon", 39}, {"Quote", 40}, {"Backquote", 41},
    {"ShiftLeft", Key::LeftShift}, {"Backslash", 43}, {"KeyZ", 44}, {"KeyX", 45}, {"KeyC", 46}, {"KeyV", 47},
    {"KeyB", 48}, {"KeyN", 49}, {"KeyM", 50}, {"Comma", 51}, {"Period", 52}, {"Slash", 53}, {"ShiftRight", 54},
    {"AltLeft", 56}, {"Space", Key::Space}, {"CapsLock", 58}, {"F1", 59}, {"F2", 60}, {"F3", 61}, {"F4", 62},
    {"F5", 63}, {"F6", 64}, {"F7", 65}, {"F8", 66}, {"F9", 67}, {"F10", 68}, {"Home", 71}, {"Numpad7", 71},
    {"ArrowUp", Key::Up}, {"Numpad8", Key::Up}, {"PageUp", Key::PageUp}, {"Numpad9", Key::PageUp},
    {"ArrowLeft", Key::Left}, {"Numpad4", Key::Left}, {"ArrowRight", Key::Right}, {"Numpad6", Key::Right},
    {"End", 79}, {"Numpad1", 79}, {"ArrowDown", Key::Down}, {"Numpad2", Key::Down}, {"PageDown", Key::PageDown},
    {"Numpad3", Key::PageDown}, {"Insert", 82}, {"Numpad0", 82}, {"Delete", 83}, {"NumpadDecimal", 83},
    {"F11", 87}, {"F12", 88},
};

// Each scancode counts the keys holding it (both Ctrl keys, an arrow and its numpad twin). A key
// let go within a frame of its press stays held until the game has had a whole frame to see it.
int holders[256];
int64_t pressedAtFrame[256];
bool releaseWaiting[256];
int64_t frame = 0;

void keyChange(int scancode, bool down) {
    if (scancode <= 0 || scancode >= 256) return;
    if (down) {
        if (holders[scancode]++ > 0) return;
        if (releaseWaiting[scancode]) pushKeyPress(scancode);  // a second tap while the first is still held
        releaseWaiting[scancode] = false;
        pressedAtFrame[scancode] = frame;
        setKeyState(scancode, true);
    } else if (holders[scancode] > 0 && --holders[scancode] == 0) {
        if (frame < pressedAtFrame[scancode] + 2) releaseWaiting[scancode] = true;
        else setKeyState(scancode, false);
    }
}

void releaseSeenKeys() {
    for (int scancode = 0; scancode < 256; ++scancode)
        if (releaseWaiting[scancode] && frame >= pressedAtFrame[scancode] + 2) {
            releaseWaiting[scancode] = false;
            setKeyState(scancode, false);
        }
}

void releaseAllKeys() {
    for (int scancode = 0; scancode < 256; ++scancode) {
        if (holders[scancode] > 0 || releaseWaiting[scancode]) setKeyState(scancode, false);
        holders[scancode] = 0;
        releaseWaiting[scancode] = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Demo playback and the virtual clock.

bool demoMode = false;
DemoPlayer demo;
double virtualMs = 0;
double lastYieldMs = 0;
std::function<void(int64_t)> frameHook;

std::vector<uint32_t> rgba(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);

// ARGB pixels as the canvas's RGBA bytes, opaque.
void show(const Image& visible) {
    if (visible.width != SCREEN_WIDTH || visible.height != SCREEN_HEIGHT) return;
    for (size_t i = 0; i < rgba.size(); ++i) {
        const uint32_t p = visible.pixels[i];
        rgba[i] = 0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    jsPresent(rgba.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
}

// A demo runs as fast as it can, giving the browser a turn about once a display frame, at a present
// or a delay, whichever comes first. The first page presented after a turn goes on the canvas, for
// the browser to show at the next one (and so the first page of all).
bool canvasOwed = true;

void turnToTheBrowser() {
    const double now = emscripten_get_now();
    if (now - lastYieldMs < 16) return;
    lastYieldMs = now;
    emscripten_sleep(0);
    canvasOwed = true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The driver.

void driverInit() {
    for (const KeyCode& k : KEY_CODES) jsRegisterKey(k.code, k.scancode);
}

bool driverOpenWindow(bool fullscreen) {
    jsFullscreen(fullscreen);
    return true;
}

// A demo puts one page on the canvas for each turn it gives the browser: the pages between could
// not be seen.
void driverPresent(const Image& visible) {
    ++frame;
    if (demoMode) {
        virtualMs += HEADLESS_FRAME_COST_MS;
        demo.nextFrame();
        if (canvasOwed) show(visible);
        canvasOwed = false;
        turnToTheBrowser();
    } else {
        show(visible);
        releaseSeenKeys();
        jsPersist();
    }
    if (frameHook) frameHook(frame);
}

void driverPumpEvents() {
    for (int event; (event = jsNextKey()) != -1;) {
        if (demoMode) continue;
        if (event == -2) {  // the page lost the keyboard: as the desktop window losing its focus
            releaseAllKeys();
            noteFocusLoss();
        } else {
            keyChange(event >> 1, (event & 1) != 0);
        }
    }
}

void driverDelay(int32_t milliseconds) {
    if (demoMode) {
        if (milliseconds > 0) virtualMs += milliseconds;
        turnToTheBrowser();
    } else {
        emscripten_sleep(unsigned(milliseconds > 0 ? milliseconds : 0));
    }
}

double driverSeconds() { return (demoMode ? virtualMs : emscripten_get_now()) / 1000; }

void driverSetTitle(const std::string& title) { jsSetTitle(title.c_str()); }

void driverShutdown() { jsFullscreen(false); }

// ---------------------------------------------------------------------------------------------
// Beside the interface.

std::string webQuery(const std::string& name) {
    char* text = jsQuery(name.c_str());
    std::string value = text;
    std::free(text);
    return value;
}

void webPlayDemo(const std::vector<DemoStep>& steps) {
    releaseAllKeys();
    setKeyWaitLimit(1000);  // a wait for a key gives up as the headless driver's does
    demoMode = true;
    virtualMs = 0;
    frame = 0;
    canvasOwed = true;
    demo.start(steps);
}

void webSetFrameHook(std::function<void(int64_t frame)> hook) { frameHook = std::move(hook); }
