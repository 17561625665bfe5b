/*
 * Feeds button masks and stick values through readPad and compares the key changes that come out.
 * A GamepadKeys carries the held keys from one reading to the next, so each result depends on the
 * readings before it. Changes only collects, and is emptied or made anew where a check is to see
 * later calls alone. Both sides are compared as text made by describe, so a failure prints key
 * names and the order of changes counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/win32/gamepad_map.h"

// The XInput back end's translation: each poll's buttons and stick, in
// XInput's own terms, as the shared mapping's calls. The mapping itself is
// tested on its own; these readings pin down the button bits, the turned
// over y axis and that one reading reports a key at most once.

namespace {

using platform::GamepadKeys;
using namespace platform::win32;

constexpr platform::Key kLeft = platform::Key::Left, kRight = platform::Key::Right,
                        kUp = platform::Key::Up, kDown = platform::Key::Down,
                        kSpace = platform::Key::Space, kEscape = platform::Key::Escape;

std::string describe(const GamepadKeys::Changes& changes) {
    std::string text;
    for (const GamepadKeys::Change& c : changes)
        text += std::string(c.down ? " down " : " up ") + platform::keyName(c.key);
    return text.empty() ? " none" : text;
}
// An expected change. Inside this namespace the plain name Key means this struct, so the engine's
// key is written platform::Key.
struct Key {
    bool down;
    platform::Key key;
};
// Must format exactly like the overload above, since the tests compare the two strings.
std::string describe(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& k : keys)
        text += std::string(k.down ? " down " : " up ") + platform::keyName(k.key);
    return text.empty() ? " none" : text;
}
constexpr Key down(platform::Key key) {
    return {true, key};
}
constexpr Key up(platform::Key key) {
    return {false, key};
}

// Changes come key by key, not releases first: going from left and up to right and down gives up
// Left, down Right, up Up, down Down. A key that d-pad and stick hand over to each other within
// one reading stays held and reports nothing. The stick's -32768 is worth keeping in the table, as
// its negation does not fit in int16_t.
TEST(XInputPad, EachReadingGivesTheKeysThatChanged) {
    struct Reading {
        const char* name;
        uint16_t buttons;
        int16_t x, y;
        std::vector<Key> expected;
    };
    // One controller read again and again, each reading against the one
    // before it.
    const Reading readings[] = {
        {"at rest", 0, 0, 0, {}},
        {"d-pad left and up", pad::kDpadLeft | pad::kDpadUp, 0, 0, {down(kLeft), down(kUp)}},
        {"d-pad right and down",
         pad::kDpadRight | pad::kDpadDown,
         0,
         0,
         {up(kLeft), down(kRight), up(kUp), down(kDown)}},
        {"A is the coin, Start starts",
         pad::kA | pad::kStart,
         0,
         0,
         {up(kRight), up(kDown), down(kSpace), down(kEscape)}},
        {"other buttons are nothing", 0x0020 | 0x2000 | 0x0100, 0, 0, {up(kSpace), up(kEscape)}},
        {"inside XInput's own dead zone", 0, 7849, -7849, {}},
        {"the stick's y points up", 0, 0, 20000, {down(kUp)}},
        {"full down", 0, 0, -32768, {up(kUp), down(kDown)}},
        {"full left", 0, -32768, -32768, {down(kLeft)}},
        {"the d-pad takes over from the stick", pad::kDpadLeft | pad::kDpadDown, 0, 0, {}},
        {"the stick takes over from the d-pad", 0, -20000, -20000, {}},
        {"and lets go", 0, 0, 0, {up(kLeft), up(kDown)}},
    };
    GamepadKeys keys;
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.name);
        GamepadKeys::Changes changes;
        readPad(keys, 0, r.buttons, r.x, r.y, changes);
        EXPECT_EQ(describe(changes), describe(r.expected));
    }
}

// Two pads hold Space at once. The second press adds nothing, and the key goes up only when the
// last pad holding it is unplugged.
TEST(XInputPad, TheSlotIsThePad) {
    GamepadKeys keys;
    GamepadKeys::Changes changes;
    readPad(keys, 1, pad::kA, 0, 0, changes);
    readPad(keys, 2, pad::kA, 0, 0, changes);
    EXPECT_EQ(describe(changes), describe({down(kSpace)}));
    changes = {};
    keys.unplugged(1, changes);
    // The vector is spelled out because a bare {} would fit both overloads of describe.
    EXPECT_EQ(describe(changes), describe(std::vector<Key>{})) << "slot 2 still holds the coin";
    keys.unplugged(2, changes);
    EXPECT_EQ(describe(changes), describe({up(kSpace)}));
}

// Every button XInput reports, set to stand for its own controller code.
TEST(XInputPad, EveryButtonBitIsItsButton) {
    using K = platform::Key;
    // The d-pad, A and Start are not in this table; the readings above press them.
    const struct {
        uint16_t bit;
        platform::PadButton button;
        K key;
    } bits[] = {
        {pad::kB, platform::PadButton::B, K::PadB},
        {pad::kX, platform::PadButton::X, K::PadX},
        {pad::kY, platform::PadButton::Y, K::PadY},
        {pad::kBack, platform::PadButton::Back, K::PadBack},
        {pad::kLeftShoulder, platform::PadButton::LeftShoulder, K::PadLeftShoulder},
        {pad::kRightShoulder, platform::PadButton::RightShoulder, K::PadRightShoulder},
        {pad::kLeftThumb, platform::PadButton::LeftStick, K::PadLeftStick},
        {pad::kRightThumb, platform::PadButton::RightStick, K::PadRightStick},
    };
    // Each listed button gets a key of its own, so a mixed-up bit shows as a wrong key name.
    platform::PadKeys map = platform::kDefaultPadKeys;
    for (const auto& b : bits)
        map.buttons[static_cast<size_t>(b.button)] = b.key;
    GamepadKeys keys;
    keys.setKeys(map);
    for (const auto& b : bits) {
        SCOPED_TRACE(platform::keyName(b.key));
        GamepadKeys::Changes changes;
        readPad(keys, 0, b.bit, 0, 0, changes);
        EXPECT_EQ(describe(changes), describe({down(b.key)}));
        changes = {};
        // Releasing the button leaves nothing held, so the next one starts from rest.
        readPad(keys, 0, 0, 0, 0, changes);
        EXPECT_EQ(describe(changes), describe({up(b.key)}));
    }
}

} // namespace
