// The text art and palette the bundled ROM set is drawn from, and the ROM
// images the build made from them.
#include "bundled_romset.h"

#include "demo/tools/art_file.h"
#include "demo/tools/graphics_codec.h"
#include "machine/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

const std::string kArt = KUV_DEMO_SOURCE_DIR "/art/";

// A function that returns a value cannot use ASSERT_TRUE, so a failed read is recorded as a test
// failure and the caller goes on with whatever was read.
std::vector<ArtPicture> readArt(const std::string& name) {
    std::vector<ArtPicture> pictures;
    std::string error;
    EXPECT_TRUE(readArtFile(kArt + name, pictures, error)) << error;
    return pictures;
}

TEST(BundledArt, FontHoldsEveryCharacterAtItsAsciiCode) {
    // The 64 pictures must come in code order, from 0x20 (space) to 0x5F. The size is asserted
    // first because the loops below index the font, font[0] included.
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
    // One byte per pixel for every tile and sprite the board can hold, so that a picture's place
    // follows from its code alone.
    std::vector<uint8_t> tiles(kTileCount * kTilePixels);
    std::vector<uint8_t> sprites(kSpriteCount * kSpritePixels);
    decodeTiles(members["pacman.5e"].data(), tiles.data());
    decodeSprites(members["pacman.5f"].data(), sprites.data());

    size_t checked = 0;
    for (const char* file : {"font.txt", "tiles.txt", "sprites.txt"}) {
        for (const ArtPicture& art : readArt(file)) {
            const size_t size = art.sprite ? kSpritePixels : kTilePixels;
            // Picture n starts n * size bytes into its decoded set. Tiles and sprites are numbered
            // separately, so the sprite flag picks both the buffer and the size.
            const uint8_t* decoded =
                (art.sprite ? sprites.data() : tiles.data()) + static_cast<size_t>(art.code) * size;
            EXPECT_TRUE(std::equal(art.pixels.begin(), art.pixels.end(), decoded))
                << file << ": " << art.name;
            ++checked;
        }
    }
    // Guards against a pass with too little compared: more than 90 pictures must have gone through
    // the loop.
    EXPECT_GT(checked, 64u + 16u + 10u);
}

// The title's portraits are tiles cut from the sprites, quarter by quarter.
TEST(BundledArt, PortraitTilesAreTheQuartersOfTheirSprites) {
    std::vector<ArtPortrait> portraits;
    std::string error;
    ASSERT_TRUE(readPortraitFile(kArt + "portraits.txt", portraits, error)) << error;
    // Without a minimum, an empty list would skip the loop below and pass.
    ASSERT_GE(portraits.size(), 2u);
    std::map<std::string, std::vector<uint8_t>> members;
    ASSERT_TRUE(readArchive(bundledArchivePath(), members));
    std::vector<uint8_t> tiles(kTileCount * kTilePixels);
    std::vector<uint8_t> sprites(kSpriteCount * kSpritePixels);
    decodeTiles(members["pacman.5e"].data(), tiles.data());
    decodeSprites(members["pacman.5f"].data(), sprites.data());
    for (const ArtPortrait& portrait : portraits) {
        SCOPED_TRACE(portrait.name);
        const uint8_t* sprite = &sprites[static_cast<size_t>(portrait.sprite) * kSpritePixels];
        int32_t lit = 0;
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                // Four consecutive tiles cover the sprite: top left, top right, bottom left,
                // bottom right. The pixel at x 9, y 3 lies in firstTile + 1 at offset 3 * 8 + 1 =
                // 25; x 5, y 12 lies in firstTile + 2 at offset 4 * 8 + 5 = 37.
                const size_t tile = static_cast<size_t>(portrait.firstTile + (y / 8) * 2 + x / 8);
                const uint8_t pixel = tiles[tile * kTilePixels + (y % 8) * 8 + x % 8];
                EXPECT_EQ(pixel, sprite[y * 16 + x]) << x << "," << y;
                lit += pixel != 0 ? 1 : 0;
            }
        }
        // Blank tiles would match a blank sprite, so more than 40 of the 256 pixels must be
        // non-zero.
        EXPECT_GT(lit, 40) << "a portrait shows a drawn sprite";
    }
}

// The emblem the desktop icon is made from: a square of the palette's own
// colours, its corners clear.
TEST(BundledArt, EmblemIsASquareInThePalettesColours) {
    PaletteImages palette;
    std::string error;
    ASSERT_TRUE(readPaletteFile(kArt + "palette.txt", palette, error)) << error;
    ArtEmblem emblem;
    ASSERT_TRUE(readEmblemFile(kArt + "emblem.txt", palette, emblem, error)) << error;
    EXPECT_EQ(emblem.size, 32);
    ASSERT_EQ(emblem.pixels.size(), 32u * 32u);
    // Collecting the distinct values means each colour is looked up once instead of once for each
    // of the 1024 pixels. A clear pixel's value counts towards the four as well.
    std::set<uint32_t> colours(emblem.pixels.begin(), emblem.pixels.end());
    EXPECT_GE(colours.size(), 4u);
    for (const uint32_t pixel : colours) {
        // The low byte is the opacity and the upper 24 bits are the RGB value. Fully clear pixels
        // are skipped, since their colour need not be in the palette.
        if ((pixel & 0xFF) == 0) continue;
        EXPECT_TRUE(std::find(palette.rgb.begin(), palette.rgb.end(), pixel >> 8) !=
                    palette.rgb.end())
            << std::hex << pixel;
    }
    // Rows are stored one after another, 32 pixels each, so the corners are 0, 31, 992 and 1023.
    for (const size_t corner : {size_t{0}, size_t{31}, size_t{31 * 32}, size_t{32 * 32 - 1}})
        EXPECT_EQ(emblem.pixels[corner] & 0xFF, 0u) << corner;
}

TEST(BundledArt, PalettePromsHoldTheDefinedColours) {
    PaletteImages proms;
    std::string error;
    ASSERT_TRUE(readPaletteFile(kArt + "palette.txt", proms, error)) << error;
    std::map<std::string, std::vector<uint8_t>> members;
    ASSERT_TRUE(readArchive(bundledArchivePath(), members));
    // The comparison runs over the length of the image made from the text file, so bytes of the
    // archive member beyond that length would not be noticed.
    EXPECT_TRUE(std::equal(proms.paletteProm.begin(), proms.paletteProm.end(),
                           members["82s123.7f"].begin()));
    EXPECT_TRUE(
        std::equal(proms.colorProm.begin(), proms.colorProm.end(), members["82s126.4a"].begin()));
    // Silver, the body of KUV (value 2 of its set), is what the file says,
    // and the sets keep their names.
    ASSERT_EQ(proms.sets.count("kuv"), 1u);
    // A colour takes two lookups: set * 4 + value picks an entry of the colour PROM, and that
    // entry is an index into the palette PROM, whose byte decodes to RGB. For a set numbered 5,
    // value 2 is entry 22.
    EXPECT_EQ(decodeColor(proms.paletteProm[proms.colorProm[proms.sets["kuv"] * 4u + 2]]),
              0xDEDEDEu);
}

enum class Kind { Art, Palette, Portraits, Emblem };

// One faulty input. The kind selects the reader that gets the text, and message is a fragment its
// error must contain. The what string also goes into the temporary file's name and the test's
// name, so it must differ between cases.
struct BadFile {
    const char* what;
    const char* text;
    Kind kind;
    const char* message;
};

// Lets GoogleTest print a failing case by its description instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const BadFile& bad) {
    return os << bad.what;
}

class ArtFileErrors : public testing::TestWithParam<BadFile> {};

// Writes the faulty text to a real file, because the readers take a path, and expects the chosen
// reader to refuse it with the right message.
TEST_P(ArtFileErrors, NameTheFaultAndTheLine) {
    const BadFile& bad = GetParam();
    const std::string path =
        testing::TempDir() + "bad_art_" + std::to_string(getpid()) + "_" + bad.what + ".txt";
    {
        // The stream lives in its own block so that it is flushed and closed before a reader opens
        // the file. The process id in the path keeps test processes running side by side from
        // sharing a file.
        std::ofstream out(path);
        out << bad.text;
    }
    std::string error;
    bool ok = false;
    switch (bad.kind) {
    case Kind::Palette: {
        PaletteImages proms;
        ok = readPaletteFile(path, proms, error);
        break;
    }
    case Kind::Art: {
        std::vector<ArtPicture> pictures;
        ok = readArtFile(path, pictures, error);
        break;
    }
    case Kind::Portraits: {
        std::vector<ArtPortrait> portraits;
        ok = readPortraitFile(path, portraits, error);
        break;
    }
    case Kind::Emblem: {
        PaletteImages proms;
        // The emblem reader resolves its keys against known colours. Black is the one colour
        // entered here, so "pink" is the unknown name in the key case and the other cases get past
        // their key line.
        proms.colours["black"] = 0;
        ArtEmblem emblem;
        ok = readEmblemFile(path, proms, emblem, error);
        break;
    }
    }
    // Removed before the checks, so that a failing case leaves no file behind either.
    std::remove(path.c_str());
    EXPECT_FALSE(ok);
    // Only a fragment is searched for, which leaves the text in front of the line number free.
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
}

// Lines count from 1 and comment lines count too, as the "# cast" case shows. A file that ends too
// early is reported one past its last line: "missing rows" has two lines and expects 3. The
// portrait at 253 fails because its four tiles would run to 256, past the last tile, 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtFileErrors,
    testing::Values(
        BadFile{"unknown pixel", "tile 1 x\n........\n...X....\n", Kind::Art,
                ":3: pixel characters"},
        BadFile{"short row", "tile 1 x\n.......\n", Kind::Art, ":2: a tile row has 8"},
        BadFile{"missing rows", "sprite 2 x\n................\n", Kind::Art,
                ":3: a sprite row has 16"},
        BadFile{"tile number", "tile 256 x\n", Kind::Art, ":1: tile number must lie in 0-255"},
        BadFile{"sprite number", "sprite 0x40 x\n", Kind::Art, "sprite number must lie in 0-63"},
        BadFile{"header", "picture 1\n", Kind::Art, ":1: expected \"tile"},
        BadFile{"colour level", "color 1 grey 128 128 128\n", Kind::Palette,
                ":1: the board cannot show"},
        BadFile{"unknown colour", "color 0 black 0 0 0\nset 1 a black black black pink\n",
                Kind::Palette, ":2: unknown colour \"pink\""},
        BadFile{"lit value 0", "color 1 red 255 0 0\nset 1 a red red red red\n", Kind::Palette,
                "value 0 of a set must be black"},
        BadFile{"set twice",
                "color 0 black 0 0 0\nset 1 a black black black black\n"
                "set 1 b black black black black\n",
                Kind::Palette, ":3: set number must be a new one"},
        BadFile{"portrait past the tiles", "portrait 253 1 kuv\n", Kind::Portraits,
                ":1: expected \"portrait"},
        BadFile{"portrait of two words", "# cast\nportrait 0x80 1 two words\n", Kind::Portraits,
                ":2: a portrait's name is one word"},
        BadFile{"emblem key colour", "key k black\nkey p pink\n", Kind::Emblem,
                ":2: unknown colour \"pink\""},
        BadFile{"emblem short row", "key k black\nemblem 2\nkk\nk\n", Kind::Emblem,
                ":4: an emblem row has 2"},
        BadFile{"emblem stray character", "key k black\nemblem 2\nkk\nkx\n", Kind::Emblem,
                ":4: 'x' is not a key"},
        BadFile{"emblem without size", "key k black\n", Kind::Emblem, "no \"emblem <size>\""}),
    [](const testing::TestParamInfo<BadFile>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "unknown
        // pixel" becomes "unknown_pixel".
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

} // namespace
