#include "engine/platform/web/key_map.h"

#include <cstring>

namespace platform::web {
namespace {

struct CodeKey {
    const char* code;
    Key key;
};

// The DOM's names of the keys outside the ranges built below.
constexpr CodeKey kNamedKeys[] = {
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"Space", Key::Space},
    {"Escape", Key::Escape},
    {"Enter", Key::Enter},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"ShiftLeft", Key::LeftShift},
    {"ShiftRight", Key::RightShift},
    {"ControlLeft", Key::LeftCtrl},
    {"ControlRight", Key::RightCtrl},
    {"AltLeft", Key::LeftAlt},
    {"AltRight", Key::RightAlt},
    {"NumpadMultiply", Key::KeypadMultiply},
    {"NumpadSubtract", Key::KeypadMinus},
    {"NumpadAdd", Key::KeypadPlus},
    {"NumpadDivide", Key::KeypadDivide},
    {"NumpadDecimal", Key::KeypadPeriod},
    {"NumpadEnter", Key::KeypadEnter},
};

// The number after prefix when code is prefix and a number alone, written
// as the DOM writes it (no leading zero), else -1: "Digit7" after "Digit" is
// 7, "F11" after "F" is 11, "F05" is no code.
int32_t numberAfter(const char* code, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(code, prefix, length) != 0 || code[length] == '\0') return -1;
    if (code[length] == '0' && code[length + 1] != '\0') return -1;
    int32_t number = 0;
    for (const char* at = code + length; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9' || number > 99) return -1;
        number = number * 10 + (*at - '0');
    }
    return number;
}

} // namespace

Key keyOfCode(const char* code) {
    if (code == nullptr) return Key::Unknown;
    // "KeyA" to "KeyZ".
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return keyAt(Key::A, code[3] - 'A');
    if (const int32_t n = numberAfter(code, "Digit"); n >= 0 && n <= 9)
        return keyAt(Key::Digit0, n);
    if (const int32_t n = numberAfter(code, "Numpad"); n >= 0 && n <= 9)
        return keyAt(Key::Keypad0, n);
    if (const int32_t n = numberAfter(code, "F"); n >= 1 && n <= 12) return keyAt(Key::F1, n - 1);
    for (const CodeKey& entry : kNamedKeys)
        if (std::strcmp(entry.code, code) == 0) return entry.key;
    return Key::Unknown;
}

bool isGameKey(Key key) {
    switch (key) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Space:
    case Key::Escape:
    case Key::P:
    case Key::F5:
    case Key::F9:
    case Key::F11: return true;
    default:
        // The save-state slots, main keyboard and keypad.
        return (key >= Key::Digit1 && key <= Key::Digit9) ||
               (key >= Key::Keypad1 && key <= Key::Keypad9);
    }
}

} // namespace platform::web
