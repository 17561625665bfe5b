#include <gtest/gtest.h>

#include <string>

#include <SDL.h>

#include "engine/entry.h"
#include "engine/platform/backend.h"
#include "engine/window.h"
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

// A mouse swept over the window queues SDL motion events faster than the
// loop takes messages: they collapse into one move behind the key.
void checkMotion() {
    platform::Window window = nullptr;
    ASSERT_TRUE(createMainWindow(1, window, kWindowWidth, kWindowHeight));
    const platform::UniqueWindow owner(window);
    platform::Message message;
    while (platform::peekMessage(message)) {
    }
    // The only SDL window of this process.
    uint32_t id = 0;
    for (uint32_t candidate = 1; candidate < 64 && id == 0; ++candidate)
        if (SDL_GetWindowFromID(candidate) != nullptr) id = candidate;
    ASSERT_NE(id, 0u);
    for (int32_t i = 1; i <= 1000; ++i) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = id;
        motion.motion.x = i % 240;
        motion.motion.y = i % 320;
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = id;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_LEFT;
    ASSERT_EQ(SDL_PushEvent(&key), 1);

    std::vector<platform::Message> taken;
    // The server may still expose the new window meanwhile; paint requests
    // are no input and are passed over.
    while (taken.size() < 10 && platform::peekMessage(message))
        if (message.kind != platform::MessageKind::Paint) taken.push_back(message);
    ASSERT_EQ(taken.size(), 2u) << "the motion did not collapse";
    EXPECT_EQ(taken[0].kind, platform::MessageKind::KeyDown);
    EXPECT_EQ(taken[0].wParam, 37u);
    EXPECT_EQ(taken[1].kind, platform::MessageKind::MouseMove);
    EXPECT_EQ(taken[1].lParam, platform::packPoint(1000 % 240, 1000 % 320));
}

TEST(SdlWindow, ShowsTheFrameBufferOneToOneAtTheTopLeft) {
    if (xwindow::inChild()) return checkWindow();
    xwindow::runCurrentTestOnVirtualServer();
}

TEST(SdlWindow, AThousandMotionEventsCollapseBehindAKey) {
    if (xwindow::inChild()) return checkMotion();
    xwindow::runCurrentTestOnVirtualServer();
}

} // namespace
