#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

// F11, and Enter pressed with Alt, switch the main window to full screen and
// back. A held key repeats its down message; only the first down of a press
// toggles, and the key must be let go before it toggles again. F11 comes as
// a plain key message (and reaches Input as every unnamed key does); Alt+Enter
// is a system key message, which Input never sees.
class FullscreenKeys {
  public:
    static constexpr uint32_t kVirtualKeyEnter = 13;
    static constexpr uint32_t kVirtualKeyF11 = 122;

    // True when this key message asks for the switch.
    bool toggles(platform::MessageKind kind, uint32_t virtualKey);

  private:
    bool f11Held = false;
    bool altEnterHeld = false;
};
