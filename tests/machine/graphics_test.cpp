/*
 * Checks how graphics ROM bytes become pixel values and how PROM bytes become colours, working
 * from the smallest unit upwards. An eight-byte strip is decoded first, then whole tiles and
 * sprites, then single colour bytes. The last two tests load the same kind of data through a
 * PacmanMachine and compare its tables with what the free decode functions return, so they depend
 * on the earlier tests to pin those functions down.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "machine/graphics.h"
#include "machine/pacman_machine.h"

namespace {

TEST(Graphics, ByteHoldsFourStackedPixels) {
    struct Case {
        uint8_t byte;
        std::array<uint8_t, 4> topToBottom;
    };
    // The low nibble adds 1 and the high nibble adds 2 to a pixel, with the top row in the highest
    // bit of each nibble. For 0x84, bit 7 gives the top pixel 2 and bit 2 gives the second pixel
    // 1.
    const Case cases[] = {
        {0x0F, {1, 1, 1, 1}}, {0xF0, {2, 2, 2, 2}}, {0x11, {0, 0, 0, 3}},
        {0x88, {3, 0, 0, 0}}, {0x84, {2, 1, 0, 0}}, {0x00, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 8> group{};
        group[7] = c.byte; // the last byte of a group fills the leftmost column
        std::array<uint8_t, 8 * 4> pixels{};
        decodeStrip(group.data(), pixels.data(), 0, 0, 8);
        for (int32_t j = 0; j < 4; ++j)
            EXPECT_EQ(pixels[j * 8 + 0], c.topToBottom[j])
                << std::hex << "byte 0x" << +c.byte << " row " << j;
    }
}

TEST(Graphics, StripFillsItsBlockRightToLeft) {
    // A 12 x 6 image with the block at (3, 1): byte k goes to column 10 - k.
    std::vector<uint8_t> pixels(12 * 6, 0xEE);
    // Each byte has a single bit set, so a swapped column, row or bit plane shows up as a wrong
    // pixel.
    const std::array<uint8_t, 8> group{0x08, 0x80, 0x04, 0x40, 0x02, 0x20, 0x01, 0x10};
    decodeStrip(group.data(), pixels.data(), 3, 1, 12);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            const bool inside = x >= 3 && x < 11 && y >= 1 && y < 5;
            const uint8_t got = pixels[y * 12 + x];
            if (!inside) {
                // The 0xEE fill is no valid pixel value, so any write outside the 8 x 4 block is
                // caught here.
                EXPECT_EQ(got, 0xEE) << x << "," << y;
                continue;
            }
            const int32_t k = 10 - x;
            // Byte k sets one pixel at row (k / 2): value 1 for even k, 2 for odd.
            const uint8_t expected = (y - 1) == k / 2 ? static_cast<uint8_t>(k % 2 ? 2 : 1) : 0;
            EXPECT_EQ(got, expected) << x << "," << y;
        }
    }
}

// Decodes a ROM with 0xFF (four pixels of value 3) at one byte and returns
// the positions of the 3s in the image of that tile or sprite.
struct Placement {
    int32_t romByte;
    int32_t item;
    int32_t column;
    int32_t firstRow;
};

void expectColumnOfThrees(void (*decode)(const uint8_t*, uint8_t*), const Placement& p,
                          int32_t width, int32_t itemPixels) {
    // Both layouts fill the same buffer: 256 tiles of 64 pixels or 64 sprites of 256 pixels.
    constexpr size_t PixelCount = 16384;
    std::vector<uint8_t> rom(4096, 0);
    std::vector<uint8_t> pixels(PixelCount, 0xEE);
    rom[p.romByte] = 0xFF;
    decode(rom.data(), pixels.data());
    for (size_t i = 0; i < PixelCount; ++i) {
        // The decoded images are stored one after another, each row by row, so the index splits
        // into item, row and column by division and remainder.
        const int32_t item = static_cast<int32_t>(i) / itemPixels;
        const int32_t x = static_cast<int32_t>(i) % itemPixels % width;
        const int32_t y = static_cast<int32_t>(i) % itemPixels / width;
        const bool lit = item == p.item && x == p.column && y >= p.firstRow && y < p.firstRow + 4;
        ASSERT_EQ(pixels[i], lit ? 3 : 0)
            << "ROM byte " << p.romByte << " item " << item << " at " << x << "," << y;
    }
}

TEST(Graphics, TileBytesLandInTheirColumns) {
    // A tile takes 16 bytes: 0 to 7 fill the lower half and 8 to 15 the upper half, each from
    // right to left. Byte 24 is therefore byte 8 of tile 1, in column 7 from row 0.
    const Placement cases[] = {
        {8, 0, 7, 0}, {15, 0, 0, 0},     {0, 0, 7, 4},
        {7, 0, 0, 4}, {16 + 8, 1, 7, 0}, {4095, 255, 0, 0},
    };
    for (const Placement& p : cases)
        expectColumnOfThrees(decodeTiles, p, 8, 64);
}

TEST(Graphics, SpriteBytesLandInTheirColumns) {
    // A sprite takes 64 bytes in eight strips: the first 32 bytes fill the right half and the rest
    // the left. Within a half the strips start at rows 12, 0, 4 and 8. Byte 104 is byte 40 of
    // sprite 1, hence column 7, row 0.
    const Placement cases[] = {
        {0, 0, 15, 12}, {8, 0, 15, 0},      {16, 0, 15, 4},   {24, 0, 15, 8},
        {31, 0, 8, 8},  {32, 0, 7, 12},     {47, 0, 0, 0},    {48, 0, 7, 4},
        {63, 0, 0, 8},  {64 + 40, 1, 7, 0}, {4095, 63, 0, 8},
    };
    for (const Placement& p : cases)
        expectColumnOfThrees(decodeSprites, p, 16, 256);
}

TEST(Graphics, ColorDecodesTheResistorWeights) {
    struct Case {
        uint8_t byte;
        uint32_t rgb;
    };
    // Bits 0 to 2 weigh 0x21, 0x47 and 0x97 in the low byte, bits 3 to 5 the same in the middle
    // byte, and bits 6 and 7 weigh 0x47 and 0x97 in the high byte. For 0x2D both lower channels
    // get 0x21 + 0x97 = 0xB8.
    const Case cases[] = {
        {0x00, 0x000000}, {0x07, 0x0000FF}, {0x38, 0x00FF00}, {0xC0, 0xDE0000},
        {0x01, 0x000021}, {0x02, 0x000047}, {0x04, 0x000097}, {0x12, 0x004747},
        {0x40, 0x470000}, {0x80, 0x970000}, {0xFF, 0xDEFFFF}, {0x2D, 0x00B8B8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeColor(c.byte), c.rgb) << std::hex << "byte 0x" << +c.byte;
}

TEST(Graphics, PaletteTakesTheLowNibbleOfEachColorByte) {
    std::array<uint8_t, 32> paletteProm{};
    for (int32_t i = 0; i < 32; ++i)
        paletteProm[i] = static_cast<uint8_t>(i * 7 + 1);
    std::array<uint8_t, 256> colorProm{};
    for (int32_t i = 0; i < 256; ++i)
        colorProm[i] = static_cast<uint8_t>(255 - i);
    colorProm[4] = 0x1F; // the upper nibble is not wired
    colorProm[5] = 0x0F;

    auto board = std::make_unique<PacmanMachine>();
    board->loadColorPROM(paletteProm.data(), colorProm.data());
    EXPECT_EQ(board->paletteProm, paletteProm);
    EXPECT_EQ(board->colorProm, colorProm);
    const uint32_t* palette = board->getPalette();
    EXPECT_EQ(palette[4], decodeColor(paletteProm[15]));
    EXPECT_EQ(palette[4], palette[5]);
    for (int32_t i = 0; i < 256; ++i) {
        EXPECT_EQ(palette[i], decodeColor(paletteProm[colorProm[i] & 0x0F])) << i;
        EXPECT_EQ(palette[i] >> 24, 0u);
    }
}

TEST(Graphics, LoadGraphicsKeepsTheRawImagesAndDecodesThem) {
    std::vector<uint8_t> tiles(4096), sprites(4096);
    for (size_t i = 0; i < 4096; ++i) {
        // Different multipliers keep the two images distinct, so swapping them inside the loader
        // would fail the comparisons.
        tiles[i] = static_cast<uint8_t>(i * 31 + 7);
        sprites[i] = static_cast<uint8_t>(i * 17 + 3);
    }
    auto board = std::make_unique<PacmanMachine>();
    board->loadGraphicsROM(tiles.data(), sprites.data());
    EXPECT_TRUE(std::equal(tiles.begin(), tiles.end(), board->tileRom.begin()));
    EXPECT_TRUE(std::equal(sprites.begin(), sprites.end(), board->spriteRom.begin()));
    std::vector<uint8_t> tilePixels(16384), spritePixels(16384);
    decodeTiles(tiles.data(), tilePixels.data());
    decodeSprites(sprites.data(), spritePixels.data());
    EXPECT_TRUE(std::equal(tilePixels.begin(), tilePixels.end(), board->tilePixels.begin()));
    EXPECT_TRUE(std::equal(spritePixels.begin(), spritePixels.end(), board->spritePixels.begin()));
    for (uint8_t p : board->tilePixels)
        ASSERT_LE(p, 3);
}

} // namespace
