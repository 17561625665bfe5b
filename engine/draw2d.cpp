/*
 * Keeps a surface's size, allocates a byte plane to match, and fills the borrowed pixels with one
 * colour.
 */
#include "engine/draw2d.h"

#include <algorithm>

void Draw2D::setSize(int32_t newWidth, int32_t newHeight) {
    width = newWidth;
    height = newHeight;
    // A width or height of 0 or less leaves no plane.
    plane.reset();
    if (width > 0 && height > 0)
        plane = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height);
}

void Draw2D::clear(uint8_t red, uint8_t green, uint8_t blue) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    std::fill_n(pixels, static_cast<size_t>(width) * height, Color(red, green, blue));
}
