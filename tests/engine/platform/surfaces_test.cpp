/*
 * Draws generated images into a headless window and compares the window's pixels with a sampling
 * computed here. Image supplies the pixels and their description, and each Stretch row pairs a
 * destination with a source rectangle. For each row the window is filled with a marker colour, the
 * image is blitted, and every client pixel is checked, so drawing outside the destination counts
 * as an error too. A last test covers equal rectangles, where no scaling takes place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "headless_window.h"

// The image blit into a window context, stretched: compared pixel for pixel
// with nearest-neighbour sampling computed directly, one division per pixel.

namespace {

namespace headless = platform::headless;

// No image in the table contains this value: the largest has 48 words, which end at 0x010000 + 47
// * 0x0301 = 0x018D2F.
constexpr uint32_t kUntouched = 0x00123456;

struct Image {
    int32_t width;
    int32_t height; // positive: stored bottom row first
    std::vector<uint32_t> words;

    Image(int32_t w, int32_t h) : width(w), height(h), words(static_cast<size_t>(w) * std::abs(h)) {
        // Each word differs from the others, so a pixel taken from the wrong place shows up.
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<uint32_t>(0x010000 + i * 0x0301);
    }
    // The pixel at image row y counted from the top.
    uint32_t at(int32_t x, int32_t y) const {
        const int32_t rows = std::abs(height);
        // In a 3 x 2 image stored bottom row first, the top left pixel is words[3]; with height -2
        // it would be words[0].
        const int32_t stored = height > 0 ? rows - 1 - y : y;
        return words[static_cast<size_t>(stored) * width + x];
    }
    platform::BitmapInfo info() const {
        platform::BitmapInfo i{};
        i.headerSize = 40;
        i.width = width;
        i.height = height;
        i.planes = 1;
        i.bitCount = 32;
        return i;
    }
};

// Right and bottom edges are exclusive. The source rectangle counts rows from the top of the
// image, whichever way they are stored.
struct Stretch {
    const char* name;
    int32_t imageWidth, imageHeight;
    platform::Rect to, from;
};

const Stretch kStretches[] = {
    {"whole scale 2", 3, 2, {1, 1, 7, 5}, {0, 0, 3, 2}},
    {"whole scale 4, top-down image", 5, -3, {10, 20, 30, 32}, {0, 0, 5, 3}},
    {"different scales across and down", 4, 4, {0, 0, 12, 8}, {0, 0, 4, 4}},
    {"a fraction: 3 onto 7", 3, 3, {2, 3, 9, 10}, {0, 0, 3, 3}},
    {"shrunk: 6 onto 4", 6, 6, {0, 0, 4, 4}, {0, 0, 6, 6}},
    {"a part of the image", 8, 6, {5, 5, 17, 14}, {2, 1, 6, 4}},
    {"off the top-left of the window", 4, 4, {-5, -3, 7, 9}, {0, 0, 4, 4}},
    {"off the bottom-right of the window", 4, 4, {40, 50, 56, 70}, {0, 0, 4, 4}},
    {"a source reaching past the image", 4, 4, {0, 0, 12, 12}, {-1, 2, 5, 6}},
};

TEST(BlitImage, StretchesToTheDestinationByNearestNeighbour) {
    HeadlessWindow w;
    platform::moveWindow(w.window, 0, 0, 48 + 16, 60 + 39, false); // a 48 x 60 client area
    for (const Stretch& c : kStretches) {
        SCOPED_TRACE(c.name);
        const Image image(c.imageWidth, c.imageHeight);
        const platform::Brush fill{kUntouched};
        // The window is shared by all cases, so the previous one's pixels must be covered first.
        platform::fillRect(w.windowDC, {0, 0, 48, 60}, fill);
        platform::blitImage(w.windowDC, c.to, c.from, image.words.data(), image.info());
        const uint32_t* window = headless::windowPixels();
        ASSERT_NE(window, nullptr);
        const int32_t toWidth = c.to.right - c.to.left;
        const int32_t toHeight = c.to.bottom - c.to.top;
        const int32_t fromWidth = c.from.right - c.from.left;
        const int32_t fromHeight = c.from.bottom - c.from.top;
        int32_t wrong = 0;
        int32_t drawn = 0;
        for (int32_t y = 0; y < 60; ++y) {
            for (int32_t x = 0; x < 48; ++x) {
                uint32_t expected = kUntouched;
                const bool inside =
                    x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom;
                if (inside) {
                    // Inside the destination the offset is never negative, so the division rounds
                    // down. Stretching 3 onto 7 gives source columns 0 0 0 1 1 2 2, and shrinking
                    // 6 onto 4 gives 0 1 3 4.
                    const int32_t sx = c.from.left + (x - c.to.left) * fromWidth / toWidth;
                    const int32_t sy = c.from.top + (y - c.to.top) * fromHeight / toHeight;
                    // Samples outside the image leave the window as it was: with a source from -1
                    // to 5 over 12 pixels, columns 0 and 1 map to -1 and columns 10 and 11 to 4.
                    if (sx >= 0 && sx < image.width && sy >= 0 && sy < std::abs(image.height))
                        expected = image.at(sx, sy);
                }
                drawn += expected != kUntouched;
                wrong += window[y * 48 + x] != expected;
            }
        }
        // Guards against a case whose expected picture is empty, which a blit that draws nothing
        // would pass.
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BlitImage, SameSizeRectanglesStillCopyPixelForPixel) {
    HeadlessWindow w;
    const Image image(240, 320);
    platform::blitImage(w.windowDC, {0, 0, 240, 320}, {0, 0, 240, 320}, image.words.data(),
                        image.info());
    const uint32_t* window = headless::windowPixels();
    int32_t wrong = 0;
    // Indexing by y * 240 relies on the client area being 240 wide without a moveWindow call.
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            wrong += window[y * 240 + x] != image.at(x, y);
    EXPECT_EQ(wrong, 0);
}

} // namespace
