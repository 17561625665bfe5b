// The desktop icon drawn from a picture of the text art: whole-factor
// blocks, the colour set's colours as the board shows them, value 0
// transparent, and the faults the tool must refuse.
#include "demo/tools/icon_image.h"
#include "machine/graphics.h"
#include "testing/temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A 4 x 4 picture of 16 different pixels, 0xRRGGBBAA, one of them clear.
std::vector<uint32_t> testCard() {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 16; ++i)
        pixels.push_back(i == 5 ? 0 : (0x10 * i) << 24 | (0xFF - i) << 16 | (i * 7) << 8 | 0xFF);
    return pixels;
}

TEST(IconImage, EveryPicturePixelIsASquareBlockOfIt) {
    const std::vector<uint32_t> card = testCard();
    for (const int32_t size : {4, 8, 32}) {
        SCOPED_TRACE(size);
        IconImage icon;
        std::string error;
        ASSERT_TRUE(enlargeIcon(card, size, icon, error)) << error;
        ASSERT_EQ(icon.size, size);
        const size_t side = static_cast<size_t>(size);
        ASSERT_EQ(icon.rgba.size(), side * side * 4);
        const size_t scale = side / 4;
        for (size_t y = 0; y < side; ++y) {
            for (size_t x = 0; x < side; ++x) {
                const uint32_t expected = card[y / scale * 4 + x / scale];
                const uint8_t* pixel = &icon.rgba[(y * side + x) * 4];
                const uint32_t got = static_cast<uint32_t>(pixel[0]) << 24 |
                                     static_cast<uint32_t>(pixel[1]) << 16 |
                                     static_cast<uint32_t>(pixel[2]) << 8 | pixel[3];
                ASSERT_EQ(got, expected) << x << "," << y;
            }
        }
    }
}

TEST(IconImage, RefusesSizesThatAreNoWholeMultipleAndPicturesThatAreNotSquare) {
    struct Case {
        const char* what;
        size_t pixels;
        int32_t size;
        const char* message;
    };
    const Case cases[] = {
        {"a sprite at 24", 256, 24, "no whole multiple of the 16-pixel picture"},
        {"a tile at 12", 64, 12, "no whole multiple of the 8-pixel picture"},
        {"size 0", 16, 0, "an icon of 0 pixels"},
        {"a negative size", 16, -4, "an icon of -4 pixels"},
        {"10 pixels", 10, 32, "a picture of 10 pixels is not square"},
        {"no pixels", 0, 32, "a picture of 0 pixels is not square"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IconImage icon;
        std::string error;
        EXPECT_FALSE(enlargeIcon(std::vector<uint32_t>(c.pixels, 0xFFFFFFFF), c.size, icon, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(IconImage, ShowsTheArtInItsColourSetWithValue0Clear) {
    ArtPicture picture;
    picture.sprite = true;
    picture.pixels = {0, 1, 2, 3};
    // The board's colours: red in the low byte.
    const std::array<uint32_t, 4> colours = {0x000000, 0x97FF21, 0x0000DE, 0xDEDEDE};
    const std::vector<uint32_t> pixels = artPixels(picture, colours);
    const std::vector<uint32_t> expected = {0x00000000, 0x21FF97FF, 0xDE0000FF, 0xDEDEDEFF};
    EXPECT_EQ(pixels, expected);
}

TEST(IconImage, TakesTheNamedColourSetAsTheBoardShowsIt) {
    const std::filesystem::path dir = makeTempDirectory("kuv_icon_palette_");
    const std::string path = (dir / "palette.txt").string();
    {
        std::ofstream out(path);
        out << "color 0 black 0 0 0\n"
               "color 1 violet 222 33 151\n"
               "color 5 sea 0 151 222\n"
               "set 0 hidden black black black black\n"
               "set 9 hero black sea violet sea\n";
    }
    PaletteImages proms;
    std::string error;
    ASSERT_TRUE(readPaletteFile(path, proms, error)) << error;
    std::filesystem::remove_all(dir);

    EXPECT_EQ(findSet(proms, "hero"), std::optional<size_t>(9));
    EXPECT_EQ(findSet(proms, "hidden"), std::optional<size_t>(0));
    EXPECT_EQ(findSet(proms, "villain"), std::nullopt);
    // Sets the file does not define have no name to be found by.
    EXPECT_EQ(findSet(proms, ""), std::nullopt);

    const std::array<uint32_t, 4> colours = setColours(proms, 9);
    EXPECT_EQ(colours[0], 0u);
    EXPECT_EQ(colours[1], decodeColor(proms.paletteProm[5]));
    EXPECT_EQ(colours[2], 0x9721DEu); // violet: red in the low byte
    EXPECT_EQ(colours[3], colours[1]);
}

TEST(IconImage, FindsAPictureByItsName) {
    std::vector<ArtPicture> pictures(3);
    pictures[0].name = "chaser";
    pictures[1].name = "player right open";
    pictures[2].name = "player right";
    EXPECT_EQ(findPicture(pictures, "player right"), &pictures[2]);
    EXPECT_EQ(findPicture(pictures, "player right open"), &pictures[1]);
    EXPECT_EQ(findPicture(pictures, "player"), nullptr);
}

} // namespace
