#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/platform/event_queue.h"
#include "engine/platform/platform.h"

// What the SDL back end's translation units share: the window behind a
// platform::Window, the windows open now and the queue of events.

struct platform::WindowObject {
    SDL_Window* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr; // the size of the last picture presented
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    bool textureFilled = false; // it holds the last picture presented
    uint32_t id = 0;
    WindowSpec spec;
};

namespace platform::sdl {

// The window of an SDL window id, or null.
WindowObject* findWindow(uint32_t id);
// The window the game controllers' keys go to: the first one opened that
// is still open.
WindowObject* firstWindow();
EventQueue& eventQueue();
// Lets go of every game controller; the last window's close calls it,
// before SDL's controller support stops.
void closePads();

} // namespace platform::sdl
