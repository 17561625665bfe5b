/*
 * Scales a picture up by repeating its pixels; both sizes are checked before the icon is touched,
 * so failure leaves it unchanged.
 */
#include "demo/tools/icon_image.h"

bool enlargeIcon(const std::vector<uint32_t>& pixels, int32_t size, IconImage& icon,
                 std::string& error) {
    size_t side = 0;
    // Whole-number square root: 200 pixels stop at side 14, whose square 196 shows the mismatch.
    while ((side + 1) * (side + 1) <= pixels.size())
        ++side;
    if (side == 0 || side * side != pixels.size()) {
        error = "a picture of " + std::to_string(pixels.size()) + " pixels is not square";
        return false;
    }
    // Zero must be refused here, since it would pass the remainder test.
    if (size <= 0 || static_cast<size_t>(size) % side != 0) {
        error = "an icon of " + std::to_string(size) + " pixels is no whole multiple of the " +
                std::to_string(side) + "-pixel picture";
        return false;
    }
    const size_t width = static_cast<size_t>(size);
    const size_t scale = width / side;
    icon.size = size;
    icon.rgba.resize(width * width * 4);
    for (size_t y = 0; y < width; ++y) {
        for (size_t x = 0; x < width; ++x) {
            // At scale 4, x 0 to 3 read source column 0, x 4 column 1.
            const uint32_t pixel = pixels[(y / scale) * side + x / scale];
            uint8_t* out = &icon.rgba[(y * width + x) * 4];
            out[0] = static_cast<uint8_t>(pixel >> 24);
            out[1] = static_cast<uint8_t>(pixel >> 16);
            out[2] = static_cast<uint8_t>(pixel >> 8);
            out[3] = static_cast<uint8_t>(pixel);
        }
    }
    return true;
}
