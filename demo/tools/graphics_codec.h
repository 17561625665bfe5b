#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The inverse of the board's graphics decoding: pixel images (one value 0-3
// per byte) back into the byte layout of the tile and sprite ROMs, and RGB
// colours back into palette PROM bytes.

inline constexpr size_t kTileCount = 256;
inline constexpr size_t kSpriteCount = 64;
inline constexpr size_t kTilePixels = 8 * 8;
inline constexpr size_t kSpritePixels = 16 * 16;
inline constexpr size_t kGraphicsRomSize = 4096;

// pixels: 256 tiles of 8x8, tile t at t * 64, row-major. rom: 4096 bytes.
void encodeTiles(const uint8_t* pixels, uint8_t* rom);

// pixels: 64 sprites of 16x16, sprite s at s * 256, row-major. rom: 4096 bytes.
void encodeSprites(const uint8_t* pixels, uint8_t* rom);

// The four 8x8 quarters of one 16x16 sprite as four tiles, in the order top
// left, top right, bottom left, bottom right. sprite: 256 pixels; tiles: 4 * 64.
void cutSpriteIntoTiles(const uint8_t* sprite, uint8_t* tiles);

// The palette PROM byte that shows exactly this colour, or nothing when one
// of the components is not a level the resistor network can make.
std::optional<uint8_t> encodeColor(uint8_t red, uint8_t green, uint8_t blue);
