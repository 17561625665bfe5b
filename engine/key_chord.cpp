#include "engine/key_chord.h"

#include <cctype>

namespace {

struct Modifier {
    std::string_view name;
    uint8_t bit;
};
constexpr Modifier kModifiers[] = {
    {"Ctrl", platform::kModCtrl},
    {"Shift", platform::kModShift},
    {"Alt", platform::kModAlt},
};

// "ctrl+" at the start of text, in any letter case.
bool startsWithModifier(std::string_view text, std::string_view name) {
    if (text.size() <= name.size() || text[name.size()] != '+') return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

bool parseKeyChord(std::string_view text, KeyChord& chord) {
    uint8_t modifiers = 0;
    // A key's own name may hold a '+' ("Keypad +"): only known modifier
    // names followed by '+' are taken off the front.
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& modifier : kModifiers) {
            if (!startsWithModifier(text, modifier.name)) continue;
            modifiers |= modifier.bit;
            text.remove_prefix(modifier.name.size() + 1);
            found = true;
        }
    }
    const platform::Key key = platform::keyNamed(text);
    if (key == platform::Key::Unknown) return false;
    chord = {key, modifiers};
    return true;
}

std::string keyChordName(const KeyChord& chord) {
    std::string name;
    for (const Modifier& modifier : kModifiers)
        if ((chord.modifiers & modifier.bit) != 0) name += std::string(modifier.name) + "+";
    return name + platform::keyName(chord.key);
}
