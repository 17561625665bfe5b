#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/platform/platform.h"

namespace platform::win32 {

// The engine's code for the virtual key of a key message; lParam tells the
// left and right Shift, Ctrl and Alt, and the keypad's Enter, apart (its
// scan code and extended-key bit). Unknown for every key the engine has no
// code for.
Key keyOf(WPARAM virtualKey, LPARAM lParam);

} // namespace platform::win32
