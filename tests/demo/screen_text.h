#pragma once

#include "picture.h"

#include "demo/tools/art_file.h"

#include <string>
#include <vector>

// Reads the text the game printed, cell by cell: a cell holds a character
// when its lit pixels are exactly those of that character in the font art.
class ScreenText {
  public:
    explicit ScreenText(const std::vector<ArtPicture>& font) : font(font) {}

    // The character in the cell at (row, column) of the 28 x 36 grid, or
    // '?' when no character of the font matches.
    char at(const Picture& picture, int32_t row, int32_t column) const;
    std::string read(const Picture& picture, int32_t row, int32_t column, int32_t count) const;
    // The decimal number in the cells, leading blanks allowed; -1 if not one.
    int64_t number(const Picture& picture, int32_t row, int32_t column, int32_t count) const;

  private:
    std::vector<ArtPicture> font;
};
