/*
 * Checks platform::surroundBands by counting paint: the picture and the bands are painted into a
 * grid with one counter per client pixel, and a case passes when each counter ends at one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/surround.h"

namespace {

// Every client pixel is covered exactly once by the picture or a band,
// wherever the picture lies: centred, in a corner, larger than the client
// area, or partly outside it.
TEST(SurroundBands, CoverTheRestOfTheClientAreaExactlyOnce) {
    struct Case {
        platform::Rect picture;
        platform::Size client;
    };
    const Case cases[] = {
        {{0, 0, 240, 320}, {240, 320}},        {{0, 0, 480, 640}, {480, 640}},
        {{600, 60, 1320, 1020}, {1920, 1080}}, {{160, 30, 640, 670}, {800, 700}},
        {{1040, 0, 1520, 640}, {2560, 641}},   {{0, 0, 240, 320}, {100, 50}},
        {{0, 0, 240, 320}, {500, 700}},        {{0, 0, 240, 320}, {0, 0}},
        {{-10, -20, 50, 60}, {40, 100}},       {{30, 40, 90, 90}, {60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.width << "x" << c.client.height << " around "
                                        << c.picture.left << "," << c.picture.top);
        platform::Rect bands[4];
        const int32_t count = platform::surroundBands(c.picture, c.client, bands);
        ASSERT_LE(count, 4);
        std::vector<int32_t> cover(static_cast<size_t>(c.client.width) * c.client.height, 0);
        auto paint = [&](const platform::Rect& r) {
            // Clipped to the client area, so a picture reaching outside it stays within cover:
            // {-10, -20, 50, 60} in 40 x 100 paints columns 0 to 39 and rows 0 to 59.
            for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, c.client.height); ++y)
                for (int32_t x = std::max(r.left, 0); x < std::min(r.right, c.client.width); ++x)
                    ++cover[static_cast<size_t>(y) * c.client.width + x];
        };
        paint(c.picture);
        for (int32_t i = 0; i < count; ++i) {
            // Checked before painting, whose clipping would hide a band that overhangs. With the 0
            // x 0 client no band can meet these limits, so returning one fails the case.
            EXPECT_LT(bands[i].left, bands[i].right);
            EXPECT_LT(bands[i].top, bands[i].bottom);
            EXPECT_GE(bands[i].left, 0);
            EXPECT_GE(bands[i].top, 0);
            EXPECT_LE(bands[i].right, c.client.width);
            EXPECT_LE(bands[i].bottom, c.client.height);
            paint(bands[i]);
        }
        // A gap leaves 0 and an overlap 2 or more; either adds one here.
        int32_t wrong = 0;
        for (int32_t n : cover)
            wrong += n != 1;
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
