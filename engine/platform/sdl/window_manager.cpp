#include "engine/platform/sdl/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace platform::sdl {
namespace {

// The X library reports a request on a window that has gone (the check
// window of a window manager that has ended) through its error handler,
// whose default ends the program: while the guard lives, such errors are
// only noted.
bool requestFailed = false;
int noteError(::Display*, XErrorEvent*) {
    requestFailed = true;
    return 0;
}

class ErrorTrap {
  public:
    explicit ErrorTrap(::Display* display) : display(display) {
        XSync(display, False);
        requestFailed = false;
        previous = XSetErrorHandler(noteError);
    }
    ~ErrorTrap() {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

  private:
    ::Display* display;
    int (*previous)(::Display*, XErrorEvent*) = nullptr;
};

// The first value of a window's property of type `type`, or 0.
unsigned long firstValue(::Display* display, ::Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        actualType == type && format == 32 && count > 0)
        value = reinterpret_cast<unsigned long*>(data)[0];
    if (data != nullptr) XFree(data);
    return value;
}

// A running window manager names its check window on the root window and
// on the check window itself; the root's alone may be left over from one
// that has ended. It lists what it does in _NET_SUPPORTED on the root.
bool managerDoesFullscreen(::Display* display) {
    const ::Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const ErrorTrap trap(display);
    const auto manager = static_cast<::Window>(firstValue(display, root, check, XA_WINDOW));
    if (manager == None || firstValue(display, manager, check, XA_WINDOW) != manager ||
        requestFailed)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == fullscreen;
    }
    if (data != nullptr) XFree(data);
    return found;
}

} // namespace

bool fullscreenPossible(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return true;
    return managerDoesFullscreen(info.info.x11.display);
}

} // namespace platform::sdl
