#include "engine/platform/win32/key_map.h"

namespace platform::win32 {
namespace {

struct KeyCode {
    WPARAM virtualKey;
    Key key;
};

// The keys outside the runs of digits, letters, function keys and keypad
// digits, in the order of the engine's codes.
constexpr KeyCode kNamedKeys[] = {
    {VK_LEFT, Key::Left},
    {VK_RIGHT, Key::Right},
    {VK_UP, Key::Up},
    {VK_DOWN, Key::Down},
    {VK_SPACE, Key::Space},
    {VK_ESCAPE, Key::Escape},
    {VK_RETURN, Key::Enter},
    {VK_BACK, Key::Backspace},
    {VK_TAB, Key::Tab},
    {VK_INSERT, Key::Insert},
    {VK_DELETE, Key::Delete},
    {VK_HOME, Key::Home},
    {VK_END, Key::End},
    {VK_PRIOR, Key::PageUp},
    {VK_NEXT, Key::PageDown},
    {VK_SHIFT, Key::LeftShift},
    {VK_LSHIFT, Key::LeftShift},
    {VK_RSHIFT, Key::RightShift},
    {VK_CONTROL, Key::LeftCtrl},
    {VK_LCONTROL, Key::LeftCtrl},
    {VK_RCONTROL, Key::RightCtrl},
    {VK_MENU, Key::LeftAlt},
    {VK_LMENU, Key::LeftAlt},
    {VK_RMENU, Key::RightAlt},
    {VK_MULTIPLY, Key::KeypadMultiply},
    {VK_SUBTRACT, Key::KeypadMinus},
    {VK_ADD, Key::KeypadPlus},
    {VK_DIVIDE, Key::KeypadDivide},
    {VK_DECIMAL, Key::KeypadPeriod},
};

constexpr LPARAM kExtendedKey = 1 << 24;

} // namespace

Key keyOf(WPARAM virtualKey, LPARAM lParam) {
    // Digits and letters are their ASCII characters (letters in capitals).
    if (virtualKey >= '0' && virtualKey <= '9')
        return keyAt(Key::Digit0, static_cast<int32_t>(virtualKey - '0'));
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return keyAt(Key::A, static_cast<int32_t>(virtualKey - 'A'));
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return keyAt(Key::F1, static_cast<int32_t>(virtualKey - VK_F1));
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return keyAt(Key::Keypad0, static_cast<int32_t>(virtualKey - VK_NUMPAD0));
    // A key message names Shift, Ctrl and Alt without their side: the right
    // Ctrl and Alt are extended keys, and Shift's side is in its scan code.
    const bool extended = (lParam & kExtendedKey) != 0;
    switch (virtualKey) {
    case VK_RETURN: return extended ? Key::KeypadEnter : Key::Enter;
    case VK_CONTROL: return extended ? Key::RightCtrl : Key::LeftCtrl;
    case VK_MENU: return extended ? Key::RightAlt : Key::LeftAlt;
    case VK_SHIFT: {
        const UINT scanCode = static_cast<UINT>(lParam >> 16) & 0xFF;
        return MapVirtualKeyA(scanCode, MAPVK_VSC_TO_VK_EX) == VK_RSHIFT ? Key::RightShift
                                                                         : Key::LeftShift;
    }
    default: break;
    }
    for (const KeyCode& entry : kNamedKeys)
        if (entry.virtualKey == virtualKey) return entry.key;
    return Key::Unknown;
}

} // namespace platform::win32
