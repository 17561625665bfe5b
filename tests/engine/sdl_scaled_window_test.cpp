#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entry.h"
#include "engine/messages.h"
#include "x_window.h"

// The real window scaled: runEngine with display options on a virtual X
// server, photographed from the outside and compared with the 1:1 pattern
// enlarged by nearest neighbour, pixel for pixel, on a black surround.

namespace {

using xwindow::patternAt;

struct Placement {
    int32_t scale, left, top;
};

// The presented picture: the pattern, with the message a key showed over
// it, if any.
std::vector<uint32_t> presented(std::string_view message = {}) {
    std::vector<uint32_t> words(240 * 320);
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            words[static_cast<size_t>(y) * 240 + x] = toBlitWord(patternAt(x, y));
    Messages messages;
    messages.show(message, 1);
    messages.draw(words.data(), 240, 320, 240);
    return words;
}

// Pixels of the shot that are not the picture enlarged at the placement,
// or not black around it.
int32_t mismatches(const xwindow::Screenshot& shot, const Placement& p,
                   const std::vector<uint32_t>& picture = presented()) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < shot.height; ++y) {
        for (int32_t x = 0; x < shot.width; ++x) {
            const int32_t fx = (x - p.left) / p.scale;
            const int32_t fy = (y - p.top) / p.scale;
            const bool inPicture = x >= p.left && y >= p.top && fx < 240 && fy < 320;
            wrong +=
                shot.at(x, y) != (inPicture ? picture[static_cast<size_t>(fy) * 240 + fx] : 0u);
        }
    }
    return wrong;
}

int runPattern(const xwindow::PatternEngine::Script& script, const DisplayOptions& options) {
    return runEngine(
        [&](const EngineParams& params) -> Engine* {
            return new xwindow::PatternEngine(params, script);
        },
        options);
}

void checkScales(const char* renderer = nullptr) {
    // Managed from the start, as on a desktop: full screen needs it.
    const xwindow::WindowManager manager;
    ASSERT_TRUE(manager.running()) << "evilwm did not start";
    struct Case {
        DisplayOptions options;
        xwindow::Size size;
        Placement placement;
    };
    const Case cases[] = {
        {{2, false}, {480, 640}, {2, 0, 0}},
        {{3, false}, {720, 960}, {3, 0, 0}},
        // The whole 2048 x 1536 screen: scale 4, centred.
        {{0, true}, {2048, 1536}, {4, 544, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.options.scale << ", full screen " << c.options.fullscreen);
        std::string windowId;
        xwindow::Size size;
        xwindow::Screenshot shot;
        std::string log;
        std::string drawnBy;
        const auto script = [&](int32_t frame, xwindow::PatternEngine& engine) {
            if (frame < 10) return;
            drawnBy = xwindow::rendererName();
            windowId = xwindow::findMainWindow();
            if (!windowId.empty()) {
                size = xwindow::windowSize(windowId);
                shot = xwindow::shoot(windowId, log);
            }
            engine.quit(0);
        };
        ASSERT_EQ(runPattern(script, c.options), 0);
        ASSERT_FALSE(windowId.empty()) << "no window titled kuvwin";
        if (renderer != nullptr) {
            EXPECT_EQ(drawnBy, renderer);
        }
        EXPECT_EQ(size.width, c.size.width);
        EXPECT_EQ(size.height, c.size.height);
        ASSERT_EQ(shot.width, c.size.width) << log;
        ASSERT_EQ(shot.height, c.size.height) << log;
        EXPECT_EQ(mismatches(shot, c.placement), 0);
    }
}

TEST(SdlScaledWindow, ShowsEveryPixelAsABlockAtScaleTwoThreeAndFullScreen) {
    if (xwindow::inChild()) return checkScales();
    xwindow::runCurrentTestOnVirtualServer();
}

// The same pictures through the renderers a desktop may be given: SDL's
// own software one, which the back end takes, and OpenGL, which
// SDL_RENDER_DRIVER asks for (here Mesa's on the processor, elsewhere the
// graphics card's). Mesa's GL keeps allocations past the unloading of its
// driver at the X connection's close, which the leak checker can no longer
// put a name to, so that run checks no leaks.
TEST(SdlScaledWindow, EveryRendererShowsThePictureEnlargedPixelForPixel) {
    if (xwindow::inChild()) {
        const char* named = std::getenv("SDL_RENDER_DRIVER");
        return checkScales(named != nullptr ? named : "software");
    }
    xwindow::runCurrentTestOnVirtualServer();
    xwindow::runCurrentTestOnVirtualServer("SDL_RENDER_DRIVER=opengl LSAN_OPTIONS=detect_leaks=0");
}

// Scale 2, then the window is made 800 x 700: scale 2 still, centred at
// (160, 30). The mouse is moved over the window before and after, and must
// reach Input in FrameBuffer pixels.
void checkResizeAndMouse() {
    struct Point {
        int32_t x, y;
    };
    std::string windowId;
    xwindow::Screenshot resized;
    Point mouse[3];
    std::string log;
    const auto moveMouse = [&](int32_t x, int32_t y) {
        xwindow::capture("xdotool mousemove --sync --window " + windowId + " " + std::to_string(x) +
                         " " + std::to_string(y));
    };
    const auto script = [&](int32_t frame, xwindow::PatternEngine& engine) {
        const Point seen{engine.keys().mouseX, engine.keys().mouseY};
        switch (frame) {
        case 10:
            windowId = xwindow::findMainWindow();
            if (windowId.empty()) return engine.quit(0);
            return moveMouse(21, 41);
        case 20: mouse[0] = seen; return xwindow::resize(800, 700);
        case 30: resized = xwindow::shoot(windowId, log); return moveMouse(160 + 21, 30 + 41);
        case 40: mouse[1] = seen; return moveMouse(5, 5);
        case 50: mouse[2] = seen; return engine.quit(0);
        default: return;
        }
    };
    ASSERT_EQ(runPattern(script, {2, false}), 0);
    ASSERT_FALSE(windowId.empty()) << "no window titled kuvwin";
    ASSERT_EQ(resized.width, 800) << log;
    ASSERT_EQ(resized.height, 700) << log;
    EXPECT_EQ(mismatches(resized, {2, 160, 30}), 0);
    const Point expected[3] = {{10, 20}, {10, 20}, {-78, -13}}; // the last on the border
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mouse[i].x, expected[i].x) << "mouse " << i;
        EXPECT_EQ(mouse[i].y, expected[i].y) << "mouse " << i;
    }
}

TEST(SdlScaledWindow, AResizedWindowIsRedrawnCentredAndTheMouseMapsBackToFrameBufferPixels) {
    if (xwindow::inChild()) return checkResizeAndMouse();
    xwindow::runCurrentTestOnVirtualServer();
}

// The designed window: F11 makes it full screen (scaled, centred), Alt+Enter
// gives it back, and it is the designed 1:1 window again. Each switch says
// so over the picture for a while.
void checkFullscreenKeys() {
    const xwindow::WindowManager manager;
    ASSERT_TRUE(manager.running()) << "evilwm did not start";
    std::string windowId;
    xwindow::Size sizes[2];
    xwindow::Screenshot shots[2];
    std::string log;
    const auto script = [&](int32_t frame, xwindow::PatternEngine& engine) {
        switch (frame) {
        case 10:
            windowId = xwindow::findMainWindow();
            if (windowId.empty()) return engine.quit(0);
            // Keys typed through XTEST go to the window with the focus.
            xwindow::capture("xdotool windowfocus --sync " + windowId + " 2>/dev/null");
            xwindow::capture("xdotool key F11");
            return;
        case 40:
            sizes[0] = xwindow::windowSize(windowId);
            shots[0] = xwindow::shoot(windowId, log);
            xwindow::capture("xdotool key alt+Return");
            return;
        case 70:
            sizes[1] = xwindow::windowSize(windowId);
            shots[1] = xwindow::shoot(windowId, log);
            return engine.quit(0);
        default: return;
        }
    };
    ASSERT_EQ(runPattern(script, {}), 0);
    ASSERT_FALSE(windowId.empty()) << "no window titled kuvwin";
    EXPECT_EQ(sizes[0].width, 2048);
    EXPECT_EQ(sizes[0].height, 1536);
    ASSERT_EQ(shots[0].width, 2048) << log;
    EXPECT_EQ(mismatches(shots[0], {4, 544, 128}, presented("Full screen")), 0);
    EXPECT_EQ(sizes[1].width, 240);
    EXPECT_EQ(sizes[1].height, 320);
    ASSERT_EQ(shots[1].width, 240) << log;
    EXPECT_EQ(mismatches(shots[1], {1, 0, 0}, presented("Window")), 0);
}

TEST(SdlScaledWindow, F11AndAltEnterSwitchFullScreenAndBack) {
    if (xwindow::inChild()) return checkFullscreenKeys();
    xwindow::runCurrentTestOnVirtualServer();
}

} // namespace
