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

// A 4 x 4 picture with every value, no two neighbours alike along a row.
ArtPicture smallPicture() {
    ArtPicture picture;
    picture.name = "test card";
    picture.pixels = {0, 1, 2, 3, //
                      1, 2, 3, 0, //
                      2, 3, 0, 1, //
                      3, 0, 1, 2};
    return picture;
}

constexpr std::array<uint32_t, 4> kColours = {0x000000, 0x0000FF, 0x00FF00, 0xDE21FF};

TEST(IconImage, EveryArtPixelIsASquareBlockOfItsColour) {
    const ArtPicture picture = smallPicture();
    for (const int32_t size : {4, 8, 32}) {
        SCOPED_TRACE(size);
        IconImage icon;
        std::string error;
        ASSERT_TRUE(drawIcon(picture, kColours, size, icon, error)) << error;
        ASSERT_EQ(icon.size, size);
        ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size * size * 4));
        const size_t side = static_cast<size_t>(size);
        const size_t scale = side / 4;
        for (size_t y = 0; y < side; ++y) {
            for (size_t x = 0; x < side; ++x) {
                const uint8_t value = picture.pixels[y / scale * 4 + x / scale];
                const uint8_t* pixel = &icon.rgba[(y * side + x) * 4];
                const uint32_t rgb = value == 0 ? 0 : kColours[value];
                EXPECT_EQ(pixel[0], static_cast<uint8_t>(rgb)) << x << "," << y;
                EXPECT_EQ(pixel[1], static_cast<uint8_t>(rgb >> 8)) << x << "," << y;
                EXPECT_EQ(pixel[2], static_cast<uint8_t>(rgb >> 16)) << x << "," << y;
                // Value 0 is transparent, as in a sprite; the rest opaque.
                EXPECT_EQ(pixel[3], value == 0 ? 0 : 0xFF) << x << "," << y;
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
        {"a sprite at 24", 256, 24, "no whole multiple of \"test card\", 16 pixels wide"},
        {"a tile at 12", 64, 12, "8 pixels wide"},
        {"size 0", 16, 0, "an icon of 0 pixels"},
        {"a negative size", 16, -4, "an icon of -4 pixels"},
        {"10 pixels", 10, 32, "is not square"},
        {"no pixels", 0, 32, "is not square"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArtPicture picture = smallPicture();
        picture.pixels.assign(c.pixels, 1);
        IconImage icon;
        std::string error;
        EXPECT_FALSE(drawIcon(picture, kColours, c.size, icon, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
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
    std::vector<ArtPicture> pictures(3, smallPicture());
    pictures[1].name = "player right open";
    pictures[2].name = "player right";
    EXPECT_EQ(findPicture(pictures, "player right"), &pictures[2]);
    EXPECT_EQ(findPicture(pictures, "player right open"), &pictures[1]);
    EXPECT_EQ(findPicture(pictures, "player"), nullptr);
}

} // namespace
