#include <algorithm>
#include <cstring>

#include "machine/pacman_machine.h"

namespace {

constexpr int32_t kWidth = PacmanMachine::kScreenWidth;
constexpr int32_t kTileSize = 8;
constexpr int32_t kSpriteSize = 16;
// Sprites are shown only between the two top and the two bottom tile rows.
constexpr int32_t kSpriteTop = 16;
constexpr int32_t kSpriteBottom = 256;

// A byte with the colour-set base in every lane: the pixel values 0-3 plus a
// base of at most 252 never carry into the neighbouring byte.
uint64_t laneBase(uint32_t base) {
    return 0x0101010101010101ull * base;
}

} // namespace

void PacmanMachine::renderScreen(uint8_t* buffer) {
    const bool flipped = latch & kLatchFlipScreen;
    int32_t k = 0;
    for (int32_t row = 0; row < kTileRows; ++row) {
        for (int32_t column = 0; column < kTileColumns; ++column, ++k) {
            const int32_t x = kTileSize * column;
            const int32_t y = kTileSize * row;
            drawTile(buffer, screenVideo[k], flipped ? kScreenWidth - kTileSize - x : x,
                     flipped ? kScreenHeight - kTileSize - y : y, screenColor[k]);
        }
    }
    // Lower-numbered sprites win where they overlap, so they are drawn last.
    for (int32_t n = kSpriteCount - 1; n >= 0; --n)
        drawSprite(buffer, n);
}

void PacmanMachine::drawTile(uint8_t* buffer, uint32_t tile, int32_t x, int32_t y,
                             uint8_t color) const {
    if (x < 0 || y < 0 || x > kScreenWidth - kTileSize || y > kScreenHeight - kTileSize) return;
    const uint8_t* source = &tilePixels[(tile & 0xFF) * kTileSize * kTileSize];
    const uint64_t base = laneBase((color & 0x3Fu) * 4);
    // Only the tile layer turns with the flip-screen latch; turning a tile by
    // 180 degrees reverses its row order and the pixels within each row.
    const bool flipped = latch & kLatchFlipScreen;
    uint8_t* target = buffer + y * kWidth + x;
    for (int32_t py = 0; py < kTileSize; ++py, target += kWidth) {
        uint64_t pixels;
        std::memcpy(&pixels, source + (flipped ? kTileSize - 1 - py : py) * kTileSize,
                    sizeof pixels);
        if (flipped) pixels = __builtin_bswap64(pixels);
        pixels += base;
        std::memcpy(target, &pixels, sizeof pixels);
    }
}

void PacmanMachine::drawSprite(uint8_t* buffer, int32_t n) const {
    if (n < 0 || n >= kSpriteCount) return;
    const SpriteState& sprite = sprites[static_cast<size_t>(n)];
    // Position and colour may come from a loaded snapshot: every bound is
    // checked before any arithmetic that could leave the picture.
    if (sprite.color == 0 || sprite.x >= kScreenWidth || sprite.y < kSpriteTop ||
        sprite.y >= kSpriteBottom)
        return;
    const int32_t first = std::max(sprite.x, 0);
    const int32_t end =
        sprite.x < kScreenWidth - kSpriteSize ? sprite.x + kSpriteSize : kScreenWidth;
    if (end <= first) return;
    const uint8_t base = static_cast<uint8_t>((sprite.color & 0x3F) * 4);
    const uint8_t* source = &spritePixels[static_cast<size_t>(sprite.code & 0x3F) * 256];
    const bool flipRows = sprite.flip & 1;
    const bool flipColumns = sprite.flip & 2;
    for (int32_t r = 0; r < kSpriteSize; ++r) {
        const uint8_t* sourceRow = source + (flipRows ? kSpriteSize - 1 - r : r) * kSpriteSize;
        uint8_t* target = buffer + (sprite.y + r) * kWidth;
        for (int32_t c = first; c < end; ++c) {
            const int32_t d = c - sprite.x;
            const uint8_t value = sourceRow[flipColumns ? kSpriteSize - 1 - d : d];
            // Pixel value 0 is transparent: the tile below shows through.
            if (value != 0) target[c] = static_cast<uint8_t>(value + base);
        }
    }
}
