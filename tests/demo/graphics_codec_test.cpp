// The ROM encoders of the art tools must be the exact inverse of the board's
// decoders, or the game's pictures would come out scrambled.
#include "demo/tools/art_file.h"
#include "demo/tools/graphics_codec.h"
#include "machine/graphics.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> randomPixels(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(count);
    for (uint8_t& p : pixels)
        p = static_cast<uint8_t>(random() & 3);
    return pixels;
}

TEST(GraphicsCodec, PicturesComeBackThroughTheBoardDecoder) {
    struct Case {
        const char* what;
        size_t pixels;
        void (*encode)(const uint8_t*, uint8_t*);
        void (*decode)(const uint8_t*, uint8_t*);
    };
    for (const Case& c :
         {Case{"tiles", kTileCount * kTilePixels, encodeTiles, decodeTiles},
          Case{"sprites", kSpriteCount * kSpritePixels, encodeSprites, decodeSprites}}) {
        const std::vector<uint8_t> pixels = randomPixels(c.pixels, 1);
        std::vector<uint8_t> rom(kGraphicsRomSize);
        c.encode(pixels.data(), rom.data());
        std::vector<uint8_t> decoded(pixels.size());
        c.decode(rom.data(), decoded.data());
        EXPECT_EQ(decoded, pixels) << c.what;
    }
}

TEST(GraphicsCodec, RomBytesTakeTheBoardLayout) {
    // A single lit pixel per picture shows where each ROM byte goes.
    struct Case {
        bool sprite;
        size_t x, y;
        uint8_t value;
        size_t byte;
        uint8_t expected;
    };
    const Case cases[] = {
        {false, 7, 0, 3, 8, 0x88},  // top right of a tile: byte 8, top bits
        {false, 0, 0, 1, 15, 0x08}, // top left: byte 15
        {false, 7, 7, 2, 0, 0x10},  // bottom right: byte 0, bottom pixel, plane 1
        {true, 15, 15, 3, 0, 0x11}, // bottom right of a sprite: byte 0
        {true, 0, 0, 3, 47, 0x88},  // top left of a sprite: byte 47
    };
    for (const Case& c : cases) {
        const size_t side = c.sprite ? 16 : 8;
        std::vector<uint8_t> pixels((c.sprite ? kSpriteCount : kTileCount) * side * side, 0);
        pixels[c.y * side + c.x] = c.value;
        std::vector<uint8_t> rom(kGraphicsRomSize);
        (c.sprite ? encodeSprites : encodeTiles)(pixels.data(), rom.data());
        for (size_t i = 0; i < rom.size(); ++i) {
            EXPECT_EQ(rom[i], i == c.byte ? c.expected : 0)
                << (c.sprite ? "sprite" : "tile") << " pixel " << c.x << "," << c.y << " byte "
                << i;
        }
    }
}

TEST(GraphicsCodec, EveryPaletteByteComesBackFromItsColour) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
        const uint32_t rgb = decodeColor(static_cast<uint8_t>(byte));
        const auto encoded = encodeColor(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                         static_cast<uint8_t>(rgb >> 16));
        ASSERT_TRUE(encoded.has_value()) << byte;
        EXPECT_EQ(*encoded, byte);
    }
}

TEST(GraphicsCodec, ColoursTheBoardCannotShowAreRefused) {
    EXPECT_FALSE(encodeColor(128, 0, 0).has_value());
    EXPECT_FALSE(encodeColor(0, 0, 255).has_value()); // blue tops out at 222
    EXPECT_FALSE(encodeColor(0, 0, 33).has_value());  // blue has no 33 step
    EXPECT_EQ(encodeColor(255, 255, 222), 0xFF);
}

} // namespace
