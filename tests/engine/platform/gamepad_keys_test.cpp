#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/gamepad_keys.h"

// The pad mapping every back end shares, driven with the calls a back end
// makes: which key messages each control's change gives, how sources and
// pads hold one key together, the stick's hysteresis and unplugging.

namespace {

using platform::GamepadKeys;
using platform::PadAxis;
using platform::PadButton;

constexpr platform::Key kLeft = platform::Key::Left, kUp = platform::Key::Up,
                        kRight = platform::Key::Right, kDown = platform::Key::Down,
                        kSpace = platform::Key::Space, kEscape = platform::Key::Escape;

struct Key {
    bool down;
    platform::Key key;
};
constexpr Key down(platform::Key key) {
    return {true, key};
}
constexpr Key up(platform::Key key) {
    return {false, key};
}

std::string describe(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& k : keys)
        text += std::string(k.down ? " down " : " up ") + platform::keyName(k.key);
    return text.empty() ? " none" : text;
}
std::string describe(const GamepadKeys::Changes& changes) {
    std::vector<Key> keys;
    for (const GamepadKeys::Change& c : changes)
        keys.push_back({c.down, c.key});
    return describe(keys);
}

// One call of a back end and the key messages it must give.
struct Step {
    enum What { Button, Axis, Unplug } what;
    int32_t pad;
    int32_t control; // PadButton or PadAxis
    int32_t value;   // 0 or 1 for a button
    std::vector<Key> expected;
};

Step button(int32_t pad, PadButton b, bool pressed, std::vector<Key> expected) {
    return {Step::Button, pad, static_cast<int32_t>(b), pressed ? 1 : 0, std::move(expected)};
}
Step axis(int32_t pad, PadAxis a, int32_t value, std::vector<Key> expected) {
    return {Step::Axis, pad, static_cast<int32_t>(a), value, std::move(expected)};
}
Step unplug(int32_t pad, std::vector<Key> expected) {
    return {Step::Unplug, pad, 0, 0, std::move(expected)};
}

void apply(GamepadKeys& keys, const Step& s, GamepadKeys::Changes& changes) {
    switch (s.what) {
    case Step::Button:
        keys.button(s.pad, static_cast<PadButton>(s.control), s.value != 0, changes);
        break;
    case Step::Axis: keys.axis(s.pad, static_cast<PadAxis>(s.control), s.value, changes); break;
    case Step::Unplug: keys.unplugged(s.pad, changes); break;
    }
}

// Each step is one event of its own, as SDL delivers them.
void run(GamepadKeys& keys, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        GamepadKeys::Changes changes;
        apply(keys, steps[i], changes);
        EXPECT_EQ(describe(changes), describe(steps[i].expected))
            << "step " << i << ": pad " << steps[i].pad << ", control " << steps[i].control << " = "
            << steps[i].value;
    }
}

TEST(GamepadKeys, ButtonsAreTheArrowsTheCoinAndStart) {
    GamepadKeys keys;
    const struct {
        PadButton button;
        platform::Key key;
    } cases[] = {
        {PadButton::DpadLeft, kLeft}, {PadButton::DpadRight, kRight}, {PadButton::DpadUp, kUp},
        {PadButton::DpadDown, kDown}, {PadButton::A, kSpace},         {PadButton::Start, kEscape},
    };
    for (const auto& c : cases)
        run(keys, {
                      button(0, c.button, true, {down(c.key)}),
                      button(0, c.button, true, {}), // already held
                      button(0, c.button, false, {up(c.key)}),
                      button(0, c.button, false, {}), // already let go
                  });
}

TEST(GamepadKeys, TheStickHasADeadZoneAndHysteresis) {
    GamepadKeys keys;
    run(keys, {
                  axis(0, PadAxis::LeftX, -GamepadKeys::kStickPress, {}), // not beyond half
                  axis(0, PadAxis::LeftX, -GamepadKeys::kStickPress - 1, {down(kLeft)}),
                  axis(0, PadAxis::LeftX, -12000, {}), // not yet back in the dead zone
                  axis(0, PadAxis::LeftX, -GamepadKeys::kStickRelease - 1, {}),
                  axis(0, PadAxis::LeftX, -GamepadKeys::kStickRelease, {up(kLeft)}),
                  axis(0, PadAxis::LeftX, -12000, {}), // pressing again needs half way
                  axis(0, PadAxis::LeftX, 20000, {down(kRight)}),
                  // Flung to the other end: the old direction lets go first.
                  axis(0, PadAxis::LeftX, -32768, {up(kRight), down(kLeft)}),
                  axis(0, PadAxis::LeftX, 0, {up(kLeft)}),
                  axis(0, PadAxis::LeftY, -20000, {down(kUp)}),           // y grows downwards
                  axis(0, PadAxis::LeftY, 32768, {up(kUp), down(kDown)}), // a flipped -32768
                  axis(0, PadAxis::LeftY, 0, {up(kDown)}),
              });
}

TEST(GamepadKeys, SourcesAndPadsHoldAKeyTogether) {
    GamepadKeys keys;
    run(keys, {
                  // The d-pad and the stick on one pad.
                  button(0, PadButton::DpadLeft, true, {down(kLeft)}),
                  axis(0, PadAxis::LeftX, -20000, {}),
                  button(0, PadButton::DpadLeft, false, {}), // the stick still holds it
                  axis(0, PadAxis::LeftX, 0, {up(kLeft)}),
                  // Two pads.
                  button(0, PadButton::A, true, {down(kSpace)}),
                  button(3, PadButton::A, true, {}),
                  button(0, PadButton::A, false, {}),
                  button(3, PadButton::A, false, {up(kSpace)}),
                  // Each pad's stick has its own hysteresis.
                  axis(1, PadAxis::LeftY, 20000, {down(kDown)}),
                  axis(2, PadAxis::LeftY, 12000, {}),
                  axis(1, PadAxis::LeftY, 0, {up(kDown)}),
              });
}

TEST(GamepadKeys, UnpluggingLetsGoOfWhatThatPadHeld) {
    GamepadKeys keys;
    run(keys, {
                  button(0, PadButton::A, true, {down(kSpace)}),
                  axis(0, PadAxis::LeftY, 20000, {down(kDown)}),
                  button(0, PadButton::DpadDown, true, {}),
                  button(1, PadButton::Start, true, {down(kEscape)}),
                  button(1, PadButton::DpadDown, true, {}),
                  // Down stays: the other pad holds it too.
                  unplug(0, {up(kSpace)}),
                  unplug(1, {up(kDown), up(kEscape)}),
                  unplug(1, {}),
                  // A pad plugged in again starts at rest: its stick needs
                  // half way again.
                  axis(0, PadAxis::LeftY, 12000, {}),
                  axis(0, PadAxis::LeftY, 20000, {down(kDown)}),
              });
}

TEST(GamepadKeys, PadsOutsideTheSlotsChangeNothing) {
    GamepadKeys keys;
    for (const int32_t pad : {-1, GamepadKeys::kMaxPads, 1000})
        run(keys, {
                      button(pad, PadButton::A, true, {}),
                      axis(pad, PadAxis::LeftX, 32767, {}),
                      unplug(pad, {}),
                  });
    // And they left nothing behind on the real pads.
    run(keys, {
                  button(0, PadButton::A, true, {down(kSpace)}),
                  unplug(GamepadKeys::kMaxPads - 1, {}),
                  button(0, PadButton::A, false, {up(kSpace)}),
              });
}

// A polling back end makes the calls of one reading into one Changes.
TEST(GamepadKeys, OneReadingReportsEachKeyAtMostOnce) {
    const struct {
        const char* name;
        std::vector<Step> before; // separate events, their messages not checked
        std::vector<Step> reading;
        std::vector<Key> expected;
    } cases[] = {
        {"the stick takes over from the d-pad",
         {button(0, PadButton::DpadLeft, true, {})},
         {button(0, PadButton::DpadLeft, false, {}), axis(0, PadAxis::LeftX, -20000, {})},
         {}},
        {"the d-pad takes over from the stick",
         {axis(0, PadAxis::LeftX, 20000, {})},
         {axis(0, PadAxis::LeftX, 0, {}), button(0, PadButton::DpadRight, true, {})},
         {}},
        {"a real change beside a cancelled one keeps its order",
         {button(0, PadButton::DpadUp, true, {})},
         {button(0, PadButton::DpadUp, false, {}), button(0, PadButton::A, true, {}),
          axis(0, PadAxis::LeftY, -20000, {}), button(0, PadButton::Start, true, {})},
         {down(kSpace), down(kEscape)}},
        {"everything at once fits",
         {},
         {button(0, PadButton::DpadLeft, true, {}), button(0, PadButton::DpadUp, true, {}),
          button(0, PadButton::A, true, {}), button(0, PadButton::Start, true, {}),
          axis(0, PadAxis::LeftX, 32767, {}), axis(0, PadAxis::LeftY, 32767, {})},
         {down(kLeft), down(kUp), down(kSpace), down(kEscape), down(kRight), down(kDown)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GamepadKeys keys;
        for (const Step& s : c.before) {
            GamepadKeys::Changes ignored;
            apply(keys, s, ignored);
        }
        GamepadKeys::Changes changes;
        for (const Step& s : c.reading)
            apply(keys, s, changes);
        EXPECT_EQ(describe(changes), describe(c.expected));
    }
}

// The controls stand for the keys they are set to: every button its own
// controller code, the stick with the d-pad's directions, one control on
// nothing. Controls on one key hold it together, as the arrows do.
TEST(GamepadKeys, ControlsStandForTheKeysTheyAreSetTo) {
    using K = platform::Key;
    platform::PadKeys map = platform::kDefaultPadKeys;
    map.buttons[static_cast<size_t>(PadButton::DpadUp)] = K::PadUp;
    map.buttons[static_cast<size_t>(PadButton::B)] = K::PadB;
    map.buttons[static_cast<size_t>(PadButton::Back)] = K::PadB;
    map.buttons[static_cast<size_t>(PadButton::A)] = K::Unknown;
    map.stick[2] = K::PadUp;
    GamepadKeys keys;
    GamepadKeys::Changes before;
    keys.button(0, PadButton::Start, true, before);
    keys.setKeys(map);
    run(keys, {
                  // Held before the new keys: let go without a change.
                  button(0, PadButton::Start, false, {}),
                  button(0, PadButton::B, true, {down(K::PadB)}),
                  button(0, PadButton::Back, true, {}),
                  button(0, PadButton::B, false, {}),
                  button(0, PadButton::Back, false, {up(K::PadB)}),
                  button(0, PadButton::A, true, {}),
                  button(0, PadButton::DpadUp, true, {down(K::PadUp)}),
                  axis(0, PadAxis::LeftY, -20000, {}),
                  button(0, PadButton::DpadUp, false, {}),
                  axis(0, PadAxis::LeftY, 0, {up(K::PadUp)}),
                  button(1, PadButton::RightShoulder, true, {}), // set to nothing by default
                  unplug(0, {}),
              });
}

} // namespace
