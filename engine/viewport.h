#pragma once

#include <cstdint>

// Where the FrameBuffer lands in the client area: a whole scale and the
// client point of the picture's top-left corner. The designed window is
// scale 1 at (0, 0).
struct Viewport {
    int32_t scale = 1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0; // of the picture on the screen: frame width x scale
    int32_t height = 0;

    constexpr bool operator==(const Viewport&) const = default;
};

// The largest whole scale at which a frameWidth x frameHeight picture fits
// the client area, centred. A client area smaller than the picture itself
// shows it at scale 1 from its top-left corner, as the designed window does.
Viewport fitViewport(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                     int32_t frameHeight);

// The FrameBuffer pixel under a client point. A point on the border maps
// outside the FrameBuffer (negative, or at least its size), as a point
// beyond the picture does in the designed window.
struct FramePoint {
    int32_t x = 0;
    int32_t y = 0;
};
FramePoint toFramePoint(const Viewport& viewport, int32_t clientX, int32_t clientY);
