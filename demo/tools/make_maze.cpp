// Turns the text maze into data the game copies straight into video and
// colour RAM:
//   make_maze <maze file> <output include file>
// The playfield (screen rows 2-33) is video RAM 0x040-0x3BF, laid out in
// columns: offset 0x040 + (27 - column) * 32 + (row - 2). The output holds
// the tile and colour bytes in that order, plus the tile numbers the game
// shares with the art, so the assembler source never repeats them.
#include "demo/tools/art_file.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kColumns = 28;
constexpr int32_t kRows = 32;

constexpr uint8_t kBlankTile = 0x20; // the font's space
constexpr uint8_t kDotTile = 0x10;
constexpr uint8_t kPelletTile = 0x11;
constexpr uint8_t kLifeTile = 0x12;
constexpr uint8_t kWallTile = 0xD0; // + one bit per wall neighbour: 1 up, 2 right, 4 down, 8 left
constexpr uint8_t kWallColour = 2;
constexpr uint8_t kDotColour = 3;

int fail(const std::string& message) {
    std::fprintf(stderr, "make_maze: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: make_maze <maze file> <output include file>");
    std::vector<std::string> rows;
    std::string error;
    if (!readTextLines(argv[1], rows, error)) return fail(error);
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    if (rows.size() > static_cast<size_t>(kRows)) return fail("the maze has more than 32 rows");

    auto at = [&](int32_t row, int32_t column) -> char {
        if (row < 0 || row >= static_cast<int32_t>(rows.size()) || column < 0) return ' ';
        const std::string& line = rows[static_cast<size_t>(row)];
        return column < static_cast<int32_t>(line.size()) ? line[static_cast<size_t>(column)] : ' ';
    };

    std::vector<uint8_t> tiles(kColumns * kRows, kBlankTile);
    std::vector<uint8_t> colours(kColumns * kRows, kWallColour);
    int32_t dots = 0;
    for (int32_t row = 0; row < kRows; ++row) {
        if (row < static_cast<int32_t>(rows.size()) &&
            rows[static_cast<size_t>(row)].size() > static_cast<size_t>(kColumns)) {
            return fail("row " + std::to_string(row + 1) + " of the maze is wider than 28 cells");
        }
        for (int32_t column = 0; column < kColumns; ++column) {
            const size_t offset = static_cast<size_t>((kColumns - 1 - column) * 32 + row);
            const char c = at(row, column);
            switch (c) {
            case '#': {
                const int32_t mask =
                    (at(row - 1, column) == '#' ? 1 : 0) | (at(row, column + 1) == '#' ? 2 : 0) |
                    (at(row + 1, column) == '#' ? 4 : 0) | (at(row, column - 1) == '#' ? 8 : 0);
                tiles[offset] = static_cast<uint8_t>(kWallTile + mask);
                break;
            }
            case '.':
            case 'o':
                tiles[offset] = c == '.' ? kDotTile : kPelletTile;
                colours[offset] = kDotColour;
                ++dots;
                break;
            case ' ': break;
            default:
                return fail("row " + std::to_string(row + 1) + " holds '" + std::string(1, c) +
                            "': cells are # . o or space");
            }
        }
    }

    std::ofstream out(argv[2]);
    out << "; Made by make_maze from the text maze: do not edit.\n";
    out << "TILE_BLANK equ 0x" << std::hex << int{kBlankTile} << "\n";
    out << "TILE_DOT equ 0x" << int{kDotTile} << "\n";
    out << "TILE_PELLET equ 0x" << int{kPelletTile} << "\n";
    out << "TILE_LIFE equ 0x" << int{kLifeTile} << "\n";
    out << "TILE_WALL equ 0x" << int{kWallTile} << "\n" << std::dec;
    out << "MAZE_DOTS equ " << dots << "\n";
    auto table = [&](const char* label, const std::vector<uint8_t>& bytes) {
        out << label << ":\n";
        for (size_t i = 0; i < bytes.size(); i += 16) {
            out << "        db ";
            for (size_t j = i; j < i + 16; ++j) {
                out << (j > i ? "," : "") << static_cast<int>(bytes[j]);
            }
            out << "\n";
        }
    };
    table("maze_tiles", tiles);
    table("maze_colours", colours);
    if (!out) return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
