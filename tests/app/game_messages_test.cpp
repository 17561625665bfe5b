#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/entry.h"
#include "engine/platform/headless/headless.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/test_rom_set.h"

// What the player's keys say over the picture, and that the picture the
// board makes never carries it.

namespace {

using platform::Key;
namespace headless = platform::headless;

class GameMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testrom::writeArchive());
        ASSERT_EQ(engine.init(), 0);
        engine.start();
        harness.tick();
    }
    // The key as the window delivers it, through the engine's own handling.
    void press(Key key) {
        engine.handleEvent({.kind = platform::EventKind::KeyDown, .key = key});
        engine.handleEvent({.kind = platform::EventKind::KeyUp, .key = key});
    }
    const Messages& messages() { return engine.getDisplay().getMessages(); }

    ScopedWorkDir dir;
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
};

TEST_F(GameMessages, EachPlayerKeySaysWhatItDid) {
    // A slot whose file name is a directory can be neither saved nor loaded.
    std::filesystem::create_directory("kuvpac-4.state");
    struct Case {
        Key key;
        const char* standing;
        const char* passing;
    };
    const Case cases[] = {
        {Key::P, "PAUSED", ""},
        {Key::Digit3, "PAUSED", "Slot 3"},
        {Key::F9, "PAUSED", "Slot 3 not loaded: cannot read the file"},
        {Key::F5, "PAUSED", "Saved to slot 3"},
        {Key::F9, "PAUSED", "Loaded slot 3"},
        {Key::P, "", "Loaded slot 3"},
        {Key::Keypad4, "", "Slot 4"},
        {Key::F5, "", "Slot 4 not saved: cannot write the file"},
        {Key::F9, "", "Slot 4 not loaded: cannot read the file"},
        {Key::F11, "", "Full screen"},
        {Key::F11, "", "Window"},
        {Key::PageDown, "", "VOLUME 90"},
        {Key::KeypadPlus, "", "VOLUME 100"},
        {Key::PageUp, "", "VOLUME 100"}, // at the top: the player still sees where it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << platform::keyName(c.key) << " -> " << c.passing);
        press(c.key);
        EXPECT_EQ(messages().standingText(), c.standing);
        EXPECT_EQ(messages().passingText(), c.passing);
    }
}

// Where the system cannot give full screen the window stays as it is, and
// says so; the next press tries again.
TEST_F(GameMessages, FullScreenThatCannotBeHadSaysSo) {
    headless::setFullscreenAvailable(false);
    press(Key::F11);
    EXPECT_FALSE(headless::mainWindow().fullscreen);
    EXPECT_EQ(messages().passingText(), "Full screen is not available here");
    headless::setFullscreenAvailable(true);
    press(Key::F11);
    EXPECT_TRUE(headless::mainWindow().fullscreen);
    EXPECT_EQ(messages().passingText(), "Full screen");
}

TEST_F(GameMessages, APassingMessageLastsAboutTwoSecondsAndPausedLastsThePause) {
    press(Key::P);
    press(Key::Digit2);
    for (int32_t frame = 0; frame < 2 * 60; ++frame) {
        ASSERT_EQ(messages().passingText(), "Slot 2") << "frame " << frame;
        harness.tick();
    }
    EXPECT_EQ(messages().passingText(), "");
    for (int32_t frame = 0; frame < 600; ++frame)
        harness.tick();
    EXPECT_EQ(messages().standingText(), "PAUSED");
    press(Key::P);
    EXPECT_EQ(messages().standingText(), "");
}

// The presented picture has the message; the FrameBuffer, which the
// headless runner writes, is the board's alone.
TEST_F(GameMessages, AMessageIsInThePresentedPictureAndNotInTheFrameBuffer) {
    press(Key::P);
    press(Key::F5);
    harness.tick();
    const std::vector<uint16_t> frame = engine.picture();
    EXPECT_EQ(testrom::differences(frame, testrom::expectedFramebuffer(0xFF, 0xFF)), 0u);
    const headless::PresentedImage shown = headless::lastPresented();
    ASSERT_NE(shown.pixels, nullptr);
    const platform::Rect box = messages().box(240, 320);
    int32_t inBox = 0;
    int32_t outside = 0;
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x) {
            const bool differs = shown.pixels[y * 240 + x] != toBlitWord(Color(frame[y * 240 + x]));
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            (inside ? inBox : outside) += differs;
        }
    EXPECT_GT(inBox, 0) << "PAUSED and the save are shown";
    EXPECT_EQ(outside, 0);
    EXPECT_GE(box.top, 288) << "below the board's picture";
}

// Coins, the start button and the joystick are the board's: a run of them
// presents the FrameBuffer and nothing else, frame after frame.
TEST_F(GameMessages, WithoutAPlayerKeyNothingIsDrawn) {
    const Key cabinet[] = {Key::Space, Key::Escape, Key::Left, Key::Up, Key::Right, Key::Down};
    int32_t framesWithMore = 0;
    for (int32_t frame = 0; frame < 240; ++frame) {
        const Key key = cabinet[(frame / 20) % 6];
        if (frame % 20 == 0) engine.handleEvent({.kind = platform::EventKind::KeyDown, .key = key});
        if (frame % 20 == 10) engine.handleEvent({.kind = platform::EventKind::KeyUp, .key = key});
        harness.tick();
        const headless::PresentedImage shown = headless::lastPresented();
        const std::vector<uint16_t> picture = engine.picture();
        for (size_t i = 0; i < picture.size(); ++i)
            if (shown.pixels[i] != toBlitWord(Color(picture[i]))) {
                ++framesWithMore;
                break;
            }
    }
    EXPECT_EQ(framesWithMore, 0);
}

// Without a board the window shows why, over black, and a pause, which has
// nothing to stop, does not take it away.
TEST(GameMessagesWithoutASet, TheReasonStaysOverTheBlackPictureThroughAPause) {
    ScopedWorkDir dir;
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    testing::internal::CaptureStderr();
    ASSERT_EQ(engine.init(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    engine.start();
    const Messages& messages = engine.getDisplay().getMessages();
    const std::string reason = engine.describeRomFault();
    EXPECT_EQ(err, std::string(programName()) + ": " + reason + "\n");
    EXPECT_NE(reason.find((dir.path() / "PUCKMAN.PAC").string()), std::string::npos);
    for (const bool pause : {false, true, false}) {
        if (pause != engine.isPaused()) {
            engine.keyEvent(Key::P, 0, true);
            engine.keyEvent(Key::P, 0, false);
        }
        harness.tick();
        EXPECT_EQ(messages.standingText(), reason) << "paused " << pause;
    }
    // What the window is handed: the reason over black, and nothing else.
    std::vector<uint32_t> expected(240 * 320, 0);
    Messages alone;
    alone.hold(reason);
    alone.draw(expected.data(), 240, 320, 240);
    const headless::PresentedImage shown = headless::lastPresented();
    ASSERT_NE(shown.pixels, nullptr);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shown.pixels));
    EXPECT_EQ(engine.picture(), std::vector<uint16_t>(240 * 320, 0)) << "the FrameBuffer is black";
}

// A board that goes on after a reload has failed has the reason over it
// for a while, not for good.
TEST_F(GameMessages, AFailedReloadSaysWhyForAWhileOverTheRunningBoard) {
    std::filesystem::remove("PUCKMAN.PAC");
    testing::internal::CaptureStderr();
    engine.loadGame(GameEngine::kPacmanSet);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(engine.machine(), nullptr);
    EXPECT_EQ(messages().standingText(), "");
    EXPECT_EQ(messages().passingText(), engine.describeRomFault());
}

} // namespace
