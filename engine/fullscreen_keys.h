#pragma once

#include "engine/platform/platform.h"

// F11, and Enter (either one) pressed with Alt, switch the main window to
// full screen and back. A held key repeats its down event; only the first
// down of a press toggles, and the key must be let go before it toggles
// again. F11 comes as a plain key (and reaches Input as every unnamed key
// does); Alt+Enter is a system key, which Input never sees.
class FullscreenKeys {
  public:
    // True when this key event asks for the switch. A system key is one
    // pressed with Alt held, or F10.
    bool toggles(platform::Key key, bool down, bool system);

  private:
    bool f11Held = false;
    bool altEnterHeld = false;
};
