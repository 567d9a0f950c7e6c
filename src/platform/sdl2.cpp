// The SDL2 driver: the window and its present path, keys and gamepads as PC scancodes, focus, closing, the real clock.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/driver.h"
#include "platform/present.h"
#include "render/draw.h"
#include "render/quit.h"

namespace {

SDL_Window* window = nullptr;
Presenter presenter;
int windowedWidth = SCREEN_WIDTH, windowedHeight = SCREEN_HEIGHT;  // the window's size before full screen
bool videoReady = false;
std::string windowTitle;
Uint64 clockStart = 0;

// ---------------------------------------------------------------------------------------------
// Closing: the window's close button, SIGINT and SIGTERM.

volatile std::sig_atomic_t signalsSeen = 0;
std::sig_atomic_t signalsHandled = 0;

// A second signal while the first is still unanswered ends the program at once, as that signal's
// death (status 128 + the signal in the shell), so that a hung game ended this way never reads as a success.
void onSignal(int signalNumber) {
    signalsSeen = signalsSeen + 1;
    if (signalsSeen < 2) return;
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);  // not reached: the default action ends the program
}

// The first request asks the game to end (and buffers a press); a second one ends the program here.
void closeRequested() {
    if (quitRequested()) {
        SDL_Quit();
        std::exit(0);
    }
    requestQuit();
}

// ---------------------------------------------------------------------------------------------
// Keys. Each PC scancode counts the inputs holding it (keyboard keys, pad buttons, stick
// directions), so it is released only when the last of them lets go.

int holders[256];

void hold(int scancode) {
    if (holders[scancode]++ == 0) setKeyState(scancode, true);
}

void release(int scancode) {
    if (holders[scancode] > 0 && --holders[scancode] == 0) setKeyState(scancode, false);
}

struct ScancodeMap {
    int pc[SDL_NUM_SCANCODES] = {};
    ScancodeMap() {
        const char* row1 = "QWERTYUIOP";  // set-1 16..25
        const char* row2 = "ASDFGHJKL";   // 30..38
        const char* row3 = "ZXCVBNM";     // 44..50
        for (int i = 0; row1[i]; ++i) pc[SDL_SCANCODE_A + (row1[i] - 'A')] = 16 + i;
        for (int i = 0; row2[i]; ++i) pc[SDL_SCANCODE_A + (row2[i] - 'A')] = 30 + i;
        for (int i = 0; row3[i]; ++i) pc[SDL_SCANCODE_A + (row3[i] - 'A')] = 44 + i;
        for (int i = 0; i < 10; ++i) pc[SDL_SCANCODE_1 + i] = 2 + i;  // 1..9, 0
        for (int i = 0; i < 10; ++i) pc[SDL_SCANCODE_F1 + i] = 59 + i;
        const std::pair<SDL_Scancode, int> others[] = {
            {SDL_SCANCODE_ESCAPE, Key::Esc},       {SDL_SCANCODE_RETURN, Key::Enter},
            {SDL_SCANCODE_KP_ENTER, Key::Enter},   {SDL_SCANCODE_LCTRL, Key::Ctrl},
            {SDL_SCANCODE_RCTRL, Key::Ctrl},       {SDL_SCANCODE_LSHIFT, Key::LeftShift},
            {SDL_SCANCODE_RSHIFT, 54},             {SDL_SCANCODE_SPACE, Key::Space},
            {SDL_SCANCODE_UP, Key::Up},            {SDL_SCANCODE_KP_8, Key::Up},
            {SDL_SCANCODE_LEFT, Key::Left},        {SDL_SCANCODE_KP_4, Key::Left},
            {SDL_SCANCODE_RIGHT, Key::Right},      {SDL_SCANCODE_KP_6, Key::Right},
            {SDL_SCANCODE_DOWN, Key::Down},        {SDL_SCANCODE_KP_2, Key::Down},
            {SDL_SCANCODE_PAGEUP, Key::PageUp},    {SDL_SCANCODE_KP_9, Key::PageUp},
            {SDL_SCANCODE_PAGEDOWN, Key::PageDown}, {SDL_SCANCODE_KP_3, Key::PageDown},
            {SDL_SCANCODE_HOME, 71},               {SDL_SCANCODE_KP_7, 71},
            {SDL_SCANCODE_END, 79},                {SDL_SCANCODE_KP_1, 79},
            {SDL_SCANCODE_INSERT, 82},             {SDL_SCANCODE_KP_0, 82},
            {SDL_SCANCODE_DELETE, 83},             {SDL_SCANCODE_KP_PERIOD, 83},
            {SDL_SCANCODE_MINUS, 12},              {SDL_SCANCODE_EQUALS, 13},
            {SDL_SCANCODE_BACKSPACE, 14},          {SDL_SCANCODE_TAB, 15},
            {SDL_SCANCODE_LEFTBRACKET, 26},        {SDL_SCANCODE_RIGHTBRACKET, 27},
            {SDL_SCANCODE_SEMICOLON, 39},          {SDL_SCANCODE_APOSTROPHE, 40},
            {SDL_SCANCODE_GRAVE, 41},              {SDL_SCANCODE_BACKSLASH, 43},
            {SDL_SCANCODE_COMMA, 51},              {SDL_SCANCODE_PERIOD, 52},
            {SDL_SCANCODE_SLASH, 53},              {SDL_SCANCODE_LALT, 56},
            {SDL_SCANCODE_CAPSLOCK, 58},           {SDL_SCANCODE_F11, 87},
            {SDL_SCANCODE_F12, 88},
        };
        for (auto [sdl, code] : others) pc[sdl] = code;
    }
};
const ScancodeMap scancodes;
bool keyboardHeld[SDL_NUM_SCANCODES];

void keyboardKey(SDL_Scancode sdl, bool down) {
    if (sdl < 0 || sdl >= SDL_NUM_SCANCODES || scancodes.pc[sdl] == 0 || keyboardHeld[sdl] == down) return;
    keyboardHeld[sdl] = down;
    if (down) hold(scancodes.pc[sdl]);
    else release(scancodes.pc[sdl]);
}

// ---------------------------------------------------------------------------------------------
// Gamepads: d-pad and left stick as arrows, south Ctrl and Enter, west Space, east Left Shift,
// north Down, Start Esc.

constexpr Sint16 STICK_DEAD_ZONE = 8000;

std::vector<int> buttonKeys(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return {Key::Ctrl, Key::Enter};
    case SDL_CONTROLLER_BUTTON_X: return {Key::Space};
    case SDL_CONTROLLER_BUTTON_B: return {Key::LeftShift};
    case SDL_CONTROLLER_BUTTON_Y: return {Key::Down};
    case SDL_CONTROLLER_BUTTON_START: return {Key::Esc};
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return {Key::Up};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return {Key::Down};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return {Key::Left};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return {Key::Right};
    default: return {};
    }
}

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool button[SDL_CONTROLLER_BUTTON_MAX] = {};
    bool stick[4] = {};  // left, right, up, down
};
std::vector<Pad> pads;
constexpr int STICK_KEYS[4] = {Key::Left, Key::Right, Key::Up, Key::Down};

Pad* findPad(SDL_JoystickID id) {
    for (Pad& p : pads)
        if (p.id == id) return &p;
    return nullptr;
}

void padButton(Pad& pad, int button, bool down) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX || pad.button[button] == down) return;
    pad.button[button] = down;
    for (int key : buttonKeys(button)) down ? hold(key) : release(key);
}

void padStick(Pad& pad, int direction, bool down) {
    if (pad.stick[direction] == down) return;
    pad.stick[direction] = down;
    down ? hold(STICK_KEYS[direction]) : release(STICK_KEYS[direction]);
}

void padAxis(Pad& pad, int axis, Sint16 value) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        padStick(pad, 0, value < -STICK_DEAD_ZONE);
        padStick(pad, 1, value > STICK_DEAD_ZONE);
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        padStick(pad, 2, value < -STICK_DEAD_ZONE);
        padStick(pad, 3, value > STICK_DEAD_ZONE);
    }
}

void padAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (findPad(id)) {  // already open: SDL counts opens, so balance this one
        SDL_GameControllerClose(controller);
        return;
    }
    pads.push_back(Pad{controller, id});
}

void padRemoved(SDL_JoystickID id) {
    Pad* pad = findPad(id);
    if (!pad) return;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) padButton(*pad, b, false);
    for (int d = 0; d < 4; ++d) padStick(*pad, d, false);
    SDL_GameControllerClose(pad->controller);
    pads.erase(pads.begin() + (pad - pads.data()));
}

// ---------------------------------------------------------------------------------------------
// The window.

// Shrinks the scale while the window with its frame overhangs the usable area.
void fitFrame(int scale) {
    SDL_Rect usable;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 ||
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        return;
    int fitted = scale;
    while (fitted > 1 && (fitted * SCREEN_WIDTH + left + right > usable.w ||
                          fitted * SCREEN_HEIGHT + top + bottom > usable.h))
        --fitted;
    if (fitted != scale) {
        SDL_SetWindowSize(window, fitted * SCREEN_WIDTH, fitted * SCREEN_HEIGHT);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

// Without a window manager SDL's desktop full screen is only a wish that nobody grants: the window
// stays as it was. Then the window is laid over the whole desktop here.
void coverDesktopWithoutWindowManager() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    SDL_Rect desktop;
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11 ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &desktop) != 0)
        return;
    Display* display = wm.info.x11.display;
    const std::string manager = "WM_S" + std::to_string(DefaultScreen(display));  // owned by any window manager
    if (XGetSelectionOwner(display, XInternAtom(display, manager.c_str(), False)) != None) return;
    XMoveResizeWindow(display, wm.info.x11.window, desktop.x, desktop.y, unsigned(desktop.w), unsigned(desktop.h));
    XFlush(display);
#endif
}

bool createWindow(bool fullscreen) {
    const int scale = windowScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              scale * SCREEN_WIDTH, scale * SCREEN_HEIGHT, flags);
    if (!window) return false;
    SDL_SetWindowMinimumSize(window, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    if (!fullscreen) fitFrame(scale);
    return presenter.open(window, std::getenv("KOBLA_PRESENT"));
}

void dispatch(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: closeRequested(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) noteFocusLoss();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: keyboardKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN); break;
    case SDL_CONTROLLERDEVICEADDED: padAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad* pad = findPad(e.cbutton.which)) padButton(*pad, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = findPad(e.caxis.which)) padAxis(*pad, e.caxis.axis, e.caxis.value);
        break;
    default: break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The driver.

void driverInit() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours below end the game the way Quit does
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    keepVisiblePage(false);  // the game never reads the visible page back
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    clockStart = SDL_GetPerformanceCounter();
    videoReady = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0;
    if (!videoReady) {
        std::fprintf(stderr, "kobla: no video: %s\n", SDL_GetError());
        return;
    }
    // Without a display SDL falls back to drawing nowhere; a game nobody sees is no use.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "kobla: no display found\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        videoReady = false;
    }
}

bool driverOpenWindow(bool fullscreen) {
    if (!videoReady) return false;
    if (!window) {
        if (createWindow(fullscreen)) return true;
        std::fprintf(stderr, "kobla: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    const bool wasFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullscreen && !wasFullscreen) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (fullscreen && !wasFullscreen) coverDesktopWithoutWindowManager();
    if (!fullscreen && wasFullscreen) {
        // Without a window manager the window never changed, but SDL took it for the desktop's size:
        // the window's own size again, centred, puts SDL's idea and the picture right.
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

void driverPresent(const Image& visible) { presenter.present(visible); }

void driverPumpEvents() {
    if (videoReady) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) dispatch(e);
    }
    if (signalsSeen != signalsHandled) {
        signalsHandled = signalsSeen;
        closeRequested();
    }
}

void driverDelay(int32_t milliseconds) {
    if (milliseconds > 0) SDL_Delay(Uint32(milliseconds));
}

double driverSeconds() {
    return double(SDL_GetPerformanceCounter() - clockStart) / double(SDL_GetPerformanceFrequency());
}

void driverSetTitle(const std::string& title) {
    windowTitle = title;
    if (window) SDL_SetWindowTitle(window, title.c_str());
}

void driverShutdown() {
    for (Pad& p : pads) SDL_GameControllerClose(p.controller);
    pads.clear();
    presenter.close();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    videoReady = false;
}
