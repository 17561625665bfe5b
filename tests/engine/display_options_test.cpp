#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/entry.h"
#include "engine/messages.h"
#include "engine/platform/headless/headless.h"

// runEngine with display options on the scripted back end: the window it
// makes, the presentation, the full screen keys and the mouse in
// FrameBuffer pixels.

namespace {

namespace headless = platform::headless;

struct Frame {
    int32_t clientWidth, clientHeight;
    bool fullscreen, scaled;
    int32_t scale;
    uint8_t enter;
    int32_t mouseX, mouseY;
};
std::vector<Frame> frames;

class ViewProbe : public Engine {
  public:
    explicit ViewProbe(const EngineParams& params) : Engine(params), window(params.window) {}
    int32_t init() override { return 0; }
    void release() override {}
    void beginFrame() override {}
    void preUpdate() override {}
    void update() override {
        const platform::Size client = platform::clientSize(window);
        frames.push_back({client.width, client.height, display->isFullscreen(), display->isScaled(),
                          display->getViewport().scale, input->keys[KEY_ENTER], input->mouseX,
                          input->mouseY});
    }
    void postUpdate() override {}
    void endFrame() override {}

  private:
    platform::Window window;
};

Engine* createProbe(const EngineParams& params) {
    return new ViewProbe(params);
}

class DisplayOptionsRun : public ::testing::Test {
  protected:
    void SetUp() override {
        frames.clear();
        headless::resetScript();
        headless::useVirtualClock(0);
    }
};

using platform::Key;
constexpr Key kF11 = Key::F11;
constexpr Key kEnter = Key::Enter;

TEST_F(DisplayOptionsRun, MakesTheWindowTheOptionsAskFor) {
    struct Case {
        DisplayOptions options;
        int32_t clientWidth, clientHeight;
        bool fullscreen, scaled;
        int32_t scale; // of the second frame, the first one presented
    };
    const Case cases[] = {
        {{}, 240, 320, false, false, 1},
        {{1, false}, 240, 320, false, true, 1},
        {{2, false}, 480, 640, false, true, 2},
        {{3, false}, 720, 960, false, true, 3},
        {{8, false}, 1920, 2560, false, true, 8},
        {{9, false}, 1920, 2560, false, true, 8},
        {{-1, false}, 240, 320, false, false, 1},
        {{0, true}, headless::kDesktopWidth, headless::kDesktopHeight, true, true, 3},
        {{2, true}, headless::kDesktopWidth, headless::kDesktopHeight, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.options.scale << ", full screen " << c.options.fullscreen);
        SetUp();
        headless::closeWindowAfter(2);
        EXPECT_EQ(runEngine(createProbe, c.options), 0);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1].clientWidth, c.clientWidth);
        EXPECT_EQ(frames[1].clientHeight, c.clientHeight);
        EXPECT_EQ(frames[1].fullscreen, c.fullscreen);
        EXPECT_EQ(frames[1].scaled, c.scaled);
        EXPECT_EQ(frames[1].scale, c.scale);
    }
}

TEST_F(DisplayOptionsRun, GivesInputTheMouseInFrameBufferPixels) {
    struct Case {
        DisplayOptions options;
        int32_t clientX, clientY, x, y;
    };
    const Case cases[] = {
        {{}, 21, 41, 21, 41}, // the designed window: client pixels
        {{2, false}, 21, 41, 10, 20},  {{3, false}, 719, 959, 239, 319},
        {{0, true}, 632, 122, 10, 20}, // centred on the desktop at scale 3
        {{0, true}, 599, 59, -1, -1},  // on the black border
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientX << "," << c.clientY);
        SetUp();
        // The first frame fits the viewport; the point comes after it, by
        // a move and then by a click, which both place the mouse.
        headless::postMouseMove(2, c.clientX, c.clientY);
        headless::postMouseMove(3, 0, 0);
        headless::postMouseDown(4, c.clientX, c.clientY);
        headless::closeWindowAfter(4);
        runEngine(createProbe, c.options);
        ASSERT_EQ(frames.size(), 4u);
        for (const size_t i : {1u, 3u}) {
            EXPECT_EQ(frames[i].mouseX, c.x) << "frame " << i + 1;
            EXPECT_EQ(frames[i].mouseY, c.y) << "frame " << i + 1;
        }
    }
}

TEST_F(DisplayOptionsRun, F11TogglesFullScreenOncePerPressAndStillReachesInputAsEnter) {
    headless::postKeyDown(2, kF11);
    headless::postKeyDown(3, kF11); // auto-repeat
    headless::postKeyUp(4, kF11);
    headless::postKeyDown(5, kF11);
    headless::postKeyUp(6, kF11);
    headless::closeWindowAfter(6);
    runEngine(createProbe);
    ASSERT_EQ(frames.size(), 6u);
    const bool fullscreen[] = {false, true, true, true, false, false};
    const uint8_t enter[] = {
        0, KEY_HELD | KEY_PRESSED, KEY_HELD, KEY_RELEASED, KEY_HELD | KEY_PRESSED, KEY_RELEASED};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].fullscreen, fullscreen[i]) << "frame " << i + 1;
        EXPECT_EQ(frames[i].enter, enter[i]) << "frame " << i + 1;
    }
    // A designed window is scaled while full screen only, and comes back
    // at its own size.
    EXPECT_TRUE(frames[2].scaled);
    EXPECT_EQ(frames[2].clientWidth, headless::kDesktopWidth);
    EXPECT_FALSE(frames[5].scaled);
    EXPECT_EQ(frames[5].clientWidth, 240);
    EXPECT_EQ(frames[5].clientHeight, 320);
}

// An application that takes the switch into its own keys: F11 and Alt+Enter
// then leave the window as it is.
TEST_F(DisplayOptionsRun, AnApplicationCanTakeTheFullScreenKeysItself) {
    headless::postKeyDown(2, kF11);
    headless::postKeyUp(3, kF11);
    headless::postKeyDown(4, kEnter, platform::kModAlt);
    headless::postKeyUp(5, kEnter, platform::kModAlt);
    headless::closeWindowAfter(5);
    runEngine([](const EngineParams& params) -> Engine* {
        auto* probe = new ViewProbe(params);
        probe->useFullscreenKeys(false);
        return probe;
    });
    ASSERT_EQ(frames.size(), 5u);
    for (const Frame& frame : frames)
        EXPECT_FALSE(frame.fullscreen);
}

TEST_F(DisplayOptionsRun, AltEnterTogglesFullScreenWithoutReachingInput) {
    headless::postKeyDown(2, kEnter, platform::kModAlt);
    headless::postKeyDown(3, kEnter, platform::kModAlt); // auto-repeat
    headless::postKeyUp(4, kEnter, platform::kModAlt);
    headless::postKeyDown(5, kEnter, platform::kModAlt);
    headless::postKeyUp(6, kEnter); // Alt let go first
    headless::closeWindowAfter(6);
    runEngine(createProbe, {2, false});
    ASSERT_EQ(frames.size(), 6u);
    const bool fullscreen[] = {false, true, true, true, false, false};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].fullscreen, fullscreen[i]) << "frame " << i + 1;
        EXPECT_EQ(frames[i].enter, 0) << "frame " << i + 1;
    }
    EXPECT_EQ(frames[5].clientWidth, 480) << "the scaled window comes back";
    EXPECT_EQ(frames[5].clientHeight, 640);
    EXPECT_TRUE(frames[5].scaled);
}

// The last picture presented is the black FrameBuffer with exactly this
// message over it.
::testing::AssertionResult showsOnlyTheMessage(std::string_view text) {
    const headless::PresentedImage shown = headless::lastPresented();
    if (shown.pixels == nullptr) return ::testing::AssertionFailure() << "nothing presented";
    std::vector<uint32_t> expected(static_cast<size_t>(shown.width) * shown.height, 0);
    Messages messages;
    messages.show(text, 1);
    messages.draw(expected.data(), shown.width, shown.height, shown.width);
    if (!std::equal(expected.begin(), expected.end(), shown.pixels))
        return ::testing::AssertionFailure() << "the picture is not \"" << text << "\" on black";
    return ::testing::AssertionSuccess();
}

// F11 says what it did over the picture; where the system cannot give full
// screen the window stays as it is and says that instead, for a key as for
// the option.
TEST_F(DisplayOptionsRun, FullScreenSaysSoAndARefusalKeepsTheWindow) {
    headless::postKeyDown(2, kF11);
    headless::postKeyUp(3, kF11);
    headless::closeWindowAfter(3);
    runEngine(createProbe);
    EXPECT_TRUE(frames.back().fullscreen);
    EXPECT_TRUE(showsOnlyTheMessage("Full screen"));

    struct Case {
        const char* how;
        DisplayOptions options;
        bool key;
    };
    for (const Case& c : {Case{"F11", {}, true}, Case{"--fullscreen", {0, true}, false}}) {
        SCOPED_TRACE(c.how);
        SetUp();
        headless::setFullscreenAvailable(false);
        if (c.key) {
            headless::postKeyDown(2, kF11);
            headless::postKeyUp(3, kF11);
        }
        headless::closeWindowAfter(3);
        runEngine(createProbe, c.options);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_FALSE(frames.back().fullscreen);
        EXPECT_EQ(frames.back().clientWidth, 240);
        EXPECT_EQ(frames.back().clientHeight, 320);
        EXPECT_EQ(frames.back().scale, 1);
        EXPECT_TRUE(showsOnlyTheMessage("Full screen is not available here"));
    }
}

// Full screen hides the pointer over the picture, and gives it back.
TEST_F(DisplayOptionsRun, ThePointerIsHiddenOnlyWhileFullScreen) {
    static std::vector<bool> hidden;
    hidden.clear();
    class Watcher : public ViewProbe {
      public:
        using ViewProbe::ViewProbe;
        void endFrame() override { hidden.push_back(headless::mainWindow().pointerHidden); }
    };
    headless::postKeyDown(2, kF11);
    headless::postKeyUp(3, kF11);
    headless::postKeyDown(4, kF11);
    headless::postKeyUp(5, kF11);
    headless::closeWindowAfter(5);
    runEngine([](const EngineParams& params) -> Engine* { return new Watcher(params); });
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, true, false, false}));
}

// A scale-2 window widened by the user after the first frame: from then
// on the picture goes to the middle of the wider client area, on black.
TEST_F(DisplayOptionsRun, AResizedScaledWindowIsPresentedCentredWithALetterbox) {
    struct Seen {
        platform::Rect destination;
        bool letterbox;
        platform::Size client;
    };
    static std::vector<Seen> seen;
    seen.clear();
    class Widener : public ViewProbe {
      public:
        using ViewProbe::ViewProbe;
        void endFrame() override {
            const headless::PresentedImage shown = headless::lastPresented();
            seen.push_back({shown.destination, shown.letterbox, shown.client});
            if (seen.size() == 1) headless::resizeWindow(560, 640);
        }
    };
    headless::closeWindowAfter(3);
    runEngine([](const EngineParams& params) -> Engine* { return new Widener(params); },
              {2, false});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].destination, (platform::Rect{0, 0, 480, 640}));
    EXPECT_EQ(seen[0].client, (platform::Size{480, 640}));
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(seen[i].destination, (platform::Rect{40, 0, 520, 640})) << "frame " << i + 1;
        EXPECT_EQ(seen[i].client, (platform::Size{560, 640}));
        EXPECT_TRUE(seen[i].letterbox);
    }
}

} // namespace
