#include "machine/graphics.h"

#include <array>

namespace {

struct Block {
    int32_t x0;
    int32_t y0;
};

// Where each 8-byte group of a tile lands: the first group holds the lower
// half, the second the upper.
constexpr std::array<Block, 2> kTileGroups{{{0, 4}, {0, 0}}};

// Sprites are drawn as two 8-column halves, right half first; within each
// half the first group is the bottom strip and the others run from the top.
constexpr std::array<Block, 8> kSpriteGroups{{
    {8, 12},
    {8, 0},
    {8, 4},
    {8, 8},
    {0, 12},
    {0, 0},
    {0, 4},
    {0, 8},
}};

constexpr int32_t kGroupBytes = 8;

void decodeGroups(const uint8_t* rom, uint8_t* pixels, const Block* groups, int32_t groupCount,
                  int32_t width) {
    for (int32_t g = 0; g < groupCount; ++g)
        decodeStrip(rom + g * kGroupBytes, pixels, groups[g].x0, groups[g].y0, width);
}

} // namespace

void decodeStrip(const uint8_t* group, uint8_t* pixels, int32_t x0, int32_t y0, int32_t width) {
    for (int32_t k = 0; k < kGroupBytes; ++k) {
        const uint8_t byte = group[k];
        const int32_t column = x0 + 7 - k;
        for (int32_t j = 0; j < 4; ++j) {
            const int32_t plane0 = (byte >> (3 - j)) & 1;
            const int32_t plane1 = (byte >> (7 - j)) & 1;
            pixels[(y0 + j) * width + column] = static_cast<uint8_t>(plane1 << 1 | plane0);
        }
    }
}

void decodeTiles(const uint8_t* rom, uint8_t* pixels) {
    for (int32_t t = 0; t < 256; ++t)
        decodeGroups(rom + t * 16, pixels + t * 64, kTileGroups.data(), kTileGroups.size(), 8);
}

void decodeSprites(const uint8_t* rom, uint8_t* pixels) {
    for (int32_t s = 0; s < 64; ++s)
        decodeGroups(rom + s * 64, pixels + s * 256, kSpriteGroups.data(), kSpriteGroups.size(),
                     16);
}

uint32_t decodeColor(uint8_t value) {
    // Resistor weights of the colour DAC; blue has only the two larger ones.
    const auto bit = [value](int32_t n) { return static_cast<uint32_t>((value >> n) & 1); };
    const uint32_t red = 33 * bit(0) + 71 * bit(1) + 151 * bit(2);
    const uint32_t green = 33 * bit(3) + 71 * bit(4) + 151 * bit(5);
    const uint32_t blue = 71 * bit(6) + 151 * bit(7);
    return red | green << 8 | blue << 16;
}

void buildPalette(const uint8_t* paletteProm, const uint8_t* colorProm, uint32_t* palette) {
    std::array<uint32_t, 32> decoded_palette{};
    for (int32_t i = 0; i < 32; ++i)
        decoded_palette[i] = decodeColor(paletteProm[i]);
    for (int32_t i = 0; i < 256; ++i)
        palette[i] = decoded_palette[colorProm[i] & 0x0F];
}
