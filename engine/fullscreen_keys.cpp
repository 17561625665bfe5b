#include "engine/fullscreen_keys.h"

bool FullscreenKeys::toggles(platform::Key key, bool down, bool system) {
    bool* held = nullptr;
    if (key == platform::Key::F11 && (!system || !down)) held = &f11Held;
    // Either Enter key; let go after Alt it comes as a plain key-up, and
    // either ends the press.
    const bool enter = key == platform::Key::Enter || key == platform::Key::KeypadEnter;
    if (enter && (system || !down)) held = &altEnterHeld;
    if (held == nullptr) return false;
    if (!down) {
        *held = false;
        return false;
    }
    const bool first = !*held;
    *held = true;
    return first;
}
