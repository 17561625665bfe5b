/*
 * Translates key codes to names and back through one constant table, which the functions below
 * read and never change. Going from code to name indexes the table directly, so row order is part
 * of the contract and is checked at compile time. Going from name to code scans the rows and
 * ignores case. Controller keys carry a second name with its own pair of lookups, kept apart
 * because the two sets overlap: "a" is Key::A to keyNamed but Key::PadA to padKeyNamed. A failed
 * lookup gives an empty string or Key::Unknown, never null.
 */
#include <cctype>
#include <iterator>

#include "engine/platform/platform.h"

// The one table of the engine's keys and their names. The names are the
// ones SDL gives its keys, so that a settings file written with SDL's names
// in mind reads the same on every back end.

namespace platform {
namespace {

struct KeyEntry {
    Key key;
    const char* name;
    // Null in keyboard rows, so it must be tested before it is compared or returned.
    const char* padName = nullptr; // a controller's: SDL's name of the control
};

// In the order of the codes; the ranges are spelled out rather than built,
// so that the table reads as the list of names it is.
constexpr KeyEntry kKeys[] = {
    {Key::Unknown, ""},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Space, "Space"},
    {Key::Escape, "Escape"},
    {Key::Enter, "Return"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::LeftShift, "Left Shift"},
    {Key::RightShift, "Right Shift"},
    {Key::LeftCtrl, "Left Ctrl"},
    {Key::RightCtrl, "Right Ctrl"},
    {Key::LeftAlt, "Left Alt"},
    {Key::RightAlt, "Right Alt"},
    {Key::Digit0, "0"},
    {Key::Digit1, "1"},
    {Key::Digit2, "2"},
    {Key::Digit3, "3"},
    {Key::Digit4, "4"},
    {Key::Digit5, "5"},
    {Key::Digit6, "6"},
    {Key::Digit7, "7"},
    {Key::Digit8, "8"},
    {Key::Digit9, "9"},
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::Keypad0, "Keypad 0"},
    {Key::Keypad1, "Keypad 1"},
    {Key::Keypad2, "Keypad 2"},
    {Key::Keypad3, "Keypad 3"},
    {Key::Keypad4, "Keypad 4"},
    {Key::Keypad5, "Keypad 5"},
    {Key::Keypad6, "Keypad 6"},
    {Key::Keypad7, "Keypad 7"},
    {Key::Keypad8, "Keypad 8"},
    {Key::Keypad9, "Keypad 9"},
    {Key::KeypadMultiply, "Keypad *"},
    {Key::KeypadMinus, "Keypad -"},
    {Key::KeypadPlus, "Keypad +"},
    {Key::KeypadDivide, "Keypad /"},
    {Key::KeypadPeriod, "Keypad ."},
    {Key::KeypadEnter, "Keypad Enter"},
    {Key::PadUp, "Pad Up", "dpup"},
    {Key::PadDown, "Pad Down", "dpdown"},
    {Key::PadLeft, "Pad Left", "dpleft"},
    {Key::PadRight, "Pad Right", "dpright"},
    {Key::PadA, "Pad A", "a"},
    {Key::PadB, "Pad B", "b"},
    {Key::PadX, "Pad X", "x"},
    {Key::PadY, "Pad Y", "y"},
    {Key::PadBack, "Pad Back", "back"},
    {Key::PadStart, "Pad Start", "start"},
    {Key::PadLeftShoulder, "Pad Left Shoulder", "leftshoulder"},
    {Key::PadRightShoulder, "Pad Right Shoulder", "rightshoulder"},
    {Key::PadLeftStick, "Pad Left Stick", "leftstick"},
    {Key::PadRightStick, "Pad Right Stick", "rightstick"},
};
// The array takes its length from its rows, so a count that differs from kKeyCount stops the build
// here. Two swapped rows would still pass; the order check below catches those.
static_assert(std::size(kKeys) == kKeyCount, "one name for every key code");

constexpr bool inCodeOrder() {
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (static_cast<size_t>(kKeys[i].key) != i) return false;
    return true;
}
static_assert(inCodeOrder(), "the table is indexed by the code");

// The view carries its own length and need not end in a zero; b must be non-null and
// zero-terminated. The casts matter because std::tolower is undefined for negative char values
// other than EOF.
bool sameIgnoringCase(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both must end together, or a prefix would match: "F1" against "F10" stops at i = 2 with '0'
    // left in b, so it is false.
    return i == a.size() && b[i] == '\0';
}

} // namespace

const char* keyName(Key key) {
    const auto index = static_cast<size_t>(key);
    // A code past the table gets the same empty name as Key::Unknown.
    return index < std::size(kKeys) ? kKeys[index].name : "";
}

Key keyNamed(std::string_view name) {
    if (name.empty()) return Key::Unknown;
    for (const KeyEntry& entry : kKeys)
        if (sameIgnoringCase(name, entry.name)) return entry.key;
    return Key::Unknown;
}

bool isPadKey(Key key) {
    // Relies on the controller keys being one unbroken run of codes; a control added outside these
    // two ends would not be recognised.
    return key >= Key::PadUp && key <= Key::PadRightStick;
}

const char* padKeyName(Key key) {
    const auto index = static_cast<size_t>(key);
    // The range test comes first, since the second test already reads the row. Keyboard keys end
    // here too: Key::Left gives "".
    if (index >= std::size(kKeys) || kKeys[index].padName == nullptr) return "";
    return kKeys[index].padName;
}

Key padKeyNamed(std::string_view name) {
    if (name.empty()) return Key::Unknown;
    for (const KeyEntry& entry : kKeys)
        if (entry.padName != nullptr && sameIgnoringCase(name, entry.padName)) return entry.key;
    return Key::Unknown;
}

} // namespace platform
