/*
 * Fits a picture into the client area at a whole scale and maps client points back to picture
 * pixels by undoing the offset and then the scale.
 */
#include "engine/viewport.h"

#include <algorithm>

namespace {

// Rounds towards minus infinity, so the column left of the picture is -1.
int32_t floorDivide(int32_t value, int32_t divisor) {
    // Division truncates towards zero: -1 / 2 gives 0, and 0 * 2 > -1 corrects it to -1.
    const int32_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

} // namespace

Viewport fitViewport(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                     int32_t frameHeight) {
    Viewport v;
    if (frameWidth <= 0 || frameHeight <= 0) return v;
    // At least 1, so toFramePoint never divides by zero for a fitted viewport.
    v.scale = std::max(1, std::min(clientWidth / frameWidth, clientHeight / frameHeight));
    v.width = frameWidth * v.scale;
    v.height = frameHeight * v.scale;
    v.left = std::max(0, (clientWidth - v.width) / 2);
    v.top = std::max(0, (clientHeight - v.height) / 2);
    return v;
}

FramePoint toFramePoint(const Viewport& viewport, int32_t clientX, int32_t clientY) {
    return {floorDivide(clientX - viewport.left, viewport.scale),
            floorDivide(clientY - viewport.top, viewport.scale)};
}
