#pragma once

#include <SDL.h>

#include <optional>

#include "engine/platform/gamepad_keys.h"

namespace platform::sdl {

// The control of the shared pad mapping that an SDL game controller's
// button or axis is; none for those the mapping does not follow (the guide
// button, the right stick's axes, the triggers). SDL's stick y grows
// downwards, as the mapping's does.
std::optional<PadButton> padButtonOf(SDL_GameControllerButton button);
std::optional<PadAxis> padAxisOf(SDL_GameControllerAxis axis);

} // namespace platform::sdl
