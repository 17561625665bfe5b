/*
 * Checks that key codes and their names lead to each other. One test walks the codes by number, so
 * a code added below kKeyCount is covered without an edit here. The others pin exact spellings,
 * try near misses, and repeat the checks for the separate set of controller names. A failed lookup
 * is expected to give Key::Unknown, and a code without a name an empty string.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/platform/platform.h"

namespace {

using platform::Key;

// The one table of key names: every code has its own name, the names the
// player's keys are bound by read as SDL writes them, and a name leads back
// to its key in any letter case.
TEST(KeyNames, EveryKeyHasOneNameThatLeadsBackToIt) {
    std::set<std::string> seen;
    for (size_t code = 1; code < platform::kKeyCount; ++code) {
        const Key key = static_cast<Key>(code);
        const std::string name = platform::keyName(key);
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        // insert reports false in second when the set already holds the name, which is how two
        // codes sharing one are caught.
        EXPECT_TRUE(seen.insert(name).second) << "a name used twice";
        EXPECT_EQ(platform::keyNamed(name), key);
        std::string lower = name;
        // std::tolower is undefined for negative values, so each char passes through unsigned char
        // first.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(platform::keyNamed(lower), key);
    }
    // An empty string, not null: EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(platform::keyName(Key::Unknown), "");
    EXPECT_STREQ(platform::keyName(Key::Count), "");
}

TEST(KeyNames, ThePlayersKeysReadAsSdlNamesThem) {
    const std::pair<Key, const char*> names[] = {
        {Key::Up, "Up"},
        {Key::Space, "Space"},
        {Key::Escape, "Escape"},
        {Key::P, "P"},
        {Key::F5, "F5"},
        {Key::F11, "F11"},
        {Key::Backspace, "Backspace"},
        {Key::Tab, "Tab"},
        {Key::Enter, "Return"},
        {Key::Digit1, "1"},
        {Key::Keypad1, "Keypad 1"},
        {Key::KeypadMultiply, "Keypad *"},
        {Key::KeypadMinus, "Keypad -"},
        {Key::LeftCtrl, "Left Ctrl"},
        {Key::Q, "Q"},
        {Key::F6, "F6"},
        {Key::F12, "F12"},
    };
    for (const auto& [key, name] : names)
        EXPECT_STREQ(platform::keyName(key), name);
}

TEST(KeyNames, UnknownNamesAreNoKey) {
    // A lookup must match the whole name: "Keypad" is only the start of "Keypad 1", and a space
    // before or after "Up" is not trimmed.
    for (const char* name : {"", "Enter key", "F13", "Keypad", "up ", " Up", "\xC3\xA9"})
        EXPECT_EQ(platform::keyNamed(name), Key::Unknown) << name;
}

// A controller's codes go by SDL's names of its controls too, and only
// they do.
TEST(KeyNames, ControllerCodesHaveSdlsButtonNames) {
    const std::pair<Key, const char*> names[] = {
        {Key::PadUp, "dpup"},
        {Key::PadDown, "dpdown"},
        {Key::PadLeft, "dpleft"},
        {Key::PadRight, "dpright"},
        {Key::PadA, "a"},
        {Key::PadB, "b"},
        {Key::PadX, "x"},
        {Key::PadY, "y"},
        {Key::PadBack, "back"},
        {Key::PadStart, "start"},
        {Key::PadLeftShoulder, "leftshoulder"},
        {Key::PadRightShoulder, "rightshoulder"},
        {Key::PadLeftStick, "leftstick"},
        {Key::PadRightStick, "rightstick"},
    };
    // Counting the controller codes ties the table to the enum: with 14 rows here, a fifteenth
    // code fails the test until it gets a row.
    size_t pads = 0;
    for (size_t code = 1; code < platform::kKeyCount; ++code)
        pads += platform::isPadKey(static_cast<Key>(code)) ? 1 : 0;
    EXPECT_EQ(pads, std::size(names)) << "every controller code is named here";
    for (const auto& [key, name] : names) {
        EXPECT_TRUE(platform::isPadKey(key)) << name;
        EXPECT_STREQ(platform::padKeyName(key), name);
        EXPECT_EQ(platform::padKeyNamed(name), key);
    }
    // The keyboard's A has no controller name, although PadA is called "a".
    EXPECT_FALSE(platform::isPadKey(Key::A));
    EXPECT_STREQ(platform::padKeyName(Key::A), "");
    for (const char* name : {"", "A ", "guide", "Space", "Pad A", "dpad up"})
        EXPECT_EQ(platform::padKeyNamed(name), Key::Unknown) << name;
    EXPECT_EQ(platform::padKeyNamed("START"), Key::PadStart) << "letter case is ignored";
}

} // namespace
