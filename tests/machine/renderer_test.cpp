/*
 * Draws pictures from hand-placed tiles and sprites and checks the result pixel by pixel. The
 * fixture writes already decoded pixels into the board, so no graphics ROM has to be loaded; a
 * test then sets screen cells, sprite slots or mapped addresses, calls render() and reads the
 * buffer through at() or marks(). The buffer holds the picture of the last render(), so every
 * change to the board must come before that call. A pixel's value is colour set * 4 + source
 * value, so an expected number tells both which set and which source pixel was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "machine/pacman_machine.h"

namespace {

constexpr int32_t kWidth = 224;
constexpr int32_t kHeight = 288;
// 28 by 36 cells of 8 by 8 pixels, one byte per pixel: 224 * 288 = 64512.
constexpr size_t kPixels = kWidth * kHeight;
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

// Hand-made graphics: tile 0 blank, tile 1 an asymmetric ramp; sprite 1 a
// single pixel in its top-left corner, sprite 2 a left edge of 1s and a right
// edge of 2s, sprite 3 solid.
uint8_t rampPixel(int32_t px, int32_t py) {
    // Row 0 reads 0 1 2 3 0 1 2 3 and row 1 reads 2 3 0 1 2 3 0 1. A turn by 180 degrees swaps 0
    // with 1 and 2 with 3, so a tile drawn the wrong way round differs at every pixel.
    return static_cast<uint8_t>((px + 2 * py) & 3);
}

constexpr int32_t kCornerSprite = 1;
constexpr int32_t kEdgeSprite = 2;
constexpr int32_t kSolidSprite = 3;

class Renderer : public ::testing::Test {
  protected:
    Renderer() : board(std::make_unique<PacmanMachine>()), buffer(kPixels + kGuard, kGuardByte) {
        // A decoded tile takes 64 bytes, row by row, so tile 1 starts at index 64.
        for (int32_t py = 0; py < 8; ++py)
            for (int32_t px = 0; px < 8; ++px)
                board->tilePixels[64 + py * 8 + px] = rampPixel(px, py);
        // A decoded sprite takes 256 bytes, 16 rows of 16. Source value 0 is transparent, so this
        // sprite leaves a single mark.
        board->spritePixels[kCornerSprite * 256] = 3;
        for (int32_t r = 0; r < 16; ++r) {
            board->spritePixels[kEdgeSprite * 256 + r * 16] = 1;
            board->spritePixels[kEdgeSprite * 256 + r * 16 + 15] = 2;
        }
        std::fill_n(&board->spritePixels[kSolidSprite * 256], 256, 3);
    }

    void render() {
        // Refilled before each draw, so a pixel the renderer skips shows up as 0xEE instead of
        // keeping the value of an earlier picture.
        std::fill(buffer.begin(), buffer.begin() + kPixels, uint8_t{0xEE});
        board->renderScreen(buffer.data());
        // A failed ASSERT returns from render() only; the calling test still goes on to its own
        // checks.
        for (size_t i = kPixels; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], kGuardByte);
    }
    uint8_t at(int32_t x, int32_t y) const { return buffer[y * kWidth + x]; }
    // The pixels that differ from the blank tile layer, as (x, y, value).
    std::vector<std::array<int32_t, 3>> marks() const {
        // The scan runs row by row, so the marks are ordered by y and then x. Tests that compare
        // whole lists depend on that order.
        std::vector<std::array<int32_t, 3>> found;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (at(x, y) != 0) found.push_back({x, y, at(x, y)});
        return found;
    }
    void placeSprite(int32_t n, int32_t code, int32_t flip, int32_t x, int32_t y, int32_t color) {
        // The fields run flip, x, y, code, colour, unlike the parameters. The position is stored
        // as given, without the conversion that writes to the coordinate registers go through.
        board->sprites[n] = {flip, x, y, code, color};
    }

    std::unique_ptr<PacmanMachine> board;
    std::vector<uint8_t> buffer;
};

TEST_F(Renderer, TileLayerCoversTheWholePicture) {
    render();
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + kPixels, 0xEE), 0);
    EXPECT_TRUE(marks().empty());
}

TEST_F(Renderer, TilesUprightAndTurnedWithTheFlipLatch) {
    // A cell's index is row * 28 + column: 0 is the top left and 1007 = 35 * 28 + 27 the bottom
    // right.
    board->screenVideo[0] = 1;
    board->screenColor[0] = 0xC1; // colour set 1: values 0-3 become 4-7
    board->screenVideo[1007] = 1;
    board->screenColor[1007] = 0x02;
    board->screenVideo[29] = 1; // row 1, column 1
    board->screenColor[29] = 0x3F;
    struct Expect {
        int32_t x0;
        int32_t y0;
        uint8_t base;
    };
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flip screen" : "upright");
        board->writeByte(0x5003, flipped ? 1 : 0);
        render();
        // The base is the low six bits of the colour byte times 4, so 0x3F gives 252. When turned,
        // a tile's corner moves to (216 - x, 280 - y): the tile at (8, 8) lands at (208, 272).
        const Expect expected[] = {
            {flipped ? 216 : 0, flipped ? 280 : 0, 4},
            {flipped ? 0 : 216, flipped ? 0 : 280, 8},
            {flipped ? 208 : 8, flipped ? 272 : 8, 252},
        };
        for (const Expect& e : expected) {
            for (int32_t py = 0; py < 8; ++py) {
                for (int32_t px = 0; px < 8; ++px) {
                    // Turned by 180 degrees: source pixel (px, py) lands at (7 - px, 7 - py).
                    const int32_t x = e.x0 + (flipped ? 7 - px : px);
                    const int32_t y = e.y0 + (flipped ? 7 - py : py);
                    ASSERT_EQ(at(x, y), rampPixel(px, py) + e.base) << px << "," << py;
                }
            }
        }
        // Nothing else: every base is non-zero, so all 64 pixels of each tile show.
        EXPECT_EQ(marks().size(), 3u * 64u);
    }
}

TEST_F(Renderer, SpritesDoNotTurnWithTheScreen) {
    placeSprite(0, kCornerSprite, 0, 100, 100, 0x01);
    board->writeByte(0x5003, 1);
    render();
    // The corner pixel has value 3 in set 1, hence 1 * 4 + 3 = 7, at the same place as on an
    // upright screen.
    const auto found = marks();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::array<int32_t, 3>{100, 100, 7}));
}

TEST_F(Renderer, SpriteFlipsMoveTheCornerPixel) {
    struct Case {
        int32_t flip;
        int32_t x;
        int32_t y;
    };
    // Bit 0 of flip reverses the rows, moving the corner from y 60 to 75; bit 1 mirrors the
    // columns, moving it from x 50 to 65.
    const Case cases[] = {{0, 50, 60}, {1, 50, 75}, {2, 65, 60}, {3, 65, 75}};
    for (const Case& c : cases) {
        placeSprite(4, kCornerSprite, c.flip, 50, 60, 0x02);
        render();
        const auto found = marks();
        ASSERT_EQ(found.size(), 1u) << "flip " << c.flip; // value 0 is transparent
        EXPECT_EQ(found[0], (std::array<int32_t, 3>{c.x, c.y, 8 + 3})) << "flip " << c.flip;
    }
}

TEST_F(Renderer, SpriteClippingAtTheEdges) {
    // The edge sprite: source column 0 holds 1s, column 15 holds 2s. With
    // colour set 0 (colour byte 0x40) the values show unchanged.
    struct Case {
        const char* name;
        int32_t x;
        int32_t y;
        int32_t flip;
        std::vector<std::array<int32_t, 2>> columns; // screen column, value
        int32_t firstRow;
    };
    // Horizontally a sprite is cut column by column: at 209 its last column would be 209 + 15 =
    // 224, one past the picture. Vertically it is all or nothing: at y 15 the whole sprite is
    // hidden, although most of its rows lie below the limit. The INT32 extremes check that the
    // limits hold where x + 15 would overflow.
    const Case cases[] = {
        {"fully visible at 208", 208, 100, 0, {{208, 1}, {223, 2}}, 100},
        {"209 loses its last column", 209, 100, 0, {{209, 1}}, 100},
        {"mirrored at 209 loses its first column", 209, 100, 2, {{209, 2}}, 100},
        {"-15 keeps source column 15", -15, 100, 0, {{0, 2}}, 100},
        {"-15 row-flipped keeps source column 15", -15, 100, 1, {{0, 2}}, 100},
        {"-15 mirrored shows source column 0", -15, 100, 2, {{0, 1}}, 100},
        {"-16 is gone", -16, 100, 0, {}, 0},
        {"224 is gone", 224, 100, 0, {}, 0},
        {"top limit 16", 0, 16, 0, {{0, 1}, {15, 2}}, 16},
        {"bottom limit 255", 0, 255, 0, {{0, 1}, {15, 2}}, 255},
        {"15 is hidden", 0, 15, 0, {}, 0},
        {"256 is hidden", 0, 256, 0, {}, 0},
        {"far left", INT32_MIN, 100, 0, {}, 0},
        {"far right", INT32_MAX, 100, 0, {}, 0},
        {"far up", 0, INT32_MIN, 0, {}, 0},
        {"far down", 0, INT32_MAX, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeSprite(6, kEdgeSprite, c.flip, c.x, c.y, 0x40);
        render();
        std::vector<std::array<int32_t, 3>> expected;
        for (int32_t r = 0; r < 16 && !c.columns.empty(); ++r)
            for (const auto& column : c.columns)
                expected.push_back({column[0], c.firstRow + r, column[1]});
        // Puts the expected pixels in the order marks() returns them.
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0];
        });
        EXPECT_EQ(marks(), expected);
    }
}

TEST_F(Renderer, ColorZeroHidesAndOnlySixBitsSelectTheSet) {
    placeSprite(0, kSolidSprite, 0, 20, 40, 0x00);
    render();
    EXPECT_TRUE(marks().empty());
    // The whole byte decides whether the sprite is hidden, but the set is 0xC5 & 0x3F = 5, so the
    // solid sprite shows as 23.
    placeSprite(0, kSolidSprite, 0, 20, 40, 0xC5); // set 5
    render();
    EXPECT_EQ(marks().size(), 256u);
    EXPECT_EQ(at(20, 40), 5 * 4 + 3);
    EXPECT_EQ(at(35, 55), 5 * 4 + 3);
}

TEST_F(Renderer, TransparentPixelsShowTheTileBelow) {
    board->screenVideo[5 * 28 + 3] = 1; // tile at (24, 40)
    board->screenColor[5 * 28 + 3] = 0x01;
    placeSprite(0, kEdgeSprite, 0, 24, 40, 0x02);
    render();
    EXPECT_EQ(at(24, 40), 8 + 1);               // sprite edge
    EXPECT_EQ(at(25, 40), 4 + rampPixel(1, 0)); // tile shows through
    EXPECT_EQ(at(31, 47), 4 + rampPixel(7, 7));
}

TEST_F(Renderer, LowerNumberedSpritesWin) {
    placeSprite(0, kSolidSprite, 0, 100, 100, 0x01);
    // Sprite 0 covers 100 to 115 and sprite 5 covers 108 to 123 on both axes, so they share 108 to
    // 115.
    placeSprite(5, kSolidSprite, 0, 108, 108, 0x02);
    render();
    EXPECT_EQ(at(108, 108), 4 + 3); // overlap: sprite 0
    EXPECT_EQ(at(115, 115), 4 + 3);
    EXPECT_EQ(at(116, 116), 8 + 3); // sprite 5 alone
    EXPECT_EQ(at(100, 100), 4 + 3);
}

TEST_F(Renderer, SpriteCodeFromAttributeRam) {
    // Through the memory map: code 1 (the corner sprite) with flip 3.
    board->writeByte(0x4FF0, (kCornerSprite << 2) | 3);
    // The attribute byte before this one holds the code above two flip bits: 1 << 2 | 3 = 7. This
    // is the colour byte, which must be non-zero for the sprite to show.
    board->writeByte(0x4FF1, 0x01);
    board->writeByte(0x5060, 239 - 100); // x = 238 - 139 = 99
    board->writeByte(0x5061, 273 - 120); // y = 120
    render();
    const auto found = marks();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::array<int32_t, 3>{99 + 15, 120 + 15, 7}));
}

TEST_F(Renderer, NoSpriteAfterReset) {
    for (int32_t n = 0; n < 8; ++n)
        placeSprite(n, kSolidSprite, 0, 10 * n, 20 + 10 * n, n + 1);
    // Without the reset all eight sprites would show: their colours run from 1 to 8 and their y
    // from 20 to 90.
    board->reset();
    render();
    EXPECT_TRUE(marks().empty());
}

} // namespace
