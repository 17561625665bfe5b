#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The desktop icon: the game's emblem (demo/art/emblem.txt) enlarged by a
// whole factor, every emblem pixel a square block of icon pixels, so the
// icon stays as crisp as the drawing.
struct IconImage {
    int32_t size = 0;          // width and height
    std::vector<uint8_t> rgba; // row-major, top row first, 8 bits a channel
};

// Enlarges a square picture (row-major, each pixel 0xRRGGBBAA) to size x
// size. Fails, saying why, unless the picture is square and `size` a whole
// multiple of its side.
bool enlargeIcon(const std::vector<uint32_t>& pixels, int32_t size, IconImage& icon,
                 std::string& error);
