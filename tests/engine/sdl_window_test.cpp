#include <gtest/gtest.h>

#include <string>

#include "engine/entry.h"
#include "x_window.h"

// The real window: the SDL build runs on a virtual X server, draws a test
// pattern into the FrameBuffer and is photographed from the outside.

namespace {

using xwindow::patternAt;

int32_t mismatches(const xwindow::Screenshot& shot) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            wrong += shot.at(x, y) != toBlitWord(patternAt(x, y));
    return wrong;
}

void checkWindow() {
    std::string windowId;
    xwindow::Size size;
    xwindow::Screenshot first;
    xwindow::Screenshot afterResize;
    std::string log;
    const auto script = [&](int32_t frame, xwindow::PatternEngine& engine) {
        if (frame == 10) {
            windowId = xwindow::findMainWindow();
            if (windowId.empty()) return platform::postQuitMessage(0);
            size = xwindow::windowSize(windowId);
            first = xwindow::shoot(windowId, log);
            platform::moveWindow(engine.window(), 0, 0, 400, 500, true);
        }
        if (frame == 20) {
            afterResize = xwindow::shoot(windowId, log);
            platform::postQuitMessage(0);
        }
    };
    ASSERT_EQ(runEngine([&](const EngineParams& params) -> Engine* {
                  return new xwindow::PatternEngine(params, script);
              }),
              0);
    ASSERT_FALSE(windowId.empty()) << "no window titled kuvwin";
    EXPECT_EQ(size.width, 240);
    EXPECT_EQ(size.height, 320);
    ASSERT_EQ(first.width, 240) << log;
    ASSERT_EQ(first.height, 320);
    EXPECT_EQ(first.at(0, 0), 0xF8FCF8u) << "the white row is at the top";
    EXPECT_EQ(first.at(239, 319), toBlitWord(patternAt(239, 319)));
    EXPECT_EQ(mismatches(first), 0);
    ASSERT_EQ(afterResize.width, 400) << log;
    ASSERT_EQ(afterResize.height, 500);
    EXPECT_EQ(mismatches(afterResize), 0) << "a larger window shows the image unscaled";
}

TEST(SdlWindow, ShowsTheFrameBufferOneToOneAtTheTopLeft) {
    if (xwindow::inChild()) return checkWindow();
    xwindow::runCurrentTestOnVirtualServer();
}

} // namespace
