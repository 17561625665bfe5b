#include "engine/fullscreen_keys.h"

bool FullscreenKeys::toggles(platform::MessageKind kind, uint32_t virtualKey) {
    using platform::MessageKind;
    const bool down = kind == MessageKind::KeyDown || kind == MessageKind::SysKeyDown;
    const bool up = kind == MessageKind::KeyUp || kind == MessageKind::SysKeyUp;
    bool* held = nullptr;
    if (virtualKey == kVirtualKeyF11 && (kind == MessageKind::KeyDown || up)) held = &f11Held;
    // Enter let go after Alt comes as a plain key-up: either ends the press.
    if (virtualKey == kVirtualKeyEnter && (kind == MessageKind::SysKeyDown || up))
        held = &altEnterHeld;
    if (held == nullptr) return false;
    if (up) {
        *held = false;
        return false;
    }
    const bool first = down && !*held;
    *held = true;
    return first;
}
