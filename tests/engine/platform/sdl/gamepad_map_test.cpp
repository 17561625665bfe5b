#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/window.h"

// A game controller through the SDL back end's translation: SDL's virtual
// joystick stands in for a pad, the back end opens it when SDL announces it,
// and what comes out of the window's queue must be the keyboard's own key
// messages. It runs on SDL's dummy video driver, with joystick events allowed
// for a window that has no focus (SDL drops them otherwise).

namespace {

using platform::EventKind;

struct KeyMessage {
    EventKind kind;
    platform::Key key;
    bool operator==(const KeyMessage&) const = default;
};

std::string describe(const std::vector<KeyMessage>& messages) {
    std::string text;
    for (const KeyMessage& m : messages)
        text += std::string(m.kind == EventKind::KeyDown ? " down " : " up ") +
                platform::keyName(m.key);
    return text.empty() ? " none" : text;
}

constexpr platform::Key kLeft = platform::Key::Left, kUp = platform::Key::Up,
                        kRight = platform::Key::Right, kDown = platform::Key::Down,
                        kSpace = platform::Key::Space, kEscape = platform::Key::Escape;
constexpr KeyMessage down(platform::Key key) {
    return {EventKind::KeyDown, key};
}
constexpr KeyMessage up(platform::Key key) {
    return {EventKind::KeyUp, key};
}

struct Step {
    enum What { Button, Axis } what;
    int32_t control; // SDL_GameControllerButton or SDL_GameControllerAxis
    int32_t value;   // 0 or 1 for a button
    std::vector<KeyMessage> expected;
};

class Gamepad : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read when SDL starts, on the first window.
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
        window = createMainWindow();
        ASSERT_NE(window, nullptr) << platform::windowError();
        windowOwner.reset(window);
        plugIn();
    }
    void TearDown() override {
        if (joystick != nullptr) detach(joystick);
        drain();
    }

    // Attaches a virtual pad with every button and axis of a game
    // controller, lets the back end open it and opens it here too, to
    // drive its controls.
    SDL_Joystick* attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "kuv test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index < 0) return nullptr;
        EXPECT_EQ(describe(drain()), describe({})) << "plugging in presses nothing";
        EXPECT_TRUE(SDL_IsGameController(index)) << "SDL maps the virtual pad";
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        EXPECT_NE(pad, nullptr) << SDL_GetError();
        return pad;
    }
    // Pulls a pad out. A device's index moves when another one goes, so it
    // is looked up by the pad's instance.
    static void detach(SDL_Joystick* pad) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        SDL_JoystickClose(pad);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id) {
                SDL_JoystickDetachVirtual(index);
                return;
            }
        ADD_FAILURE() << "the virtual pad " << id << " is gone already";
    }
    void plugIn() {
        joystick = attach();
        ASSERT_NE(joystick, nullptr);
    }
    void unplug() {
        detach(joystick);
        joystick = nullptr;
    }

    // Sets each control in turn and compares the key messages it makes.
    // They go to the fixture's pad unless another is named.
    void run(const std::vector<Step>& steps, SDL_Joystick* pad = nullptr) {
        if (pad == nullptr) pad = joystick;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            if (s.what == Step::Button)
                SDL_JoystickSetVirtualButton(pad, s.control, static_cast<Uint8>(s.value));
            else
                SDL_JoystickSetVirtualAxis(pad, s.control, static_cast<Sint16>(s.value));
            EXPECT_EQ(describe(drain()), describe(s.expected))
                << "step " << i << ": " << (s.what == Step::Button ? "button " : "axis ")
                << s.control << " = " << s.value;
        }
    }

    // The key events waiting now, all of them a controller's; every other
    // event is dropped.
    std::vector<KeyMessage> drain() {
        std::vector<KeyMessage> keys;
        platform::Event event;
        for (int32_t round = 0; round < 3; ++round) {
            while (platform::pollEvent(event)) {
                if (event.kind != EventKind::KeyDown && event.kind != EventKind::KeyUp) continue;
                EXPECT_TRUE(event.controller);
                keys.push_back({event.kind, event.key});
            }
        }
        return keys;
    }

    platform::Window window = nullptr;
    platform::UniqueWindow windowOwner;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(Gamepad, ButtonsAreTheArrowsTheCoinAndStart) {
    run({
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, {down(kLeft)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, {up(kLeft)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, {down(kRight)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, {up(kRight)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, {down(kUp)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, {up(kUp)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, {down(kDown)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, {up(kDown)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_A, 1, {down(kSpace)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_A, 0, {up(kSpace)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_START, 1, {down(kEscape)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_START, 0, {up(kEscape)}},
        // Buttons the board has no use for stay silent.
        {Step::Button, SDL_CONTROLLER_BUTTON_B, 1, {}},
        {Step::Button, SDL_CONTROLLER_BUTTON_B, 0, {}},
        {Step::Button, SDL_CONTROLLER_BUTTON_BACK, 1, {}},
        {Step::Button, SDL_CONTROLLER_BUTTON_BACK, 0, {}},
    });
}

TEST_F(Gamepad, TheLeftStickHasADeadZoneAndHysteresis) {
    run({
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, -12000, {}}, // inside the press threshold
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, -20000, {down(kLeft)}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, -12000, {}}, // not yet back in the dead zone
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, -5000, {up(kLeft)}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, 20000, {down(kRight)}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, -32768, {up(kRight), down(kLeft)}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, 0, {up(kLeft)}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTY, -20000, {down(kUp)}}, // y grows downwards
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTY, 32767, {up(kUp), down(kDown)}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTY, 0, {up(kDown)}},
        // The right stick and the triggers do nothing.
        {Step::Axis, SDL_CONTROLLER_AXIS_RIGHTX, 30000, {}},
        {Step::Axis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, {}},
    });
}

TEST_F(Gamepad, TheDpadAndTheStickHoldOneArrowTogether) {
    run({
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, {down(kLeft)}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, -20000, {}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, {}}, // the stick still holds it
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, 0, {up(kLeft)}},
    });
}

TEST_F(Gamepad, UnpluggingLetsGoOfItsKeysAndAPadPluggedInAgainPlays) {
    run({
        {Step::Button, SDL_CONTROLLER_BUTTON_A, 1, {down(kSpace)}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTY, 20000, {down(kDown)}},
    });
    unplug();
    EXPECT_EQ(describe(drain()), describe({up(kDown), up(kSpace)}));
    plugIn();
    run({
        {Step::Button, SDL_CONTROLLER_BUTTON_START, 1, {down(kEscape)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_START, 0, {up(kEscape)}},
    });
}

// Each pad gets a slot of its own: two pads hold the coin together, and
// pulling one out lets go only of what it alone held.
TEST_F(Gamepad, TwoPadsHoldAKeyTogetherAndEachLetsGoOfItsOwn) {
    SDL_Joystick* second = attach();
    ASSERT_NE(second, nullptr);
    run({{Step::Button, SDL_CONTROLLER_BUTTON_A, 1, {down(kSpace)}}});
    run(
        {
            {Step::Button, SDL_CONTROLLER_BUTTON_A, 1, {}},
            {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, 20000, {down(kRight)}},
        },
        second);
    run({{Step::Button, SDL_CONTROLLER_BUTTON_A, 0, {}}}); // the second pad still holds it
    detach(second);
    EXPECT_EQ(describe(drain()), describe({up(kRight), up(kSpace)}));
    run({{Step::Button, SDL_CONTROLLER_BUTTON_START, 1, {down(kEscape)}}});
}

// Set to stand for themselves, every button SDL names arrives as its own
// controller code, and the stick with the d-pad.
TEST_F(Gamepad, EveryButtonCanStandForItsOwnCode) {
    using K = platform::Key;
    platform::PadKeys map{};
    const K codes[] = {K::PadLeft,
                       K::PadRight,
                       K::PadUp,
                       K::PadDown,
                       K::PadA,
                       K::PadB,
                       K::PadX,
                       K::PadY,
                       K::PadBack,
                       K::PadStart,
                       K::PadLeftShoulder,
                       K::PadRightShoulder,
                       K::PadLeftStick,
                       K::PadRightStick};
    static_assert(std::size(codes) == platform::kPadButtonCount);
    for (size_t i = 0; i < platform::kPadButtonCount; ++i)
        map.buttons[i] = codes[i];
    for (size_t i = 0; i < 4; ++i)
        map.stick[i] = codes[i];
    platform::setPadKeys(map);
    const struct {
        SDL_GameControllerButton button;
        K key;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_B, K::PadB},
        {SDL_CONTROLLER_BUTTON_X, K::PadX},
        {SDL_CONTROLLER_BUTTON_Y, K::PadY},
        {SDL_CONTROLLER_BUTTON_BACK, K::PadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, K::PadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, K::PadRightShoulder},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, K::PadLeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, K::PadRightStick},
        {SDL_CONTROLLER_BUTTON_A, K::PadA},
        {SDL_CONTROLLER_BUTTON_START, K::PadStart},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, K::PadUp},
    };
    for (const auto& b : buttons)
        run({
            {Step::Button, b.button, 1, {down(b.key)}},
            {Step::Button, b.button, 0, {up(b.key)}},
        });
    run({
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, 20000, {down(K::PadRight)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, {}},
        {Step::Axis, SDL_CONTROLLER_AXIS_LEFTX, 0, {}},
        {Step::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, {up(K::PadRight)}},
        {Step::Button, SDL_CONTROLLER_BUTTON_GUIDE, 1, {}}, // not followed
    });
    platform::setPadKeys(platform::kDefaultPadKeys);
}

} // namespace
