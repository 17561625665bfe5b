// Builds the graphics ROMs and colour PROMs of the bundled game from its
// text art and palette definition:
//   make_graphics <output dir> <palette file> <art file>...
// writes "pacman.5e" (tiles), "pacman.5f" (sprites), "82s123.7f" (palette)
// and "82s126.4a" (colour lookup) into the output directory.
#include "demo/tools/art_file.h"
#include "demo/tools/graphics_codec.h"

#include <array>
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: make_graphics <output dir> <palette file> <art file>...");
    const std::string outDir = argv[1];
    std::string error;

    PaletteImages proms;
    if (!readPaletteFile(argv[2], proms, error)) return fail(error);

    // Pictures not drawn in any art file stay blank.
    std::vector<uint8_t> tilePixels(kTileCount * kTilePixels, 0);
    std::vector<uint8_t> spritePixels(kSpriteCount * kSpritePixels, 0);
    std::array<bool, kTileCount> tileDrawn{};
    std::array<bool, kSpriteCount> spriteDrawn{};
    for (int i = 3; i < argc; ++i) {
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

    std::array<uint8_t, kGraphicsRomSize> tileRom{};
    std::array<uint8_t, kGraphicsRomSize> spriteRom{};
    encodeTiles(tilePixels.data(), tileRom.data());
    encodeSprites(spritePixels.data(), spriteRom.data());

    const bool ok =
        writeFile(outDir + "/pacman.5e", tileRom.data(), tileRom.size()) &&
        writeFile(outDir + "/pacman.5f", spriteRom.data(), spriteRom.size()) &&
        writeFile(outDir + "/82s123.7f", proms.paletteProm.data(), proms.paletteProm.size()) &&
        writeFile(outDir + "/82s126.4a", proms.colorProm.data(), proms.colorProm.size());
    if (!ok) return fail("cannot write the images into " + outDir);
    return 0;
}
