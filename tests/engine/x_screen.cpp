/*
 * Each query opens its own connection to the X server and closes it on every return path through
 * the owning pointer, so nothing is kept between calls.
 */
#include "x_screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <memory>

namespace xscreen {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using UniqueDisplay = std::unique_ptr<Display, DisplayCloser>;

} // namespace

Size screenSize() {
    const UniqueDisplay display(XOpenDisplay(nullptr));
    if (display == nullptr) return {};
    const int screen = DefaultScreen(display.get());
    return {DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen)};
}

Pointer pointer() {
    const UniqueDisplay display(XOpenDisplay(nullptr));
    int event = 0;
    int error = 0;
    // The null test must come first, as the extension query needs an open display. The event and
    // error numbers are required outputs that nothing reads.
    if (display == nullptr || !XFixesQueryExtension(display.get(), &event, &error))
        return Pointer::Unknown;
    XFixesCursorImage* image = XFixesGetCursorImage(display.get());
    if (image == nullptr) return Pointer::Unknown;
    bool drawn = false;
    // Pixels are ARGB in unsigned longs, whatever their width.
    const size_t count = static_cast<size_t>(image->width) * image->height;
    // Stops at the first pixel with nonzero alpha: 0x80FF0000 shifted by 24 and masked is 0x80, so
    // it counts as drawn.
    for (size_t i = 0; i < count && !drawn; ++i)
        drawn = (image->pixels[i] >> 24 & 0xFF) != 0;
    XFree(image);
    return drawn ? Pointer::Shown : Pointer::Hidden;
}

} // namespace xscreen
