#pragma once

#include "engine/platform/gamepad_keys.h"

namespace platform::web {

// Game controllers through the Gamepad API, which the page polls: each
// reading takes the pads the browser shows (a browser shows a pad only after
// one of its buttons was pressed while the page was open) and turns those in
// the standard mapping into the keys they stand for through the shared
// mapping.
// Pads of another mapping number their buttons their own way and are left
// alone. A pad that is gone lets go of what it held.
class Gamepads {
  public:
    // The key changes since the last reading.
    void poll(GamepadKeys::Changes& changes);
    // What the controls stand for from now on (platform::setPadKeys).
    void setKeys(const PadKeys& map) { keys.setKeys(map); }

  private:
    GamepadKeys keys;
    bool connected[GamepadKeys::kMaxPads] = {};
};

} // namespace platform::web
