// The gamepad on the SDL2 driver, through SDL's virtual joystick: pad buttons and the left stick
// hold the keys the game reads by scancode, and the stick has a dead zone.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/driver.h"
#include "render/draw.h"

namespace {

// Plugs a virtual pad in for each test and sends each change along the driver's own path: set the
// virtual input, let SDL_JoystickUpdate turn it into events, let driverPumpEvents take them, then
// ask keyDown. The window is shared by the whole suite, while the pad is attached and detached
// around each test.
class Gamepad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL reads these settings when it starts up, so they must be in place before initDrawing
        // and openWindow.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // the dummy window never has the focus, and SDL keeps pad events from unfocused windows
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        initDrawing();
        openWindow(false);
    }

    void SetUp() override {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystickIndex = index;
        driverPumpEvents();  // the driver opens the pad when it hears of it
        // SDL finds a joystick by its instance id only once it has been opened, so a non-null
        // result also shows that the driver did open the pad.
        joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(joystick, nullptr);
    }

    void TearDown() override {
        SDL_JoystickDetachVirtual(joystickIndex);
        driverPumpEvents();
    }

    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        SDL_JoystickUpdate();
        driverPumpEvents();
    }

    void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, a, value);
        SDL_JoystickUpdate();
        driverPumpEvents();
    }

    int joystickIndex = -1;
    // Opened by the driver, so the tests neither open nor close it.
    SDL_Joystick* joystick = nullptr;
};

TEST_F(Gamepad, ButtonsHoldTheGameKeys) {
    // Button A stands here twice because it holds two keys at once.
    struct Case {
        SDL_GameControllerButton button;
        int key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::Ctrl},     {SDL_CONTROLLER_BUTTON_A, Key::Enter},
        {SDL_CONTROLLER_BUTTON_X, Key::Space},    {SDL_CONTROLLER_BUTTON_B, Key::LeftShift},
        {SDL_CONTROLLER_BUTTON_Y, Key::Down},     {SDL_CONTROLLER_BUTTON_START, Key::Esc},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(keyDown(c.key));
        button(c.button, true);
        EXPECT_TRUE(keyDown(c.key));
        button(c.button, false);
        EXPECT_FALSE(keyDown(c.key));
    }
}

TEST_F(Gamepad, StickActsAsArrowsPastItsDeadZone) {
    axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);
    EXPECT_FALSE(keyDown(Key::Right)) << "inside the dead zone";
    axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_TRUE(keyDown(Key::Right));
    EXPECT_FALSE(keyDown(Key::Left));
    // Goes straight from far right to far left without a stop in the middle, so the old direction
    // must be let go in the same step that presses the new one.
    axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_TRUE(keyDown(Key::Left));
    EXPECT_FALSE(keyDown(Key::Right));
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_FALSE(keyDown(Key::Left));
    axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_TRUE(keyDown(Key::Down));
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
}

void keyboard(SDL_Scancode key, bool down) {
    // SDL_PushEvent copies the event, so a local one will do. It doesn't touch SDL's own keyboard
    // state, so keyDown can learn of the key only through the driver handling this event.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
    driverPumpEvents();
}

TEST_F(Gamepad, KeyHeldOnKeyboardAndPadIsReleasedWhenBothLetGo) {
    keyboard(SDL_SCANCODE_LCTRL, true);
    button(SDL_CONTROLLER_BUTTON_A, true);
    // The driver has to keep keyboard and pad holds apart; with one shared flag this release would
    // drop the key.
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(keyDown(Key::Ctrl)) << "still held on the keyboard";
    keyboard(SDL_SCANCODE_LCTRL, false);
    EXPECT_FALSE(keyDown(Key::Ctrl));
}

TEST_F(Gamepad, UnpluggingReleasesWhatThePadHeld) {
    button(SDL_CONTROLLER_BUTTON_X, true);
    ASSERT_TRUE(keyDown(Key::Space));
    // No button release is sent first, so the driver must let go of the key on the removal alone.
    SDL_JoystickDetachVirtual(joystickIndex);
    driverPumpEvents();
    EXPECT_FALSE(keyDown(Key::Space));
}

}  // namespace
