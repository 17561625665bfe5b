#pragma once

#include "engine/platform/platform.h"

namespace platform::web {

// The engine's key for a DOM key, named by its KeyboardEvent.code: the key's
// place on the keyboard, whatever the layout prints on it, as the desktop
// back ends map physical keys. Unknown for a code the engine has no key for
// (and for none).
Key keyOfCode(const char* code);

// Keys whose browser default the page must not do while the game has them:
// the arrows and Space scroll the page, F5 reloads it, F11 is the game's
// own full screen. Every other key keeps its browser meaning (Tab moves the
// focus, F12 opens the developer tools).
bool isGameKey(Key key);

} // namespace platform::web
