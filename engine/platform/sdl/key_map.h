#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/platform/platform.h"

namespace platform::sdl {

// The engine's code for an SDL key; Unknown for keys the engine has no code
// for.
Key keyOf(SDL_Keycode key);
// The modifier bits of SDL's modifier state.
uint8_t modifiersOf(uint16_t sdlModifiers);

} // namespace platform::sdl
