/*
 * Parses the hand-written text sources of the demo's graphics: pictures, palette, portraits,
 * emblem and plain text lines. Each reader loads its whole file through readLines, walks the lines
 * by index and stops at the first bad one, returning false with a message that where() prefixes
 * with path and line. Results go straight into the caller's object, so after a failure it may hold
 * the entries parsed before the bad line. The palette has to be read before the emblem, whose keys
 * are looked up among the palette's colour names.
 */
#include "demo/tools/art_file.h"

#include "demo/tools/graphics_codec.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Takes a line number counted from 1, so callers add 1 to their index into the lines.
std::string where(const std::string& path, size_t line) {
    return path + ":" + std::to_string(line) + ": ";
}

bool pixelValue(char c, uint8_t& value) {
    switch (c) {
    case '.': value = 0; return true;
    case '+': value = 1; return true;
    case 'o': value = 2; return true;
    case '#': value = 3; return true;
    default: return false;
    }
}

// Accepts decimal, or hexadecimal after 0x, and only if the whole text is the number: "0x1F" gives
// 31, while "12a" fails because parsing stops before the end. Empty text, overflow and anything
// outside low to high, both inclusive, fail too, and value then keeps what it had.
bool parseNumber(const std::string& text, int32_t low, int32_t high, int32_t& value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    int32_t parsed = 0;
    const auto [end, failure] = std::from_chars(first, last, parsed, hex ? 16 : 10);
    if (failure != std::errc() || end != last || first == last || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

bool readLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF file on the line, which would make every
        // pixel row one character too long for the width checks.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

} // namespace

// A picture is a header line followed directly by its rows, 8 of 8 characters for a tile or 16 of
// 16 for a sprite. Pictures are appended in file order, and a code that appears twice is not
// rejected here.
bool readArtFile(const std::string& path, std::vector<ArtPicture>& pictures, std::string& error) {
    std::vector<std::string> lines;
    if (!readLines(path, lines, error)) return false;

    size_t i = 0;
    while (i < lines.size()) {
        const std::string& header = lines[i];
        // Blank lines and # comments are skipped only between pictures. Inside one, the rows are
        // taken by count, so a row that starts with # is read as pixels of value 3.
        if (header.empty() || header[0] == '#') {
            ++i;
            continue;
        }
        std::istringstream words(header);
        std::string kind, code;
        words >> kind >> code;
        ArtPicture picture;
        if (kind == "tile" || kind == "sprite") {
            picture.sprite = kind == "sprite";
        } else {
            error =
                where(path, i + 1) + "expected \"tile <code> <name>\" or \"sprite <code> <name>\"";
            return false;
        }
        const int32_t count = picture.sprite ? kSpriteCount : kTileCount;
        if (!parseNumber(code, 0, count - 1, picture.code)) {
            error =
                where(path, i + 1) + kind + " number must lie in 0-" + std::to_string(count - 1);
            return false;
        }
        // The rest of the header is the name, so it may contain spaces.
        std::getline(words >> std::ws, picture.name);

        const size_t side = picture.sprite ? 16 : 8;
        for (size_t row = 0; row < side; ++row) {
            // The header is at index i, so row 0 is at i + 1. The bounds test comes before the
            // width test, so a file that ends in mid-picture gets the row error instead of a read
            // past the last line.
            const size_t at = i + 1 + row;
            if (at >= lines.size() || lines[at].size() != side) {
                error = where(path, at + 1) + "a " + kind + " row has " + std::to_string(side) +
                        " pixel characters";
                return false;
            }
            for (char c : lines[at]) {
                uint8_t value = 0;
                if (!pixelValue(c, value)) {
                    error = where(path, at + 1) + "pixel characters are . + o #";
                    return false;
                }
                picture.pixels.push_back(value);
            }
        }
        pictures.push_back(std::move(picture));
        // Steps over the header and its rows: 9 lines for a tile, 17 for a sprite.
        i += 1 + side;
    }
    return true;
}

bool readPaletteFile(const std::string& path, PaletteImages& images, std::string& error) {
    std::vector<std::string> lines;
    if (!readLines(path, lines, error)) return false;

    // Marks the set numbers already used, so that a second line for the same set is an error
    // instead of silently replacing the first.
    std::array<bool, 64> setDefined{};
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, number, name;
        words >> kind >> number >> name;
        if (kind == "color") {
            int32_t index = 0;
            std::string r, g, b;
            words >> r >> g >> b;
            int32_t rgb[3] = {};
            if (!parseNumber(number, 0, 15, index) || !parseNumber(r, 0, 255, rgb[0]) ||
                !parseNumber(g, 0, 255, rgb[1]) || !parseNumber(b, 0, 255, rgb[2])) {
                error =
                    where(path, i + 1) + "expected \"color <0-15> <name> <red> <green> <blue>\"";
                return false;
            }
            const auto byte =
                encodeColor(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                            static_cast<uint8_t>(rgb[2]));
            // encodeColor gives no byte for a colour outside the board's levels; such a colour is
            // refused, not rounded to a near one.
            if (!byte) {
                error = where(path, i + 1) + "the board cannot show this colour (red and green: 0 "
                                             "33 71 104 151 184 222 255; blue: 0 71 151 222)";
                return false;
            }
            images.paletteProm[static_cast<size_t>(index)] = *byte;
            // Packed as 0xRRGGBB: 255 184 0 becomes 0xFFB800. readEmblemFile relies on this
            // layout.
            images.rgb[static_cast<size_t>(index)] =
                static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
            images.colours[name] = static_cast<uint8_t>(index);
        } else if (kind == "set") {
            int32_t set = 0;
            if (!parseNumber(number, 0, 63, set) || setDefined[static_cast<size_t>(set)]) {
                error = where(path, i + 1) + "set number must be a new one in 0-63";
                return false;
            }
            setDefined[static_cast<size_t>(set)] = true;
            images.sets[name] = static_cast<uint8_t>(set);
            for (size_t v = 0; v < 4; ++v) {
                std::string colour;
                words >> colour;
                // Names are looked up as the lines are read, so a colour must be defined above the
                // first set that uses it.
                const auto found = images.colours.find(colour);
                if (found == images.colours.end()) {
                    error = where(path, i + 1) + "unknown colour \"" + colour + "\"";
                    return false;
                }
                // The test is on the encoded byte and not on the name, so any colour that encodes
                // to 0 will do.
                if (v == 0 && images.paletteProm[found->second] != 0) {
                    error = where(path, i + 1) + "pixel value 0 of a set must be black";
                    return false;
                }
                // Four entries per set, indexed by pixel value: value 2 of set 3 goes to entry 3 *
                // 4 + 2 = 14, which holds the colour's palette index.
                images.colorProm[static_cast<size_t>(set) * 4 + v] = found->second;
            }
        } else {
            error = where(path, i + 1) + "expected a \"color\" or a \"set\" line";
            return false;
        }
    }
    return true;
}

bool readPortraitFile(const std::string& path, std::vector<ArtPortrait>& portraits,
                      std::string& error) {
    std::vector<std::string> lines;
    if (!readLines(path, lines, error)) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, tile, sprite;
        words >> kind >> tile >> sprite;
        ArtPortrait portrait;
        // The first tile stops 4 short of the tile count, so that it and the three after it all
        // exist: 252 is the last start, covering 252 to 255.
        if (kind != "portrait" ||
            !parseNumber(tile, 0, static_cast<int32_t>(kTileCount) - 4, portrait.firstTile) ||
            !parseNumber(sprite, 0, static_cast<int32_t>(kSpriteCount) - 1, portrait.sprite)) {
            error = where(path, i + 1) +
                    "expected \"portrait <first tile 0-252> <sprite 0-63> <name>\"";
            return false;
        }
        std::string more;
        // The second read has to fail: a further word on the line means that the name had a space
        // in it.
        if (!(words >> portrait.name) || words >> more) {
            error = where(path, i + 1) + "a portrait's name is one word";
            return false;
        }
        portraits.push_back(std::move(portrait));
    }
    return true;
}

// The file has two parts: key lines that give characters a colour, then the emblem line with its
// rows directly below. The pixels come out row by row from the top, as 0xRRGGBBAA.
bool readEmblemFile(const std::string& path, const PaletteImages& palette, ArtEmblem& emblem,
                    std::string& error) {
    std::vector<std::string> lines;
    if (!readLines(path, lines, error)) return false;
    std::map<char, uint32_t> keys; // the RGBA of each key character
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, character, name;
        words >> kind >> character >> name;
        if (kind == "emblem") {
            if (!parseNumber(character, 1, 256, emblem.size)) {
                error = where(path, i + 1) + "the emblem's size must lie in 1-256";
                return false;
            }
            // Leaves i on the emblem line, from which the rows are counted below. Keys therefore
            // have to come before it, and from here on blank lines and # comments are no longer
            // skipped.
            break;
        }
        if (kind != "key" || character.size() != 1) {
            error = where(path, i + 1) + "expected \"key <character> <colour name>\" or "
                                         "\"emblem <size>\"";
            return false;
        }
        if (name == "clear") {
            // Zero has an alpha of 0 as well, so the pixel is fully transparent, unlike a black
            // from the palette, which gets alpha 255.
            keys[character[0]] = 0;
            continue;
        }
        const auto found = palette.colours.find(name);
        if (found == palette.colours.end()) {
            error = where(path, i + 1) + "unknown colour \"" + name + "\"";
            return false;
        }
        // Moves the colour up one byte and sets full alpha: 0xFFB800 becomes 0xFFB800FF.
        keys[character[0]] = palette.rgb[found->second] << 8 | 0xFF;
    }
    // An emblem line with a size below 1 is already refused above, so 0 here means that the lines
    // ran out before one was found.
    if (emblem.size == 0) {
        error = path + ": no \"emblem <size>\" line";
        return false;
    }
    const size_t side = static_cast<size_t>(emblem.size);
    emblem.pixels.clear();
    for (size_t row = 0; row < side; ++row) {
        const size_t at = i + 1 + row;
        if (at >= lines.size() || lines[at].size() != side) {
            error = where(path, at + 1) + "an emblem row has " + std::to_string(side) +
                    " key characters";
            return false;
        }
        for (char c : lines[at]) {
            const auto key = keys.find(c);
            if (key == keys.end()) {
                error = where(path, at + 1) + "'" + std::string(1, c) + "' is not a key";
                return false;
            }
            emblem.pixels.push_back(key->second);
        }
    }
    return true;
}

// Drops the lines that start with a semicolon and keeps all others in order, blank ones and those
// starting with # included. The lines are added after whatever the caller's list already holds.
bool readTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    std::vector<std::string> all;
    if (!readLines(path, all, error)) return false;
    for (std::string& line : all) {
        if (!line.empty() && line[0] == ';') continue;
        lines.push_back(std::move(line));
    }
    return true;
}
