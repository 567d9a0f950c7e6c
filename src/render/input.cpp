// Keys, the key buffer, sleeps and the clock of the drawing layer, over the driver's events.
#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/driver.h"
#include "render/draw.h"
#include "render/quit.h"

namespace {

constexpr int KEY_COUNT = 256;
constexpr size_t KEY_BUFFER_SIZE = 256;  // presses beyond this are dropped until the buffer is read
constexpr int32_t WAIT_STEP_MS = 10;      // how often a long sleep looks at the key buffer

bool held[KEY_COUNT];
bool forgotten[KEY_COUNT];  // held keys that keyDown reports up until they are let go

// While a game is recorded, the keys the game reads change only as a page is shown, as a demo
// replays them: `pageKeys` is what keyDown reports until the next page, and a key pressed and let
// go between two pages counts as held for one page.
bool keysPerPage = false;
bool pageKeys[KEY_COUNT];
bool pressedSincePage[KEY_COUNT];
int64_t focusLossCount = 0;
std::deque<int> presses;
bool quitFlag = false;
int32_t keyWaitLimitMs = -1;

}  // namespace

void setKeyState(int scancode, bool down) {
    if (scancode < 0 || scancode >= KEY_COUNT) return;
    if (keysPerPage) {
        pressedSincePage[scancode] = pressedSincePage[scancode] || down;
    } else {
        if (down && !held[scancode]) pushKeyPress(scancode);
        if (!down) forgotten[scancode] = false;
    }
    held[scancode] = down;
}

void holdKeysPerPage(bool on) {
    if (on == keysPerPage) return;
    if (on) {
        std::copy(std::begin(held), std::end(held), std::begin(pageKeys));
        std::fill(std::begin(pressedSincePage), std::end(pressedSincePage), false);
    } else {
        for (int k = 0; k < KEY_COUNT; ++k) forgotten[k] = forgotten[k] && held[k];
    }
    keysPerPage = on;
}

void keysPageShown() {
    if (!keysPerPage) return;
    for (int k = 0; k < KEY_COUNT; ++k) {
        const bool down = held[k] || pressedSincePage[k];
        if (down && !pageKeys[k]) pushKeyPress(k);
        if (!down) forgotten[k] = false;
        pageKeys[k] = down;
        pressedSincePage[k] = false;
    }
}

void pushKeyPress(int scancode) {
    if (presses.size() < KEY_BUFFER_SIZE) presses.push_back(scancode);
}

bool keyDown(int scancode) {
    driverPumpEvents();
    if (scancode < 0 || scancode >= KEY_COUNT) return false;
    return (keysPerPage ? pageKeys[scancode] : held[scancode]) && !forgotten[scancode];
}

void forgetHeldKey(int scancode) {
    if (scancode >= 0 && scancode < KEY_COUNT && (keysPerPage ? pageKeys[scancode] : held[scancode]))
        forgotten[scancode] = true;
}

void noteFocusLoss() { ++focusLossCount; }

int64_t focusLosses() { return focusLossCount; }

int readKey() {
    driverPumpEvents();
    if (presses.empty()) return 0;
    int scancode = presses.front();
    presses.pop_front();
    return scancode;
}

// Below 100 ms a plain pause. 100 ms or more ends as soon as the key buffer holds a press, and
// -1 waits for one (up to the driver's limit); a press already buffered ends the sleep at once,
// and the press stays in the buffer. Other negative times do not pause.
void sleep(int32_t milliseconds) {
    driverPumpEvents();
    if (milliseconds >= 0 && milliseconds < 100) {
        driverDelay(milliseconds);
        driverPumpEvents();
        return;
    }
    if (milliseconds < -1) return;
    const double limit = milliseconds == -1 ? keyWaitLimitMs : milliseconds;  // negative: none
    const double start = driverSeconds();
    while (presses.empty() && !quitFlag) {
        // What is left, less a hair so that the clock's rounding never adds a millisecond.
        const double left = limit - (driverSeconds() - start) * 1000 - 1e-6;
        if (limit >= 0 && left <= 0) break;
        driverDelay(limit >= 0 ? int32_t(std::min<double>(WAIT_STEP_MS, std::ceil(left))) : WAIT_STEP_MS);
        driverPumpEvents();
    }
}

double timerSeconds() { return driverSeconds(); }

bool quitRequested() { return quitFlag; }

void requestQuit() {
    quitFlag = true;
    pushKeyPress(Key::Esc);
}

void setKeyWaitLimit(int32_t milliseconds) { keyWaitLimitMs = milliseconds; }

void clearKeys() {
    std::fill(std::begin(held), std::end(held), false);
    std::fill(std::begin(forgotten), std::end(forgotten), false);
    std::fill(std::begin(pageKeys), std::end(pageKeys), false);
    std::fill(std::begin(pressedSincePage), std::end(pressedSincePage), false);
    presses.clear();
    quitFlag = false;
}
