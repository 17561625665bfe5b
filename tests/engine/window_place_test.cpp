#include <gtest/gtest.h>

#include <string>

#include "engine/entry.h"
#include "engine/platform/headless/headless.h"
#include "engine/window.h"

// Where a scaled main window goes on the screen, and at what scale: the
// rule as a table of screens, then the window the process entry makes on
// the scripted back end's screen.

namespace {

namespace headless = platform::headless;

constexpr platform::Size kFrame{240, 320};

platform::ScreenRoom screen(int32_t width, int32_t height, platform::Insets frame = {}) {
    return {{0, 0, width, height}, frame};
}

TEST(WindowPlace, KeepsItsPlaceWhereItFitsElseIsCentredAtTheLargestScaleThatFits) {
    // The frame of a desktop whose windows have borders and a title bar.
    constexpr platform::Insets kTitled{8, 31, 8, 8};
    struct Case {
        const char* screen;
        platform::ScreenRoom room;
        int32_t scale;
        WindowPlace place;
    };
    const Case cases[] = {
        // 1024 x 768: scale 1 fits at (400, 300); 2 fits only centred; 3
        // and 4 become 2.
        {"1024x768", screen(1024, 768), 1, {400, 300, 1}},
        {"1024x768", screen(1024, 768), 2, {272, 64, 2}},
        {"1024x768", screen(1024, 768), 3, {272, 64, 2}},
        {"1024x768", screen(1024, 768), 4, {272, 64, 2}},
        {"1366x768", screen(1366, 768), 1, {400, 300, 1}},
        {"1366x768", screen(1366, 768), 2, {443, 64, 2}},
        {"1366x768", screen(1366, 768), 3, {443, 64, 2}},
        {"1366x768", screen(1366, 768), 4, {443, 64, 2}},
        // 1920 x 1080: 2 fits where it is asked for, 3 only centred, 4 is 3.
        {"1920x1080", screen(1920, 1080), 1, {400, 300, 1}},
        {"1920x1080", screen(1920, 1080), 2, {400, 300, 2}},
        {"1920x1080", screen(1920, 1080), 3, {600, 60, 3}},
        {"1920x1080", screen(1920, 1080), 4, {600, 60, 3}},
        // The frame counts: a title bar and borders take 39 rows, and at
        // 660 rows make scale 2 too tall.
        {"1920x1080 titled", screen(1920, 1080, kTitled), 3, {592, 40, 3}},
        {"1366x768 titled", screen(1366, 768, kTitled), 2, {435, 44, 2}},
        {"1024x660 titled", screen(1024, 660, kTitled), 2, {400, 300, 1}},
        // A task bar of 40 rows at the bottom, a panel of 30 at the top.
        {"1920x1080 bar", {{0, 0, 1920, 1040}, {}}, 3, {600, 40, 3}},
        {"1920x1080 panel", {{0, 30, 1920, 1080}, {}}, 3, {600, 75, 3}},
        // A second monitor to the right of the first.
        {"second monitor", {{1920, 0, 3286, 768}, {}}, 2, {2363, 64, 2}},
        // Too small even at scale 1: from the usable area's corner.
        {"640x300", screen(640, 300), 1, {200, 0, 1}},
        // A system that cannot say leaves everything as asked.
        {"no room", {}, 4, {400, 300, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " scale " << c.scale);
        EXPECT_EQ(placeScaledWindow(kFrame, c.scale, c.room), c.place);
    }
}

TEST(WindowPlace, ACroppedPictureFitsAsItsOwnSize) {
    // 224 x 288 times 3 is 864 rows: scale 3 fits 1366 x 900, 240 x 320 does not.
    EXPECT_EQ(placeScaledWindow({224, 288}, 3, screen(1366, 900)), (WindowPlace{347, 18, 3}));
    EXPECT_EQ(placeScaledWindow(kFrame, 3, screen(1366, 900)), (WindowPlace{443, 130, 2}));
}

class ScaledMainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::resetScript();
        headless::useVirtualClock(0);
    }
    void TearDown() override { headless::resetScript(); }
};

// The window the process entry opens, and the one line a window made
// smaller puts on stderr.
TEST_F(ScaledMainWindow, IsPlacedOnTheScreenAndSaysWhenItIsMadeSmaller) {
    struct Case {
        int32_t scale;
        int32_t x, y, scaleShown;
        bool line;
    };
    const Case cases[] = {
        {1, 400, 300, 1, false},
        {2, 443, 64, 2, false},
        {4, 443, 64, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        headless::resetScript();
        headless::setScreenRoom(screen(1366, 768));
        int32_t scale = c.scale;
        testing::internal::CaptureStderr();
        const platform::UniqueWindow window(createScaledWindow(kFrame, scale));
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(scale, c.scaleShown);
        const headless::WindowState shown = headless::mainWindow();
        EXPECT_TRUE(shown.shown);
        EXPECT_EQ(shown.x, c.x);
        EXPECT_EQ(shown.y, c.y);
        EXPECT_EQ(shown.client, (platform::Size{240 * c.scaleShown, 320 * c.scaleShown}));
        if (c.line) {
            EXPECT_EQ(err, std::string(platform::programName()) +
                               ": a window at scale 4 (960 x 1280) is larger than the screen's "
                               "usable 1366 x 768: scale 2\n");
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// Through runEngine: the display options' scale becomes the window's, and
// the picture fills it at the scale it got.
int32_t seenScale = 0;
class ScaleProbe : public Engine {
  public:
    using Engine::Engine;
    int32_t init() override { return 0; }
    void release() override {}
    void beginFrame() override {}
    void preUpdate() override {}
    void update() override {}
    void postUpdate() override {}
    void endFrame() override { seenScale = display->getViewport().scale; }
};
Engine* createScaleProbe(const EngineParams& params) {
    return new ScaleProbe(params);
}

TEST_F(ScaledMainWindow, TheEngineRunsAtTheScaleTheWindowGot) {
    headless::setScreenRoom(screen(1024, 768));
    headless::closeWindowAfter(2);
    testing::internal::CaptureStderr();
    const int status =
        runEngine(createScaleProbe, {.scale = 4, .fullscreen = false, .visible = {}});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seenScale, 2);
    EXPECT_NE(err.find("scale 2\n"), std::string::npos) << err;
}

// The designed 1:1 window keeps its place on any screen, even where it does
// not fit.
TEST_F(ScaledMainWindow, TheDesignedWindowKeepsItsPlace) {
    headless::setScreenRoom(screen(640, 480));
    testing::internal::CaptureStderr();
    const platform::UniqueWindow window(createMainWindow());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const headless::WindowState shown = headless::mainWindow();
    EXPECT_EQ(shown.x, 400);
    EXPECT_EQ(shown.y, 300);
    EXPECT_EQ(shown.client, kFrame);
}

} // namespace
