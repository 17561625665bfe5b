// The desktop icon: the emblem enlarged in whole-factor blocks, the faults
// the tool must refuse, and the icons the build drew.
#include "demo/tools/art_file.h"
#include "demo/tools/icon_image.h"

#include <gtest/gtest.h>

#include <png.h>

namespace {

// A 4 x 4 picture of 16 different pixels, 0xRRGGBBAA, one of them clear.
std::vector<uint32_t> testCard() {
    std::vector<uint32_t> pixels;
    // Pixel 1 is 0x10FE07FF: red rises by 16, green falls by 1 and blue rises by 7 per pixel, so a
    // swapped channel or a misplaced block shows up. Pixel 5 is all zero, which checks that alpha
    // is copied rather than set to opaque.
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
        // The card is 4 pixels wide, so size 32 gives blocks of 8, and size 4 gives a scale of 1,
        // a plain copy.
        const size_t scale = side / 4;
        for (size_t y = 0; y < side; ++y) {
            for (size_t x = 0; x < side; ++x) {
                // At size 8 the scale is 2, so icon pixel (5,2) comes from card column 2, row 1,
                // which is card[6].
                const uint32_t expected = card[y / scale * 4 + x / scale];
                const uint8_t* pixel = &icon.rgba[(y * side + x) * 4];
                // The bytes are joined in R, G, B, A order by hand, so the comparison does not
                // depend on the host's byte order.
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
    // 256 pixels make a picture 16 wide, and 24 is not a multiple of 16. Size 0 and 0 pixels have
    // rows of their own because zero would pass a plain multiple or square check.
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

// The build's icons are the emblem of the art, pixel for pixel at 32 and
// enlarged at the other sizes.
TEST(BundledIcon, IsTheEmblemAtEverySize) {
    PaletteImages palette;
    ArtEmblem emblem;
    std::string error;
    // The palette has to be read first, since reading the emblem takes it as an input.
    ASSERT_TRUE(readPaletteFile(KUV_DEMO_SOURCE_DIR "/art/palette.txt", palette, error)) << error;
    ASSERT_TRUE(readEmblemFile(KUV_DEMO_SOURCE_DIR "/art/emblem.txt", palette, emblem, error))
        << error;
    for (const int32_t size : {32, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string path =
            KUV_DEMO_BINARY_DIR "/icons/kuvpac-" + std::to_string(size) + ".png";
        png_image png{};
        // libpng's simplified API rejects an image whose version is not set.
        png.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&png, path.c_str()), 0) << path;
        // Has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it: four bytes
        // per pixel here, whatever layout the file stores.
        png.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
        ASSERT_NE(png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr), 0) << path;
        IconImage expected;
        ASSERT_TRUE(enlargeIcon(emblem.pixels, size, expected, error)) << error;
        // Equal bytes alone would not prove the shape, as 16 x 64 and 32 x 32 pixels fill buffers
        // of the same length.
        EXPECT_EQ(static_cast<int32_t>(png.width), size);
        EXPECT_EQ(static_cast<int32_t>(png.height), size);
        EXPECT_EQ(rgba, expected.rgba);
    }
}

} // namespace
