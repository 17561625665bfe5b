#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entry.h"
#include "engine/messages.h"
#include "x_screen.h"
#include "x_window.h"

// The real SDL window on screens of the sizes players have: where a scaled
// window goes, the pointer in full screen, and full screen on a desktop
// without a window manager, each on a virtual X server of its own.

namespace {

using xwindow::patternAt;

int runPattern(const xwindow::PatternEngine::Script& script, const DisplayOptions& options) {
    return runEngine(
        [&](const EngineParams& params) -> Engine* {
            return new xwindow::PatternEngine(params, script);
        },
        options);
}

struct Placed {
    int32_t scale, x, y;
};

// Scales 1 to 4 on the screen the child runs on, without a window manager
// (so the window has no frame): each window lies wholly on the screen, at
// the scale and place the rule gives for that screen.
void checkPlacement(const std::vector<Placed>& expected) {
    const xscreen::Size screen = xscreen::screenSize();
    for (int32_t scale = 1; scale <= 4; ++scale) {
        SCOPED_TRACE(testing::Message()
                     << screen.width << " x " << screen.height << ", scale " << scale);
        xwindow::Geometry seen;
        const auto script = [&](int32_t frame, xwindow::PatternEngine& engine) {
            if (frame < 5) return;
            const std::string id = xwindow::findMainWindow();
            if (!id.empty()) seen = xwindow::windowGeometry(id);
            engine.quit(0);
        };
        testing::internal::CaptureStderr();
        const int status = runPattern(script, {scale, false, {}});
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 0) << err;
        const Placed& want = expected[static_cast<size_t>(scale - 1)];
        EXPECT_EQ(seen.width, 240 * want.scale);
        EXPECT_EQ(seen.height, 320 * want.scale);
        EXPECT_EQ(seen.x, want.x);
        EXPECT_EQ(seen.y, want.y);
        EXPECT_GE(seen.x, 0);
        EXPECT_GE(seen.y, 0);
        EXPECT_LE(seen.x + seen.width, screen.width);
        EXPECT_LE(seen.y + seen.height, screen.height);
        // A window made smaller says so, in one line.
        const size_t lines = static_cast<size_t>(std::count(err.begin(), err.end(), '\n'));
        EXPECT_EQ(lines, want.scale < scale ? 1u : 0u) << err;
    }
}

struct Screen {
    int32_t width, height;
    std::vector<Placed> placed; // for scales 1 to 4
};
const Screen kScreens[] = {
    {1024, 768, {{1, 400, 300}, {2, 272, 64}, {2, 272, 64}, {2, 272, 64}}},
    {1366, 768, {{1, 400, 300}, {2, 443, 64}, {2, 443, 64}, {2, 443, 64}}},
    {1920, 1080, {{1, 400, 300}, {2, 400, 300}, {3, 600, 60}, {3, 600, 60}}},
};

TEST(SdlScreen, ScaledWindowsLieWhollyOnScreensOf1024And1366And1920) {
    const xscreen::Size screen = xscreen::screenSize();
    if (xwindow::inChild()) {
        for (const Screen& s : kScreens)
            if (s.width == screen.width && s.height == screen.height)
                return checkPlacement(s.placed);
        FAIL() << "no case for " << screen.width << " x " << screen.height;
    }
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        xwindow::runCurrentTestOnVirtualServer("", {s.width, s.height});
    }
}

// The pattern presented with a message over it, in a 240 x 320 client area.
int32_t mismatches(const xwindow::Screenshot& shot, std::string_view message) {
    std::vector<uint32_t> picture(240 * 320);
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            picture[static_cast<size_t>(y) * 240 + x] = toBlitWord(patternAt(x, y));
    Messages messages;
    messages.show(message, 1);
    messages.draw(picture.data(), 240, 320, 240);
    if (shot.width != 240 || shot.height != 320) return -1;
    int32_t wrong = 0;
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            wrong += shot.at(x, y) != picture[static_cast<size_t>(y) * 240 + x];
    return wrong;
}

// No window manager: F11, and --fullscreen, leave the window as it is,
// picture and all, and say so over it (a bare X server never makes a
// window full screen; it used to turn the picture black).
void checkNoFullscreen(bool byKey) {
    std::string windowId;
    xwindow::Size size;
    xwindow::Screenshot shot;
    std::string log;
    const auto script = [&](int32_t frame, xwindow::PatternEngine& engine) {
        if (frame == 10) {
            windowId = xwindow::findMainWindow();
            if (windowId.empty()) return engine.quit(0);
            if (byKey) {
                xwindow::capture("xdotool windowfocus --sync " + windowId + " 2>/dev/null");
                xwindow::capture("xdotool key F11");
            }
        }
        if (frame == 40) {
            size = xwindow::windowSize(windowId);
            shot = xwindow::shoot(windowId, log);
            engine.quit(0);
        }
    };
    ASSERT_EQ(runPattern(script, {0, !byKey, {}}), 0);
    ASSERT_FALSE(windowId.empty()) << "no window titled kuvwin";
    EXPECT_EQ(size.width, 240);
    EXPECT_EQ(size.height, 320);
    EXPECT_EQ(mismatches(shot, "Full screen is not available here"), 0) << log;
}

TEST(SdlScreen, WithoutAWindowManagerFullScreenStaysWindowedAndSaysSo) {
    if (xwindow::inChild()) {
        checkNoFullscreen(true);
        checkNoFullscreen(false);
        return;
    }
    xwindow::runCurrentTestOnVirtualServer();
}

// With a window manager: the pointer over the window shows, over the full
// screen picture it does not, and back in the window it shows again.
void checkPointer() {
    const xwindow::WindowManager manager;
    ASSERT_TRUE(manager.running()) << "evilwm did not start";
    std::string windowId;
    xscreen::Pointer seen[3] = {};
    bool fullscreen[3] = {};
    const auto look = [&](int32_t i, xwindow::PatternEngine& engine) {
        xwindow::movePointer(windowId, 100 + i, 100);
        seen[i] = xscreen::pointer();
        fullscreen[i] = engine.getDisplay().isFullscreen();
    };
    const auto script = [&](int32_t frame, xwindow::PatternEngine& engine) {
        switch (frame) {
        case 10:
            windowId = xwindow::findMainWindow();
            if (windowId.empty()) return engine.quit(0);
            xwindow::capture("xdotool windowfocus --sync " + windowId + " 2>/dev/null");
            look(0, engine);
            xwindow::capture("xdotool key F11");
            return;
        case 40:
            look(1, engine);
            xwindow::capture("xdotool key F11");
            return;
        case 70: look(2, engine); return engine.quit(0);
        default: return;
        }
    };
    ASSERT_EQ(runPattern(script, {}), 0);
    ASSERT_FALSE(windowId.empty()) << "no window titled kuvwin";
    // Pointer values: 1 shown, 2 hidden.
    EXPECT_FALSE(fullscreen[0]);
    EXPECT_EQ(seen[0], xscreen::Pointer::Shown) << "over the window";
    EXPECT_TRUE(fullscreen[1]);
    EXPECT_EQ(seen[1], xscreen::Pointer::Hidden) << "over the full screen picture";
    EXPECT_FALSE(fullscreen[2]);
    EXPECT_EQ(seen[2], xscreen::Pointer::Shown) << "over the window again";
}

TEST(SdlScreen, ThePointerIsHiddenOverTheFullScreenPicture) {
    if (xwindow::inChild()) return checkPointer();
    xwindow::runCurrentTestOnVirtualServer();
}

} // namespace
