// Turns the text maze into data the game copies straight into video and
// colour RAM:
//   make_maze <maze file> <palette file> <output include file>
// The playfield (screen rows 2-33) is video RAM 0x040-0x3BF, laid out in
// columns: offset 0x040 + (27 - column) * 32 + (row - 2). The output holds
// the tile and colour bytes in that order, the way home from every cell,
// the cells of the power chips, and the tile numbers the game shares with
// the art, so the assembler source never repeats them.
//
// Cells: "#" wall, "." bit, "o" power chip, " " an empty cell, "=" the door
// of the bugs' nest and "H" the nest's home cell, an empty cell inside it.
// Empty cells that cannot be reached from the nest lie inside a block: they
// become the body of a chip, and the walls round them its rim.
#include "demo/tools/art_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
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
constexpr uint8_t kDoorTile = 0xBF;
// A chip: its body, then its rim by where the body lies, then the corners.
constexpr uint8_t kChipBody = 0xC0;
constexpr uint8_t kChipTop = 0xC1; // body below
constexpr uint8_t kChipRight = 0xC2;
constexpr uint8_t kChipBottom = 0xC3;
constexpr uint8_t kChipLeft = 0xC4;
constexpr uint8_t kChipTopLeft = 0xC5; // body below and to the right
constexpr uint8_t kChipTopRight = 0xC6;
constexpr uint8_t kChipBottomRight = 0xC7;
constexpr uint8_t kChipBottomLeft = 0xC8;
constexpr uint8_t kTraceTile = 0xD0; // + one bit per wall neighbour: 1 up, 2 right, 4 down, 8 left
constexpr uint8_t kNoWay = 0xFF;

// The game's directions: 0 up, 1 left, 2 right, 3 down.
struct Step {
    int32_t row;
    int32_t column;
};
constexpr std::array<Step, 4> kSteps{{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}};

int fail(const std::string& message) {
    std::fprintf(stderr, "make_maze: %s\n", message.c_str());
    return 1;
}

std::string cellName(int32_t row, int32_t column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

class Maze {
  public:
    explicit Maze(std::vector<std::string> rows) : rows(std::move(rows)) {}

    // The character of a cell; cells beyond the text are empty, and lie
    // outside the maze.
    char at(int32_t row, int32_t column) const {
        if (!inside(row, column)) return ' ';
        return rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }
    bool inside(int32_t row, int32_t column) const {
        return row >= 0 && row < static_cast<int32_t>(rows.size()) && column >= 0 &&
               column < static_cast<int32_t>(rows[static_cast<size_t>(row)].size());
    }
    bool wall(int32_t row, int32_t column) const { return at(row, column) == '#'; }

    // Steps from every cell to the home cell through open cells and the
    // door, -1 where home cannot be reached.
    std::vector<int32_t> distancesFrom(int32_t homeRow, int32_t homeColumn) const {
        std::vector<int32_t> distance(static_cast<size_t>(kRows) * kColumns, -1);
        std::deque<Step> queue{{homeRow, homeColumn}};
        distance[index(homeRow, homeColumn)] = 0;
        while (!queue.empty()) {
            const Step cell = queue.front();
            queue.pop_front();
            for (const Step& step : kSteps) {
                const int32_t row = cell.row + step.row;
                const int32_t column = cell.column + step.column;
                if (!inside(row, column) || wall(row, column) ||
                    distance[index(row, column)] >= 0) {
                    continue;
                }
                distance[index(row, column)] = distance[index(cell.row, cell.column)] + 1;
                queue.push_back({row, column});
            }
        }
        return distance;
    }

    static size_t index(int32_t row, int32_t column) {
        return static_cast<size_t>(row) * kColumns + static_cast<size_t>(column);
    }

  private:
    std::vector<std::string> rows;
};

// Video RAM order: columns from the right, 32 cells each, top to bottom.
size_t videoOffset(int32_t row, int32_t column) {
    return static_cast<size_t>(kColumns - 1 - column) * 32 + static_cast<size_t>(row);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: make_maze <maze file> <palette file> <output include file>");
    std::vector<std::string> rows;
    std::string error;
    if (!readTextLines(argv[1], rows, error)) return fail(error);
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    if (rows.size() > static_cast<size_t>(kRows)) return fail("the maze has more than 32 rows");
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].size() > static_cast<size_t>(kColumns)) {
            return fail("row " + std::to_string(row + 1) + " of the maze is wider than 28 cells");
        }
    }
    PaletteImages palette;
    if (!readPaletteFile(argv[2], palette, error)) return fail(error);
    std::array<uint8_t, 4> colour{};
    const std::array<const char*, 4> setNames = {"trace", "chip", "bit", "door"};
    for (size_t i = 0; i < setNames.size(); ++i) {
        const auto found = palette.sets.find(setNames[i]);
        if (found == palette.sets.end()) {
            return fail(std::string(argv[2]) + " has no colour set \"" + setNames[i] + "\"");
        }
        colour[i] = found->second;
    }
    const uint8_t traceColour = colour[0], chipColour = colour[1], dotColour = colour[2],
                  doorColour = colour[3];

    const Maze maze(rows);
    int32_t homeRow = -1, homeColumn = -1;
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            const char c = maze.at(row, column);
            if (c == 'H') {
                if (homeRow >= 0) return fail(cellName(row, column) + " is a second home cell");
                homeRow = row;
                homeColumn = column;
            } else if (c != '#' && c != '.' && c != 'o' && c != ' ' && c != '=') {
                return fail(cellName(row, column) + " holds '" + std::string(1, c) +
                            "': cells are # . o = H or space");
            }
        }
    }
    if (homeRow < 0) return fail("the maze has no home cell H");
    const std::vector<int32_t> distance = maze.distancesFrom(homeRow, homeColumn);
    auto reached = [&](int32_t row, int32_t column) {
        return maze.inside(row, column) && distance[Maze::index(row, column)] >= 0;
    };
    // The inside of a block: an empty cell of the maze that nothing reaches.
    auto chipBody = [&](int32_t row, int32_t column) {
        return maze.inside(row, column) && maze.at(row, column) == ' ' && !reached(row, column);
    };

    std::vector<uint8_t> tiles(kColumns * kRows, kBlankTile);
    std::vector<uint8_t> colours(kColumns * kRows, traceColour);
    std::vector<uint8_t> route(kColumns * kRows, kNoWay);
    std::vector<size_t> pellets;
    int32_t dots = 0;
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            const size_t offset = videoOffset(row, column);
            const char c = maze.at(row, column);
            if ((c == '.' || c == 'o') && !reached(row, column)) {
                return fail("the bit at " + cellName(row, column) + " cannot be reached");
            }
            if (reached(row, column)) {
                // The way home: to a neighbour one step nearer to it.
                const int32_t here = distance[Maze::index(row, column)];
                for (size_t way = 0; way < kSteps.size() && here > 0; ++way) {
                    const int32_t r = row + kSteps[way].row, k = column + kSteps[way].column;
                    if (reached(r, k) && distance[Maze::index(r, k)] == here - 1) {
                        route[offset] = static_cast<uint8_t>(way);
                        break;
                    }
                }
            }
            switch (c) {
            case '#': {
                // A wall next to the body of a chip is its rim; any other
                // wall is a trace.
                static constexpr std::array<std::pair<Step, uint8_t>, 8> kRims{{
                    {{1, 0}, kChipTop},
                    {{-1, 0}, kChipBottom},
                    {{0, 1}, kChipLeft},
                    {{0, -1}, kChipRight},
                    {{1, 1}, kChipTopLeft},
                    {{1, -1}, kChipTopRight},
                    {{-1, -1}, kChipBottomRight},
                    {{-1, 1}, kChipBottomLeft},
                }};
                for (const auto& [step, rim] : kRims) {
                    if (chipBody(row + step.row, column + step.column)) {
                        tiles[offset] = rim;
                        colours[offset] = chipColour;
                        break;
                    }
                }
                if (tiles[offset] == kBlankTile) {
                    const int32_t mask = (maze.wall(row - 1, column) ? 1 : 0) |
                                         (maze.wall(row, column + 1) ? 2 : 0) |
                                         (maze.wall(row + 1, column) ? 4 : 0) |
                                         (maze.wall(row, column - 1) ? 8 : 0);
                    tiles[offset] = static_cast<uint8_t>(kTraceTile + mask);
                }
                break;
            }
            case '.':
            case 'o':
                tiles[offset] = c == '.' ? kDotTile : kPelletTile;
                colours[offset] = dotColour;
                if (c == 'o') pellets.push_back(offset);
                ++dots;
                break;
            case '=':
                tiles[offset] = kDoorTile;
                colours[offset] = doorColour;
                break;
            default:
                if (chipBody(row, column)) {
                    tiles[offset] = kChipBody;
                    colours[offset] = chipColour;
                }
                break;
            }
        }
    }

    std::ofstream out(argv[3]);
    out << "; Made by make_maze from the text maze: do not edit.\n";
    out << "TILE_BLANK equ 0x" << std::hex << int{kBlankTile} << "\n";
    out << "TILE_DOT equ 0x" << int{kDotTile} << "\n";
    out << "TILE_PELLET equ 0x" << int{kPelletTile} << "\n";
    out << "TILE_LIFE equ 0x" << int{kLifeTile} << "\n";
    out << "TILE_DOOR equ 0x" << int{kDoorTile} << "\n";
    out << "TILE_WALL equ 0x" << int{kChipBody} << "\n" << std::dec;
    out << "MAZE_DOTS equ " << dots << "\n";
    out << "MAZE_PELLETS equ " << pellets.size() << "\n";
    // Screen rows: the playfield starts at row 2.
    out << "HOME_ROW equ " << homeRow + 2 << "\n";
    out << "HOME_COL equ " << homeColumn << "\n";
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
    // Per cell in the same order: the direction that leads home (0 up,
    // 1 left, 2 right, 3 down), 255 where no way does.
    table("home_route", route);
    out << "pellet_cells:\n";
    for (const size_t offset : pellets)
        out << "        dw 0x" << std::hex << 0x4040 + offset << std::dec << "\n";
    if (!out) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
