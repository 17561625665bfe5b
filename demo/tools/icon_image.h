#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demo/tools/art_file.h"

// The desktop icon, drawn from one picture of the text art the way the
// board shows it: value 0 transparent, as it is in a sprite, and values
// 1-3 the colours of one colour set. Every art pixel becomes a square block
// of whole pixels, so the icon stays as crisp as the sprite on the screen.
struct IconImage {
    int32_t size = 0;          // width and height
    std::vector<uint8_t> rgba; // row-major, top row first, 8 bits a channel
};

// The four colours colour set `set` gives pixel values 0-3, as the board's
// resistor network makes them (red in bits 0-7, green 8-15, blue 16-23).
std::array<uint32_t, 4> setColours(const PaletteImages& proms, size_t set);

// The number of the colour set called `name`, or nothing.
std::optional<size_t> findSet(const PaletteImages& proms, const std::string& name);

// The picture called `name`, or null.
const ArtPicture* findPicture(const std::vector<ArtPicture>& pictures, const std::string& name);

// Draws `picture` at size x size. Fails, saying why, unless the picture is
// square and `size` a whole multiple of its side.
bool drawIcon(const ArtPicture& picture, const std::array<uint32_t, 4>& colours, int32_t size,
              IconImage& icon, std::string& error);
