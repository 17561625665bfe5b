#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One picture of a text-art file: a "tile <code> <name>" block of 8 rows of
// 8 characters, or a "sprite <code> <name>" block of 16 rows of 16. Pixel
// characters: "." value 0, "+" value 1, "o" value 2, "#" value 3.
struct ArtPicture {
    bool sprite = false;
    int32_t code = 0;
    std::string name;
    std::vector<uint8_t> pixels; // row-major, top row first, one value 0-3 each
};

// Reads every picture of a text-art file. Blank lines and lines starting
// with "#" outside a picture are comments. On failure returns false and
// names the file and line in error.
bool readArtFile(const std::string& path, std::vector<ArtPicture>& pictures, std::string& error);

// The two colour PROMs of the board as a palette file defines them:
// "color <index> <name> <red> <green> <blue>" lines give the palette PROM,
// "set <number> <name> <four colour names>" lines the colour-lookup PROM.
struct PaletteImages {
    std::array<uint8_t, 32> paletteProm{};
    std::array<uint8_t, 256> colorProm{};
    std::array<std::string, 64> setNames{}; // empty where no set is defined
};

bool readPaletteFile(const std::string& path, PaletteImages& images, std::string& error);

// Reads the lines of a text file, leaving out comment lines (";" first).
bool readTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error);
