#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demo/tools/art_file.h"

// The desktop icon: a square picture of the game's art enlarged by a whole
// factor, every picture pixel a square block of icon pixels, so the icon
// stays as crisp as the art on the board's screen.
struct IconImage {
    int32_t size = 0;          // width and height
    std::vector<uint8_t> rgba; // row-major, top row first, 8 bits a channel
};

// Enlarges a square picture (row-major, each pixel 0xRRGGBBAA) to size x
// size. Fails, saying why, unless the picture is square and `size` a whole
// multiple of its side.
bool enlargeIcon(const std::vector<uint32_t>& pixels, int32_t size, IconImage& icon,
                 std::string& error);

// A tile or sprite of the text art as the board shows it in one colour set,
// each pixel 0xRRGGBBAA: value 0 transparent, as it is in a sprite, values
// 1-3 opaque in the set's colours.
std::vector<uint32_t> artPixels(const ArtPicture& picture, const std::array<uint32_t, 4>& colours);

// The four colours colour set `set` gives pixel values 0-3, as the board's
// resistor network makes them (red in bits 0-7, green 8-15, blue 16-23).
std::array<uint32_t, 4> setColours(const PaletteImages& proms, size_t set);

// The number of the colour set called `name`, or nothing.
std::optional<size_t> findSet(const PaletteImages& proms, const std::string& name);

// The picture called `name`, or null.
const ArtPicture* findPicture(const std::vector<ArtPicture>& pictures, const std::string& name);
