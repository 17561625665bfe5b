#include <gtest/gtest.h>

#include <string>

#include "engine/platform/web/key_map.h"

// The browser back end's key table: DOM KeyboardEvent codes, which name a
// key by its place on the keyboard, as the engine's keys; and which keys the
// page keeps from the browser's own use. Plain C++, so it runs natively.

namespace {

using platform::Key;
using platform::web::isGameKey;
using platform::web::keyOfCode;

struct CodeCase {
    const char* code;
    Key key;
};

TEST(WebKeyMap, MapsTheDomCodesOfEveryKindOfKey) {
    const CodeCase cases[] = {
        // The board's keys.
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"Space", Key::Space},
        {"Escape", Key::Escape},
        // The player's: pause, the slots on both digit rows, save and load.
        {"KeyP", Key::P},
        {"Digit1", Key::Digit1},
        {"Digit9", Key::Digit9},
        {"Numpad1", Key::Keypad1},
        {"Numpad9", Key::Keypad9},
        {"F5", Key::F5},
        {"F9", Key::F9},
        {"F11", Key::F11},
        // The ends of each range.
        {"KeyA", Key::A},
        {"KeyZ", Key::Z},
        {"Digit0", Key::Digit0},
        {"Numpad0", Key::Keypad0},
        {"F1", Key::F1},
        {"F12", Key::F12},
        // Named keys, left and right kept apart.
        {"Enter", Key::Enter},
        {"NumpadEnter", Key::KeypadEnter},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlRight", Key::RightCtrl},
        {"AltLeft", Key::LeftAlt},
        {"Backspace", Key::Backspace},
        {"Tab", Key::Tab},
        {"PageDown", Key::PageDown},
        {"NumpadMultiply", Key::KeypadMultiply},
        {"NumpadSubtract", Key::KeypadMinus},
        {"NumpadDecimal", Key::KeypadPeriod},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(keyOfCode(c.code), c.key) << c.code;
}

TEST(WebKeyMap, CodesOutsideTheTableAreUnknown) {
    // Near misses of the built ranges as well as keys the engine has no
    // code for, and what a missing code is.
    for (const char* code :
         {"F0", "F13", "F05", "F", "Key", "KeyAA", "Keya", "Digit", "Digit10", "Numpad", "Numpad10",
          "Semicolon", "MetaLeft", "IntlBackslash", "", "arrowleft"})
        EXPECT_EQ(keyOfCode(code), Key::Unknown) << '"' << code << '"';
    EXPECT_EQ(keyOfCode(nullptr), Key::Unknown);
}

TEST(WebKeyMap, KeepsOnlyTheGamesKeysFromTheBrowser) {
    // The arrows and Space would scroll the page, F5 reload it.
    for (const Key key :
         {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::Escape, Key::P, Key::F5,
          Key::F9, Key::F11, Key::Digit1, Key::Digit9, Key::Keypad1, Key::Keypad9})
        EXPECT_TRUE(isGameKey(key)) << static_cast<int>(key);
    // Tab moves the focus, F12 opens the tools, 0 is no slot.
    for (const Key key : {Key::Tab, Key::F12, Key::F1, Key::Digit0, Key::Keypad0, Key::Enter,
                          Key::A, Key::Unknown, Key::LeftCtrl})
        EXPECT_FALSE(isGameKey(key)) << static_cast<int>(key);
}

} // namespace
