/*
 * Creates the main window hidden, settles its scale and position, then shows it. The scaled path
 * needs the hidden window first, because the screen's room and the frame's size are asked of that
 * window; placeScaledWindow then computes the place from numbers alone.
 */
#include "engine/window.h"

#include <algorithm>
#include <cstdio>

namespace {

platform::Window openMainWindow(int32_t clientWidth, int32_t clientHeight) {
    platform::WindowSpec spec;
    spec.title = "kuvwin";
    spec.x = kWindowX;
    spec.y = kWindowY;
    spec.clientWidth = clientWidth;
    spec.clientHeight = clientHeight;
    return platform::openWindow(spec);
}

// Where a span of `size` goes centred in [from, to), from the start when
// it is longer.
int32_t centre(int32_t size, int32_t from, int32_t to) {
    // A size of 656 in [0, 1280) starts at 312; a longer span gives a negative half, which becomes
    // 0.
    return from + std::max(0, (to - from - size) / 2);
}

} // namespace

platform::Window createMainWindow(int32_t clientWidth, int32_t clientHeight) {
    platform::Window window = openMainWindow(clientWidth, clientHeight);
    if (window != nullptr) platform::showWindow(window);
    return window;
}

WindowPlace placeScaledWindow(platform::Size picture, int32_t scale,
                              const platform::ScreenRoom& room) {
    WindowPlace place;
    place.scale = std::max(1, scale);
    const platform::Rect& usable = room.usable;
    // Without a usable area there is nothing to fit against, so the requested scale stands, raised
    // to 1 if lower.
    if (usable.right <= usable.left || usable.bottom <= usable.top) return place;
    const platform::Insets& frame = room.frame;
    const auto outerWidth = [&](int32_t s) { return picture.width * s + frame.left + frame.right; };
    const auto outerHeight = [&](int32_t s) {
        return picture.height * s + frame.top + frame.bottom;
    };
    // The frame keeps its size while the picture scales. A 320 x 240 picture with 16 x 39 of frame
    // in 1280 x 680 goes from 4 (1296 wide) past 3 (759 high) to 2 (656 x 519). Scale 1 is kept
    // even if it does not fit.
    while (place.scale > 1 && (outerWidth(place.scale) > usable.right - usable.left ||
                               outerHeight(place.scale) > usable.bottom - usable.top))
        --place.scale;
    const int32_t width = outerWidth(place.scale);
    const int32_t height = outerHeight(place.scale);
    if (kWindowX >= usable.left && kWindowX + width <= usable.right && kWindowY >= usable.top &&
        kWindowY + height <= usable.bottom)
        return place;
    place.x = centre(width, usable.left, usable.right);
    place.y = centre(height, usable.top, usable.bottom);
    return place;
}

platform::Window createScaledWindow(platform::Size picture, int32_t& scale) {
    platform::Window window = openMainWindow(picture.width * scale, picture.height * scale);
    if (window == nullptr) return nullptr;
    const platform::ScreenRoom room = platform::screenRoom(window);
    const WindowPlace place = placeScaledWindow(picture, scale, room);
    // Compared before scale is overwritten below; afterwards a reduced scale would look unchanged
    // and the window could keep its larger client size.
    const bool moved = place.x != kWindowX || place.y != kWindowY || place.scale != scale;
    if (place.scale < scale) {
        const platform::Rect& usable = room.usable;
        std::fprintf(stderr,
                     "%s: a window at scale %d (%d x %d) is larger than the screen's usable "
                     "%d x %d: scale %d\n",
                     platform::programName(), static_cast<int>(scale),
                     static_cast<int>(picture.width * scale),
                     static_cast<int>(picture.height * scale),
                     static_cast<int>(usable.right - usable.left),
                     static_cast<int>(usable.bottom - usable.top), static_cast<int>(place.scale));
        scale = place.scale;
    }
    // This must come before showWindow: placeWindow ignores a visible window, and showWindow grows
    // the frame to the client size recorded here.
    if (moved)
        platform::placeWindow(window, place.x, place.y,
                              {picture.width * scale, picture.height * scale});
    platform::showWindow(window);
    return window;
}
