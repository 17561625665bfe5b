#pragma once

#include <cstdint>

// The engine's own bitmap font for the texts it draws over the picture:
// the 95 printable ASCII characters, each five pixels wide and nine high
// (capitals and digits in the top seven rows, the descenders of g, j, p,
// q, y and the comma in the last two), in cells of six by ten pixels, so
// that glyphs side by side and lines one above the other keep a blank
// pixel between them. Every pixel is a whole pixel of the picture: the
// window shows it as a block of the picture's scale, as sharp as the
// picture itself.
namespace font {

constexpr int32_t kGlyphWidth = 5;
constexpr int32_t kGlyphHeight = 9;
constexpr int32_t kCellWidth = 6;
constexpr int32_t kCellHeight = 10;
constexpr char kFirst = ' ';
constexpr char kLast = '~';
// What a character outside the font shows as.
constexpr char kReplacement = '?';

// The pixels of one row of a character's glyph, the leftmost in bit 4
// (a row of five pixels is bits 4 to 0). row runs from 0, the top, to
// kGlyphHeight - 1.
uint8_t glyphRow(char c, int32_t row);

} // namespace font
