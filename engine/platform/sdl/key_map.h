#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// The Windows virtual-key code the engine's key table expects for an SDL key;
// keys the engine does not name get codes outside its table (letters and
// function keys their own, everything else 0xFF), so they act as Enter.
uint32_t virtualKeyOf(SDL_Keycode key);

constexpr uint32_t kVirtualKeyF10 = 121; // a system key, like a key with Alt

} // namespace platform::sdl
