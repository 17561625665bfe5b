#pragma once

#include <array>
#include <cstdint>
#include <map>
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
// The names are kept, so that the game and the maze can name their sets.
struct PaletteImages {
    std::array<uint8_t, 32> paletteProm{};
    std::array<uint8_t, 256> colorProm{};
    std::array<uint32_t, 16> rgb{};         // 0xRRGGBB of every palette index
    std::map<std::string, uint8_t> colours; // palette index by colour name
    std::map<std::string, uint8_t> sets;    // colour set number by set name
};

bool readPaletteFile(const std::string& path, PaletteImages& images, std::string& error);

// A sprite shown among the tiles: "portrait <first tile> <sprite> <name>"
// lines name the sprite whose four 8x8 quarters become the tiles first to
// first + 3 (top left, top right, bottom left, bottom right), so that the
// title screen can show the cast in the tile layer, beside their names.
// The name is one word.
struct ArtPortrait {
    int32_t firstTile = 0;
    int32_t sprite = 0;
    std::string name;
};

bool readPortraitFile(const std::string& path, std::vector<ArtPortrait>& portraits,
                      std::string& error);

// A picture in the palette's own colours, larger than the board's sprites:
// "key <character> <colour name>" lines (the name "clear" for a transparent
// pixel), then "emblem <size>" and size rows of size key characters.
struct ArtEmblem {
    int32_t size = 0;
    std::vector<uint32_t> pixels; // row-major; 0xRRGGBBAA, alpha 0 where clear
};

bool readEmblemFile(const std::string& path, const PaletteImages& palette, ArtEmblem& emblem,
                    std::string& error);

// Reads the lines of a text file, leaving out comment lines (";" first).
bool readTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error);
