#pragma once

#include <SDL.h>

namespace platform::sdl {

// Whether the desktop can make the window full screen. Under X11 that is a
// request to the window manager: a bare X server, or a window manager that
// does not announce the desktop standard's full screen state, leaves the
// window as it is while SDL reports it the monitor's size, and the picture
// would be drawn outside it. Other drivers are taken at their word.
bool fullscreenPossible(SDL_Window* window);

} // namespace platform::sdl
