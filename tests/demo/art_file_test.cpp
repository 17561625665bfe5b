// The text art and palette the bundled ROM set is drawn from, and the ROM
// images the build made from them.
#include "bundled_romset.h"

#include "demo/tools/art_file.h"
#include "demo/tools/graphics_codec.h"
#include "machine/graphics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

const std::string kArt = KUV_DEMO_SOURCE_DIR "/art/";

std::vector<ArtPicture> readArt(const std::string& name) {
    std::vector<ArtPicture> pictures;
    std::string error;
    EXPECT_TRUE(readArtFile(kArt + name, pictures, error)) << error;
    return pictures;
}

TEST(BundledArt, FontHoldsEveryCharacterAtItsAsciiCode) {
    const std::vector<ArtPicture> font = readArt("font.txt");
    ASSERT_EQ(font.size(), 64u);
    for (size_t i = 0; i < font.size(); ++i) {
        EXPECT_EQ(font[i].code, static_cast<int32_t>(0x20 + i));
        EXPECT_FALSE(font[i].sprite);
    }
    // The space is blank, so cleared screen cells stay black.
    for (uint8_t p : font[0].pixels)
        EXPECT_EQ(p, 0);
}

TEST(BundledArt, RomImagesDecodeBackToTheArt) {
    std::map<std::string, std::vector<uint8_t>> members;
    ASSERT_TRUE(readArchive(bundledArchivePath(), members));
    std::vector<uint8_t> tiles(kTileCount * kTilePixels);
    std::vector<uint8_t> sprites(kSpriteCount * kSpritePixels);
    decodeTiles(members["pacman.5e"].data(), tiles.data());
    decodeSprites(members["pacman.5f"].data(), sprites.data());

    size_t checked = 0;
    for (const char* file : {"font.txt", "tiles.txt", "sprites.txt"}) {
        for (const ArtPicture& art : readArt(file)) {
            const size_t size = art.sprite ? kSpritePixels : kTilePixels;
            const uint8_t* decoded =
                (art.sprite ? sprites.data() : tiles.data()) + static_cast<size_t>(art.code) * size;
            EXPECT_TRUE(std::equal(art.pixels.begin(), art.pixels.end(), decoded))
                << file << ": " << art.name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 64u + 16u + 10u);
}

TEST(BundledArt, PalettePromsHoldTheDefinedColours) {
    PaletteImages proms;
    std::string error;
    ASSERT_TRUE(readPaletteFile(kArt + "palette.txt", proms, error)) << error;
    std::map<std::string, std::vector<uint8_t>> members;
    ASSERT_TRUE(readArchive(bundledArchivePath(), members));
    EXPECT_TRUE(std::equal(proms.paletteProm.begin(), proms.paletteProm.end(),
                           members["82s123.7f"].begin()));
    EXPECT_TRUE(
        std::equal(proms.colorProm.begin(), proms.colorProm.end(), members["82s126.4a"].begin()));
    // Yellow, the player's colour (set 4, value 3), is what the file says.
    EXPECT_EQ(decodeColor(proms.paletteProm[proms.colorProm[4 * 4 + 3]]), 0x00FFFFu);
}

struct BadFile {
    const char* what;
    const char* text;
    bool palette;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadFile& bad) {
    return os << bad.what;
}

class ArtFileErrors : public testing::TestWithParam<BadFile> {};

TEST_P(ArtFileErrors, NameTheFaultAndTheLine) {
    const BadFile& bad = GetParam();
    const std::string path =
        testing::TempDir() + "bad_art_" + std::to_string(getpid()) + "_" + bad.what + ".txt";
    {
        std::ofstream out(path);
        out << bad.text;
    }
    std::string error;
    bool ok = false;
    if (bad.palette) {
        PaletteImages proms;
        ok = readPaletteFile(path, proms, error);
    } else {
        std::vector<ArtPicture> pictures;
        ok = readArtFile(path, pictures, error);
    }
    std::remove(path.c_str());
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtFileErrors,
    testing::Values(
        BadFile{"unknown pixel", "tile 1 x\n........\n...X....\n", false, ":3: pixel characters"},
        BadFile{"short row", "tile 1 x\n.......\n", false, ":2: a tile row has 8"},
        BadFile{"missing rows", "sprite 2 x\n................\n", false, ":3: a sprite row has 16"},
        BadFile{"tile number", "tile 256 x\n", false, ":1: tile number must lie in 0-255"},
        BadFile{"sprite number", "sprite 0x40 x\n", false, "sprite number must lie in 0-63"},
        BadFile{"header", "picture 1\n", false, ":1: expected \"tile"},
        BadFile{"colour level", "color 1 grey 128 128 128\n", true, ":1: the board cannot show"},
        BadFile{"unknown colour", "color 0 black 0 0 0\nset 1 a black black black pink\n", true,
                ":2: unknown colour \"pink\""},
        BadFile{"lit value 0", "color 1 red 255 0 0\nset 1 a red red red red\n", true,
                "value 0 of a set must be black"},
        BadFile{"set twice",
                "color 0 black 0 0 0\nset 1 a black black black black\n"
                "set 1 b black black black black\n",
                true, ":3: set number must be a new one"}),
    [](const testing::TestParamInfo<BadFile>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

} // namespace
