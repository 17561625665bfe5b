#pragma once

#include <cstdint>

// Decoders for the board's graphics ROMs and colour PROMs. A graphics ROM
// byte holds four 2-bit pixels stacked in one column: bits 3 and 7 give the
// top pixel, bits 0 and 4 the bottom one (low nibble plane 0, high plane 1).

// Eight bytes of a group fill an 8-column x 4-row block of an image `width`
// pixels wide whose top-left corner is (x0, y0); the first byte lands in the
// rightmost column.
void decodeStrip(const uint8_t* group, uint8_t* pixels, int32_t x0, int32_t y0, int32_t width);
// 256 tiles of 16 ROM bytes into 256 x 64 pixels (8 x 8, row-major).
void decodeTiles(const uint8_t* rom, uint8_t* pixels);
// 64 sprites of 64 ROM bytes into 64 x 256 pixels (16 x 16, row-major).
void decodeSprites(const uint8_t* rom, uint8_t* pixels);
// One palette PROM byte as RGB: red in bits 0-7, green 8-15, blue 16-23.
uint32_t decodeColor(uint8_t value);
// The 256 colours of the IndexBuffer values: each colour PROM byte picks one
// of the first 16 palette PROM colours by its low nibble.
void buildPalette(const uint8_t* paletteProm, const uint8_t* colorProm, uint32_t* palette);
