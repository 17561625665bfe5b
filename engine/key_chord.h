#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/platform.h"

// A key with the modifiers it is pressed with, as settings bind it: "Q",
// "Ctrl+Q", "Alt+Return", "Shift+F5", "Keypad +". The modifiers are Ctrl,
// Shift and Alt, each followed by '+', in any order and letter case; the
// rest is the key's name (platform::keyName).
struct KeyChord {
    platform::Key key = platform::Key::Unknown;
    uint8_t modifiers = 0; // platform::kMod* bits

    constexpr bool operator==(const KeyChord&) const = default;

    // A key pressed with the modifiers `held` plays this chord when it is
    // the chord's key, Alt is held exactly when the chord names it (a key
    // pressed with Alt is the system's menu key, never a plain one), and
    // every other modifier the chord names is held. So "P" is also Ctrl+P,
    // as a plain key always was, and "Ctrl+Q" is not plain Q.
    constexpr bool matches(platform::Key pressed, uint8_t held) const {
        return pressed == key && (held & platform::kModAlt) == (modifiers & platform::kModAlt) &&
               (modifiers & ~held) == 0;
    }
    // Of two chords a key plays, the one naming more modifiers is meant.
    constexpr int32_t specificity() const {
        return (modifiers & platform::kModShift ? 1 : 0) +
               (modifiers & platform::kModCtrl ? 1 : 0) + (modifiers & platform::kModAlt ? 1 : 0);
    }
};

// False, leaving chord as it was, when the text names no key.
bool parseKeyChord(std::string_view text, KeyChord& chord);
// The chord's text, modifiers first in the order Ctrl, Shift, Alt.
std::string keyChordName(const KeyChord& chord);
