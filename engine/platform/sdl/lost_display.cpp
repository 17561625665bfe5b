#include "engine/platform/sdl/lost_display.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::sdl {
namespace {

const char* programForLine = "kuv";

// Called by the X library on the program's own thread when the connection
// breaks. It must not return (the library would exit through the normal
// clean-up) and must not touch the display again: the process ends here,
// without running destructors or exit handlers.
[[noreturn]] int onDisplayLost(Display*) {
    std::fprintf(stderr, "%s: lost the connection to the display\n", programForLine);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void endOnLostDisplay(const char* program) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    programForLine = program;
    XSetIOErrorHandler(onDisplayLost);
}

} // namespace platform::sdl
