/*
 * Recognises text by matching each 8 x 8 cell of a picture against the font's glyphs; read joins
 * such cells into a string and number parses what read returns.
 */
#include "screen_text.h"

char ScreenText::at(const Picture& picture, int32_t row, int32_t column) const {
    const uint16_t black = 0;
    // Only black or not black counts, whatever the colour; the first glyph in font order that fits
    // wins.
    for (const ArtPicture& glyph : font) {
        bool match = true;
        for (int32_t y = 0; y < 8 && match; ++y) {
            for (int32_t x = 0; x < 8 && match; ++x) {
                const bool lit = picture.at(column * 8 + x, row * 8 + y) != black;
                match = lit == (glyph.pixels[static_cast<size_t>(y * 8 + x)] != 0);
            }
        }
        if (match) return static_cast<char>(glyph.code);
    }
    return '?';
}

std::string ScreenText::read(const Picture& picture, int32_t row, int32_t column,
                             int32_t count) const {
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += at(picture, row, column + i);
    return text;
}

int64_t ScreenText::number(const Picture& picture, int32_t row, int32_t column,
                           int32_t count) const {
    const std::string text = read(picture, row, column, count);
    int64_t value = 0;
    bool digits = false;
    for (char c : text) {
        // Blanks pass only before the first digit: "  42" is 42, "42 " is -1.
        if (c == ' ' && !digits) continue;
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits ? value : -1;
}
