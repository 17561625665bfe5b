#include <gtest/gtest.h>

#include "engine/viewport.h"

namespace {

struct Fit {
    int32_t clientWidth, clientHeight;
    Viewport expected;
};
const Fit kFits[] = {
    {240, 320, {1, 0, 0, 240, 320}},      // the designed window
    {480, 640, {2, 0, 0, 480, 640}},      // --scale 2 exactly
    {720, 960, {3, 0, 0, 720, 960}},      // --scale 3 exactly
    {1920, 1080, {3, 600, 60, 720, 960}}, // a 1080p desktop: height decides
    {800, 700, {2, 160, 30, 480, 640}},   // a resized window, centred both ways
    {719, 960, {2, 119, 160, 480, 640}},  // one column short of scale 3
    {2560, 641, {2, 1040, 0, 480, 640}},  // width to spare, height just fits
    {239, 320, {1, 0, 0, 240, 320}},      // smaller than the picture: top-left
    {100, 50, {1, 0, 0, 240, 320}},       {0, 0, {1, 0, 0, 240, 320}}, // minimised
};

TEST(Viewport, FitsTheLargestWholeScaleCentred) {
    for (const Fit& f : kFits) {
        const Viewport v = fitViewport(f.clientWidth, f.clientHeight, 240, 320);
        EXPECT_EQ(v, f.expected) << f.clientWidth << "x" << f.clientHeight << ": scale " << v.scale
                                 << " at " << v.left << "," << v.top;
    }
}

TEST(Viewport, MapsClientPointsBackToFrameBufferPixels) {
    struct Case {
        Viewport viewport;
        int32_t clientX, clientY;
        int32_t x, y;
    };
    const Case cases[] = {
        {{1, 0, 0, 240, 320}, 10, 20, 10, 20},          // designed: unchanged
        {{1, 0, 0, 240, 320}, 300, 400, 300, 400},      // beyond the picture stays beyond
        {{2, 0, 0, 480, 640}, 21, 41, 10, 20},          // inside one 2 x 2 block
        {{2, 0, 0, 480, 640}, 479, 639, 239, 319},      // the last block
        {{3, 600, 60, 720, 960}, 632, 122, 10, 20},     // centred, last pixel of a block
        {{3, 600, 60, 720, 960}, 599, 59, -1, -1},      // the border just left of and above it
        {{3, 600, 60, 720, 960}, 0, 0, -200, -20},      // the desktop's corner
        {{3, 600, 60, 720, 960}, 1320, 1020, 240, 320}, // just past the picture
    };
    for (const Case& c : cases) {
        const FramePoint p = toFramePoint(c.viewport, c.clientX, c.clientY);
        EXPECT_EQ(p.x, c.x) << c.clientX << "," << c.clientY << " at scale " << c.viewport.scale;
        EXPECT_EQ(p.y, c.y) << c.clientX << "," << c.clientY << " at scale " << c.viewport.scale;
    }
}

} // namespace
