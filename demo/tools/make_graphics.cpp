// Builds the graphics ROMs and colour PROMs of the bundled game from its
// text art and palette definition:
//   make_graphics <output dir> <palette file> <portrait file> <art file>...
// writes "pacman.5e" (tiles), "pacman.5f" (sprites), "82s123.7f" (palette)
// and "82s126.4a" (colour lookup) into the output directory, and
// "graphics.inc" for the assembler: the colour set numbers by name and the
// first tile of every portrait, so that the game names them as the art
// files do.
#include "demo/tools/art_file.h"
#include "demo/tools/graphics_codec.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

int fail(const std::string& message) {
    std::fprintf(stderr, "make_graphics: %s\n", message.c_str());
    return 1;
}

// ("COLOUR_", "kuv-text") -> "COLOUR_KUV_TEXT"
std::string symbolOf(const char* prefix, const std::string& name) {
    std::string symbol = prefix;
    for (const char c : name)
        symbol += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return symbol;
}

bool writeNames(const std::string& path, const PaletteImages& proms,
                const std::vector<ArtPortrait>& portraits) {
    std::ofstream out(path);
    out << "; Made by make_graphics from the palette and portrait files: do not edit.\n";
    for (const auto& [name, number] : proms.sets)
        out << symbolOf("COLOUR_", name) << " equ " << static_cast<int>(number) << "\n";
    for (const ArtPortrait& portrait : portraits)
        out << symbolOf("TILE_PORTRAIT_", portrait.name) << " equ " << portrait.firstTile << "\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        return fail(
            "usage: make_graphics <output dir> <palette file> <portrait file> <art file>...");
    }
    const std::string outDir = argv[1];
    std::string error;

    PaletteImages proms;
    if (!readPaletteFile(argv[2], proms, error)) return fail(error);
    std::vector<ArtPortrait> portraits;
    if (!readPortraitFile(argv[3], portraits, error)) return fail(error);

    // Pictures not drawn in any art file stay blank.
    std::vector<uint8_t> tilePixels(kTileCount * kTilePixels, 0);
    std::vector<uint8_t> spritePixels(kSpriteCount * kSpritePixels, 0);
    std::array<bool, kTileCount> tileDrawn{};
    std::array<bool, kSpriteCount> spriteDrawn{};
    for (int i = 4; i < argc; ++i) {
        std::vector<ArtPicture> pictures;
        if (!readArtFile(argv[i], pictures, error)) return fail(error);
        for (const ArtPicture& picture : pictures) {
            const size_t code = static_cast<size_t>(picture.code);
            bool& drawn = picture.sprite ? spriteDrawn[code] : tileDrawn[code];
            if (drawn) {
                return fail(std::string(argv[i]) + ": " + (picture.sprite ? "sprite " : "tile ") +
                            std::to_string(code) + " is drawn twice");
            }
            drawn = true;
            uint8_t* target = picture.sprite ? &spritePixels[code * kSpritePixels]
                                             : &tilePixels[code * kTilePixels];
            std::copy(picture.pixels.begin(), picture.pixels.end(), target);
        }
    }
    for (const ArtPortrait& portrait : portraits) {
        const size_t sprite = static_cast<size_t>(portrait.sprite);
        const size_t first = static_cast<size_t>(portrait.firstTile);
        if (!spriteDrawn[sprite]) {
            return fail(std::string(argv[3]) + ": the portrait " + portrait.name +
                        " shows sprite " + std::to_string(sprite) + ", which no art file draws");
        }
        for (size_t tile = first; tile < first + 4; ++tile) {
            if (tileDrawn[tile]) {
                return fail(std::string(argv[3]) + ": the portrait " + portrait.name +
                            " takes tile " + std::to_string(tile) + ", which is drawn already");
            }
            tileDrawn[tile] = true;
        }
        cutSpriteIntoTiles(&spritePixels[sprite * kSpritePixels], &tilePixels[first * kTilePixels]);
    }

    std::array<uint8_t, kGraphicsRomSize> tileRom{};
    std::array<uint8_t, kGraphicsRomSize> spriteRom{};
    encodeTiles(tilePixels.data(), tileRom.data());
    encodeSprites(spritePixels.data(), spriteRom.data());

    const bool ok =
        writeFile(outDir + "/pacman.5e", tileRom.data(), tileRom.size()) &&
        writeFile(outDir + "/pacman.5f", spriteRom.data(), spriteRom.size()) &&
        writeFile(outDir + "/82s123.7f", proms.paletteProm.data(), proms.paletteProm.size()) &&
        writeFile(outDir + "/82s126.4a", proms.colorProm.data(), proms.colorProm.size()) &&
        writeNames(outDir + "/graphics.inc", proms, portraits);
    if (!ok) return fail("cannot write the images into " + outDir);
    return 0;
}
