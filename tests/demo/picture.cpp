/*
 * Brings PNG files and palette-indexed frames to the same 16-bit pixel form, so that pictures from
 * either source can be compared by plain equality or searched for an exact colour. Row and column
 * ranges leave out their end value.
 */
#include "picture.h"

#include <cstdio>
#include <memory>
#include <png.h>

// The picture is written only after the whole file has decoded, so a failed read leaves it as it
// was.
bool readPng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int32_t>(image.width);
    picture.height = static_cast<int32_t>(image.height);
    picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = rgb565(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    }
    return true;
}

// Reads 224 * 288 = 64512 indices, and the palette must reach the largest of them.
Picture pictureFromIndices(const uint8_t* indices, const uint32_t* palette) {
    Picture picture;
    picture.width = 224;
    picture.height = 288;
    picture.pixels.resize(224 * 288);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t colour = palette[indices[i]];
        // Red is in the low byte: 0x4768DE gives red 222, green 104, blue 71.
        picture.pixels[i] = rgb565(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    }
    return picture;
}

ColourSpot findColour(const Picture& picture, uint16_t colour, int32_t x0, int32_t y0, int32_t x1,
                      int32_t y1) {
    ColourSpot spot;
    double sumX = 0;
    double sumY = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            if (picture.at(x, y) != colour) continue;
            ++spot.count;
            sumX += x;
            sumY += y;
        }
    }
    // With no match the position keeps its initial value, so callers should look at count first.
    if (spot.count > 0) {
        spot.x = sumX / spot.count;
        spot.y = sumY / spot.count;
    }
    return spot;
}

bool sameRows(const Picture& a, const Picture& b, int32_t y0, int32_t y1, bool flippedB) {
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = 0; x < 224; ++x) {
            // A half turn pairs (0,0) with (223,287), so rows 0 to 167 of a are checked against
            // rows 287 down to 120 of b.
            const uint16_t other = flippedB ? b.at(223 - x, 287 - y) : b.at(x, y);
            if (a.at(x, y) != other) return false;
        }
    }
    return true;
}
