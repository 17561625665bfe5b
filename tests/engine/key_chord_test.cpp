/*
 * Checks chords from text to use. parseKeyChord reads a text into a key and a modifier mask,
 * keyChordName writes the chord back in one fixed form, and matches decides whether a press with
 * certain modifiers held plays it. The tests cover the round trip, refused texts, and the match
 * rules, with specificity ranking chords that match the same press.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/key_chord.h"

// Keys with modifiers, as settings write them, and which key presses play
// them.

namespace {

using platform::Key;
constexpr uint8_t kCtrl = platform::kModCtrl, kShift = platform::kModShift,
                  kAlt = platform::kModAlt;

TEST(KeyChord, ReadsModifiersThenAKeyName) {
    // Letter case and modifier order are free on the way in but fixed on the way out:
    // "Alt+Shift+Ctrl+F5" comes back as "Ctrl+Shift+Alt+F5". A plus that belongs to the key's
    // name, as in "Ctrl+Keypad +", does not split it.
    const struct {
        const char* text;
        Key key;
        uint8_t modifiers;
        const char* name; // as it is written back
    } cases[] = {
        {"Q", Key::Q, 0, "Q"},
        {"Ctrl+Q", Key::Q, kCtrl, "Ctrl+Q"},
        {"ctrl+q", Key::Q, kCtrl, "Ctrl+Q"},
        {"Alt+Return", Key::Enter, kAlt, "Alt+Return"},
        {"Alt+Shift+Ctrl+F5", Key::F5, kCtrl | kShift | kAlt, "Ctrl+Shift+Alt+F5"},
        {"Keypad +", Key::KeypadPlus, 0, "Keypad +"},
        {"Ctrl+Keypad +", Key::KeypadPlus, kCtrl, "Ctrl+Keypad +"},
        {"Shift+Left Shift", Key::LeftShift, kShift, "Shift+Left Shift"},
        {"Keypad Enter", Key::KeypadEnter, 0, "Keypad Enter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        KeyChord chord;
        ASSERT_TRUE(parseKeyChord(c.text, chord));
        EXPECT_EQ(chord.key, c.key);
        EXPECT_EQ(chord.modifiers, c.modifiers);
        EXPECT_EQ(keyChordName(chord), c.name);
        KeyChord again;
        ASSERT_TRUE(parseKeyChord(keyChordName(chord), again));
        EXPECT_EQ(again, chord);
    }
}

TEST(KeyChord, RefusesWhatNamesNoKey) {
    for (const char* text : {"", "Ctrl+", "Ctrl", "Ctrl+Ctrl", "Super+Q", "Ctrl-Q", "Ctrl + Q",
                             "+Q", "Q+", "F13", "Pad", "Ctrl+Spcae"}) {
        // Starts as a chord that none of the texts name, so a partial write would show: storing
        // Ctrl from "Ctrl+Spcae" before the key is refused would replace kAlt.
        KeyChord chord{Key::Z, kAlt};
        EXPECT_FALSE(parseKeyChord(text, chord)) << text;
        EXPECT_EQ(chord, (KeyChord{Key::Z, kAlt})) << text << ": a refused text leaves the chord";
    }
}

// Alt must be held exactly when the chord names it; Ctrl and Shift may be
// held besides those it names, so a plain key plays with them as it always
// did.
TEST(KeyChord, PlaysWithItsModifiersAndAnyBesidesButAlt) {
    // Return and the keypad's Enter are different keys here, so "Alt+Return" does not play on
    // KeypadEnter.
    const struct {
        const char* chord;
        Key pressed;
        uint8_t held;
        bool plays;
    } cases[] = {
        {"P", Key::P, 0, true},
        {"P", Key::P, kCtrl, true},
        {"P", Key::P, kShift | kCtrl, true},
        {"P", Key::P, kAlt, false},
        {"P", Key::Q, 0, false},
        {"Ctrl+Q", Key::Q, kCtrl, true},
        {"Ctrl+Q", Key::Q, kCtrl | kShift, true},
        {"Ctrl+Q", Key::Q, 0, false},
        {"Ctrl+Q", Key::Q, kShift, false},
        {"Ctrl+Q", Key::Q, kCtrl | kAlt, false},
        {"Alt+Return", Key::Enter, kAlt, true},
        {"Alt+Return", Key::Enter, kAlt | kCtrl, true},
        {"Alt+Return", Key::Enter, 0, false},
        {"Alt+Return", Key::KeypadEnter, kAlt, false},
    };
    for (const auto& c : cases) {
        KeyChord chord;
        ASSERT_TRUE(parseKeyChord(c.chord, chord)) << c.chord;
        EXPECT_EQ(chord.matches(c.pressed, c.held), c.plays)
            << c.chord << " by " << platform::keyName(c.pressed) << " with " << int(c.held);
    }
    // With Ctrl held, a press of Q matches both of these chords, so the one that names the
    // modifier must rank higher for a caller to tell them apart.
    KeyChord plain;
    KeyChord ctrl;
    ASSERT_TRUE(parseKeyChord("Q", plain));
    ASSERT_TRUE(parseKeyChord("Ctrl+Q", ctrl));
    EXPECT_GT(ctrl.specificity(), plain.specificity());
}

} // namespace
