#include "demo/tools/graphics_codec.h"

#include <array>

namespace {

// One ROM byte holds a column of four pixels: for the pixel j rows below the
// top of the group, its low bit sits at bit 3 - j and its high bit at 7 - j.
// A group of eight bytes covers 8 columns from right to left.
void encodeStrip(const uint8_t* image, size_t width, size_t x0, size_t y0, uint8_t* group) {
    for (size_t k = 0; k < 8; ++k) {
        const size_t column = x0 + 7 - k;
        uint8_t byte = 0;
        for (size_t j = 0; j < 4; ++j) {
            const uint8_t value = image[(y0 + j) * width + column] & 3;
            byte =
                static_cast<uint8_t>(byte | ((value & 1) << (3 - j)) | ((value >> 1) << (7 - j)));
        }
        group[k] = byte;
    }
}

struct StripPlace {
    uint8_t x0;
    uint8_t y0;
};

// Where each group of eight bytes of a tile or sprite lands in its picture.
constexpr std::array<StripPlace, 2> kTileStrips{{{0, 4}, {0, 0}}};
constexpr std::array<StripPlace, 8> kSpriteStrips{
    {{8, 12}, {8, 0}, {8, 4}, {8, 8}, {0, 12}, {0, 0}, {0, 4}, {0, 8}}};

template <size_t N>
void encodeAll(const uint8_t* pixels, uint8_t* rom, size_t count, size_t side,
               const std::array<StripPlace, N>& strips) {
    for (size_t n = 0; n < count; ++n) {
        const uint8_t* image = pixels + n * side * side;
        for (size_t g = 0; g < N; ++g) {
            encodeStrip(image, side, strips[g].x0, strips[g].y0, rom + (n * N + g) * 8);
        }
    }
}

// The resistor weights of the colour outputs: three bits for red and green,
// two for blue (which lacks the weakest resistor).
constexpr std::array<uint8_t, 3> kWeights{33, 71, 151};

std::optional<uint8_t> encodeLevel(uint8_t level, size_t firstWeight) {
    for (uint8_t bits = 0; bits < 8; ++bits) {
        uint32_t sum = 0;
        bool usable = true;
        for (size_t b = 0; b < 3; ++b) {
            if ((bits >> b) & 1) {
                if (b < firstWeight) usable = false;
                sum += kWeights[b];
            }
        }
        if (usable && sum == level) return static_cast<uint8_t>(bits >> firstWeight);
    }
    return std::nullopt;
}

} // namespace

void encodeTiles(const uint8_t* pixels, uint8_t* rom) {
    encodeAll(pixels, rom, kTileCount, 8, kTileStrips);
}

void encodeSprites(const uint8_t* pixels, uint8_t* rom) {
    encodeAll(pixels, rom, kSpriteCount, 16, kSpriteStrips);
}

std::optional<uint8_t> encodeColor(uint8_t red, uint8_t green, uint8_t blue) {
    const auto r = encodeLevel(red, 0);
    const auto g = encodeLevel(green, 0);
    const auto b = encodeLevel(blue, 1);
    if (!r || !g || !b) return std::nullopt;
    return static_cast<uint8_t>(*r | (*g << 3) | (*b << 6));
}

void cutSpriteIntoTiles(const uint8_t* sprite, uint8_t* tiles) {
    for (size_t quarter = 0; quarter < 4; ++quarter) {
        const size_t x0 = (quarter & 1) * 8;
        const size_t y0 = (quarter >> 1) * 8;
        for (size_t y = 0; y < 8; ++y) {
            for (size_t x = 0; x < 8; ++x)
                tiles[quarter * kTilePixels + y * 8 + x] = sprite[(y0 + y) * 16 + x0 + x];
        }
    }
}
