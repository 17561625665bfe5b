#include <gtest/gtest.h>

#include <string>

#include <SDL.h>

#include "engine/entry.h"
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
            if (windowId.empty()) return engine.quit(0);
            size = xwindow::windowSize(windowId);
            first = xwindow::shoot(windowId, log);
            xwindow::resize(400, 500);
        }
        if (frame == 20) {
            afterResize = xwindow::shoot(windowId, log);
            engine.quit(0);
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
    const platform::UniqueWindow owner(createMainWindow());
    ASSERT_NE(owner, nullptr) << platform::windowError();
    platform::Event event;
    while (platform::pollEvent(event)) {
    }
    SDL_Window* window = xwindow::sdlWindow();
    ASSERT_NE(window, nullptr);
    const uint32_t id = SDL_GetWindowID(window);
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

    std::vector<platform::Event> taken;
    // The server may still expose or resize the new window meanwhile; those
    // are no input and are passed over.
    while (taken.size() < 10 && platform::pollEvent(event))
        if (event.kind != platform::EventKind::Expose && event.kind != platform::EventKind::Resize)
            taken.push_back(event);
    ASSERT_EQ(taken.size(), 2u) << "the motion did not collapse";
    EXPECT_EQ(taken[0].kind, platform::EventKind::KeyDown);
    EXPECT_EQ(taken[0].key, platform::Key::Left);
    EXPECT_EQ(taken[1].kind, platform::EventKind::MouseMove);
    EXPECT_EQ(taken[1].x, 1000 % 240);
    EXPECT_EQ(taken[1].y, 1000 % 320);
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
