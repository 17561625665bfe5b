#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture of the screen reduced to RGB565, the depth the emulator draws
// in, so pictures from PNG files, window screenshots and the board's own
// palette compare exactly.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels; // row-major, top row first

    uint16_t at(int32_t x, int32_t y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

inline uint16_t rgb565(uint32_t red, uint32_t green, uint32_t blue) {
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Reads an 8-bit RGB or RGBA PNG file; false when it cannot be read.
bool readPng(const std::string& path, Picture& picture);

// The board's picture: 224 x 288 colour indices shown through its palette
// (red in bits 0-7, green 8-15, blue 16-23).
Picture pictureFromIndices(const uint8_t* indices, const uint32_t* palette);

// Pixels of one colour inside the rectangle [x0, x1) x [y0, y1).
struct ColourSpot {
    int32_t count = 0;
    double x = 0; // centre of those pixels
    double y = 0;
};
ColourSpot findColour(const Picture& picture, uint16_t colour, int32_t x0, int32_t y0, int32_t x1,
                      int32_t y1);

// True when the rows [y0, y1) of the two pictures are equal over the game's
// 224 columns; `flippedB` compares them with b turned by 180 degrees within
// the 224 x 288 game picture.
bool sameRows(const Picture& a, const Picture& b, int32_t y0, int32_t y1, bool flippedB = false);
