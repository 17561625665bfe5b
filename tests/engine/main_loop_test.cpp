#include <gtest/gtest.h>

#include <vector>

#include "engine/entry.h"
#include "engine/platform/headless/headless.h"

namespace {

namespace headless = platform::headless;

// What the application saw in each frame, and how its life went.
struct Record {
    std::vector<uint8_t> left;  // keys[KEY_LEFT] during update
    std::vector<uint8_t> right; // keys[KEY_RIGHT] during update
    std::vector<uint8_t> button;
    std::vector<int32_t> mouseX;
    std::vector<int32_t> mouseY;
    int32_t inits = 0;
    int32_t stops = 0;
    int32_t destructions = 0;
    int32_t initResult = 0;
    uint32_t workMs = 0;
    EventTiming timing = EventTiming::OnePerPass;
    std::vector<uint32_t> sleepsAtKey; // the pacing sleeps so far when each key came
    bool audioDuringRun = false;
    bool applicationPointerSet = false;
    // Each keyEvent: the key's own code, down or up, and what Input held
    // for the key's logical index at that moment, and the modifiers held.
    struct RawKey {
        platform::Key key;
        bool down;
        uint8_t inputState;
        uint8_t modifiers = 0;
        bool operator==(const RawKey&) const = default;
    };
    std::vector<RawKey> rawKeys;
};
Record run;

class LoopProbe : public Engine {
  public:
    using Engine::Engine;
    ~LoopProbe() override {
        release();
        ++run.destructions;
    }
    int32_t init() override {
        ++run.inits;
        setFps(60);
        setEventTiming(run.timing);
        return run.initResult;
    }
    void release() override {}
    void stop() override {
        if (isRunning()) ++run.stops;
        Engine::stop();
    }
    void beginFrame() override {}
    void preUpdate() override {}
    void update() override {
        run.left.push_back(input->keys[KEY_LEFT]);
        run.right.push_back(input->keys[KEY_RIGHT]);
        run.button.push_back(input->mouseButtons[0]);
        run.mouseX.push_back(input->mouseX);
        run.mouseY.push_back(input->mouseY);
        run.audioDuringRun = audio->hasDevice() && headless::audioDeviceOpen();
        run.applicationPointerSet = gApplication == this;
        headless::advanceClock(run.workMs);
    }
    void postUpdate() override {}
    void endFrame() override {}
    void keyEvent(platform::Key key, uint8_t modifiers, bool down) override {
        run.rawKeys.push_back({key, down, input->keys[mapKey(key)], modifiers});
        run.sleepsAtKey.push_back(headless::sleepStats().calls);
    }
};

Engine* createProbe(const EngineParams& params) {
    return new LoopProbe(params);
}

class MainLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        run = Record{};
        headless::resetScript();
        headless::useVirtualClock(0);
    }
};

using platform::Key;
constexpr Key kLeft = Key::Left;
constexpr Key kRight = Key::Right;

TEST_F(MainLoop, AKeyPressIsSeenAsPressedInExactlyOneFrameEvenWhenFramesAreSlow) {
    for (const uint32_t workMs : {0u, 40u}) {
        SCOPED_TRACE(workMs);
        SetUp();
        run.workMs = workMs;
        headless::postKeyDown(3, kLeft);
        headless::postKeyUp(6, kLeft);
        headless::closeWindowAfter(8);
        EXPECT_EQ(runEngine(createProbe), 0);
        const std::vector<uint8_t> expected{
            0, 0, KEY_HELD | KEY_PRESSED, KEY_HELD, KEY_HELD, KEY_RELEASED, 0, 0};
        EXPECT_EQ(run.left, expected);
        EXPECT_EQ(run.inits, 1);
        EXPECT_EQ(run.stops, 1);
        EXPECT_EQ(run.destructions, 1);
        EXPECT_EQ(gApplication, nullptr);
    }
}

TEST_F(MainLoop, TakesOneMessagePerPassSoTwoMessagesForOneTickLandInTwoFrames) {
    headless::postKeyDown(2, kLeft);
    headless::postKeyDown(2, kRight);
    headless::closeWindowAfter(4);
    runEngine(createProbe);
    EXPECT_EQ(run.left, (std::vector<uint8_t>{0, 3, 1, 1}));
    EXPECT_EQ(run.right, (std::vector<uint8_t>{0, 0, 3, 1}));
    EXPECT_EQ(headless::passCount(), 5u) << "four ticks, then the pass that takes the quit";
}

TEST_F(MainLoop, AScriptBusierThanTheQueueLosesNoMessage) {
    // More messages fall due before the first tick than the queue holds at
    // once; they still arrive one per pass, in order.
    constexpr uint32_t kPresses = 100;
    for (uint32_t i = 0; i < kPresses; ++i) {
        headless::postKeyDown(1, kLeft);
        headless::postKeyUp(1, kLeft);
    }
    headless::closeWindowAfter(2 * kPresses);
    runEngine(createProbe);
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < kPresses; ++i)
        expected.insert(expected.end(), {KEY_HELD | KEY_PRESSED, KEY_RELEASED});
    EXPECT_EQ(run.left, expected);
}

TEST_F(MainLoop, MotionCollapsesIntoOneMoveThatNeverHoldsUpAKey) {
    // A mouse swept over the window before the press: a thousand motion
    // messages, then Left. The key is seen in the first frame, the pointer's
    // last position in the next, and the rest of the motion costs nothing.
    constexpr int32_t kMoves = 1000;
    for (int32_t x = 1; x <= kMoves; ++x)
        headless::postMouseMove(1, x % 240, x % 320);
    headless::postKeyDown(1, kLeft);
    headless::postKeyUp(4, kLeft);
    headless::closeWindowAfter(5);
    runEngine(createProbe);
    EXPECT_EQ(run.left, (std::vector<uint8_t>{3, 1, 1, 8, 0}));
    EXPECT_EQ(run.mouseX,
              (std::vector<int32_t>{0, kMoves % 240, kMoves % 240, kMoves % 240, kMoves % 240}));
    EXPECT_EQ(run.mouseY.back(), kMoves % 320);
}

TEST_F(MainLoop, AClickFollowsTheMotionBeforeItAndLeavesItsOwnPosition) {
    headless::postMouseMove(1, 5, 6);
    headless::postMouseDown(1, 7, 8);
    headless::postMouseMove(1, 9, 10);
    headless::postKeyDown(1, kRight);
    headless::closeWindowAfter(4);
    runEngine(createProbe);
    // Pass 1: the move to (5, 6) goes ahead of the click that came after it;
    // the key, then the newest motion, follow in order.
    EXPECT_EQ(run.mouseX, (std::vector<int32_t>{5, 7, 7, 9}));
    EXPECT_EQ(run.button, (std::vector<uint8_t>{0, 3, 1, 1}));
    EXPECT_EQ(run.right, (std::vector<uint8_t>{0, 0, 3, 1}));
}

TEST_F(MainLoop, AScriptPostedInAnyOrderPlaysByTickAndKeepsTheOrderWithinATick) {
    // Posted latest tick first, as a command line may list its presses; the
    // down and up of Left share tick 2 and must keep their order.
    headless::postKeyUp(6, kRight);
    headless::postKeyDown(4, kRight);
    headless::postKeyDown(2, kLeft);
    headless::postKeyUp(2, kLeft);
    headless::closeWindowAfter(6);
    runEngine(createProbe);
    EXPECT_EQ(run.left, (std::vector<uint8_t>{0, 3, 8, 0, 0, 0}));
    EXPECT_EQ(run.right, (std::vector<uint8_t>{0, 0, 0, 3, 1, 8}));
}

TEST_F(MainLoop, MessagesLeftForAFreedWindowNeverReachALaterOne) {
    // The window closes in the very pass that a key and a move fall due, so
    // both are still waiting when the first run frees its window.
    headless::postMouseMove(1, 5, 6);
    headless::postKeyDown(1, kLeft);
    headless::closeWindowAfter(0);
    ASSERT_EQ(runEngine(createProbe), 0);
    ASSERT_TRUE(run.left.empty());
    headless::closeWindowAfter(3); // passes 2 and 3 tick, pass 4 closes
    ASSERT_EQ(runEngine(createProbe), 0);
    EXPECT_EQ(run.left, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(run.mouseX, (std::vector<int32_t>{0, 0}));
}

TEST_F(MainLoop, ClosingTheWindowEndsTheLoopBeforeAnotherTick) {
    headless::closeWindowAfter(0);
    EXPECT_EQ(runEngine(createProbe), 0);
    EXPECT_TRUE(run.left.empty());
    EXPECT_EQ(run.stops, 1);
    EXPECT_EQ(run.destructions, 1);
}

TEST_F(MainLoop, MouseMessagesCarryClientCoordinates) {
    headless::postMouseMove(1, 5, 6);
    headless::postMouseDown(2, 10, 20);
    headless::postMouseUp(3, 11, 21);
    headless::postMouseMove(4, 640, 480);
    headless::closeWindowAfter(5);
    runEngine(createProbe);
    EXPECT_EQ(run.button, (std::vector<uint8_t>{0, 3, 8, 0, 0}));
    EXPECT_EQ(run.mouseX, (std::vector<int32_t>{5, 10, 10, 640, 640}));
    EXPECT_EQ(run.mouseY, (std::vector<int32_t>{6, 20, 20, 480, 480}));
}

TEST_F(MainLoop, AFailedInitDestroysTheApplicationWithoutRunningIt) {
    run.initResult = -1;
    headless::closeWindowAfter(3);
    EXPECT_EQ(runEngine(createProbe), 1);
    EXPECT_TRUE(run.left.empty());
    EXPECT_EQ(run.stops, 0);
    EXPECT_EQ(run.destructions, 1);
    EXPECT_EQ(gApplication, nullptr);
}

TEST_F(MainLoop, NoWindowMeansNoApplicationAnExitStatusOf1AndALineSayingWhy) {
    headless::setWindowCreationFails(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runEngine(createProbe), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.inits, 0);
    EXPECT_EQ(run.destructions, 0);
    EXPECT_EQ(said, std::string(programName()) + ": cannot open a window: the script refuses\n");
}

TEST_F(MainLoop, RunsWithAndWithoutASoundDevice) {
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        SetUp();
        headless::setAudioAvailable(available);
        headless::closeWindowAfter(2);
        EXPECT_EQ(runEngine(createProbe), 0);
        EXPECT_EQ(run.left.size(), 2u);
        EXPECT_EQ(run.audioDuringRun, available);
        EXPECT_TRUE(run.applicationPointerSet);
        EXPECT_FALSE(headless::audioDeviceOpen()) << "released with the application";
    }
}

// The application hears every plain key by its own code, after Input has
// taken it under its logical index: F5 and the letter P are both Enter to
// Input, but keyEvent tells them apart.
TEST_F(MainLoop, KeyEventGetsTheKeysOwnCodeAfterInputHasSeenIt) {
    constexpr Key kF5 = Key::F5;
    constexpr Key kP = Key::P;
    headless::postKeyDown(1, kF5);
    headless::postKeyDown(2, kF5); // an auto-repeat
    headless::postKeyUp(3, kF5);
    headless::postKeyDown(4, kP);
    headless::postMouseMove(5, 1, 1);
    headless::postKeyUp(6, kP);
    headless::closeWindowAfter(6);
    runEngine(createProbe);
    using Raw = Record::RawKey;
    EXPECT_EQ(run.rawKeys, (std::vector<Raw>{{kF5, true, KEY_HELD | KEY_PRESSED},
                                             {kF5, true, KEY_HELD},
                                             {kF5, false, KEY_RELEASED},
                                             {kP, true, KEY_HELD | KEY_PRESSED},
                                             {kP, false, KEY_RELEASED}}));
}

// Keys pressed with Alt, and F10, are the system's: Input never hears them,
// the application does, with the modifiers held, so that it can bind a
// chord with Alt and see a key let go while Alt is down. Only the left
// mouse button is followed.
TEST_F(MainLoop, SystemKeysAndOtherButtonsNeverReachInput) {
    headless::postKeyDown(1, Key::Left, platform::kModAlt);
    headless::postKeyDown(2, Key::F10);
    headless::postKeyUp(3, Key::F10);
    headless::postKeyDown(4, Key::P, platform::kModAlt);
    headless::postMouseDown(5, 3, 4, 1); // the right button
    headless::postKeyDown(6, Key::Left, platform::kModShift | platform::kModCtrl);
    headless::closeWindowAfter(6);
    runEngine(createProbe);
    EXPECT_EQ(run.left, (std::vector<uint8_t>{0, 0, 0, 0, 0, KEY_HELD | KEY_PRESSED}));
    EXPECT_EQ(run.button, (std::vector<uint8_t>(6, 0)));
    EXPECT_EQ(run.mouseX.back(), 0) << "the right button does not move the mouse either";
    using Raw = Record::RawKey;
    EXPECT_EQ(run.rawKeys, (std::vector<Raw>{{kLeft, true, 0, platform::kModAlt},
                                             {Key::F10, true, 0, 0},
                                             {Key::F10, false, 0, 0},
                                             {Key::P, true, 0, platform::kModAlt},
                                             {kLeft, true, KEY_HELD | KEY_PRESSED,
                                              platform::kModShift | platform::kModCtrl}}));
}

// An application moves keys to other logical indices of Input: the old key
// then acts as every unnamed key (Enter), the new one as the index.
TEST_F(MainLoop, AnApplicationBindsKeysToOtherIndicesOfInput) {
    class Rebound : public LoopProbe {
      public:
        using LoopProbe::LoopProbe;
        int32_t init() override {
            bindKeyIndex(Key::Left, KEY_ENTER);
            bindKeyIndex(Key::A, KEY_LEFT);
            bindKeyIndex(Key::B, KEY_COUNT); // out of range: unchanged
            return LoopProbe::init();
        }
    };
    headless::postKeyDown(1, Key::Left);
    headless::postKeyDown(2, Key::A);
    headless::postKeyUp(3, Key::A);
    headless::closeWindowAfter(3);
    runEngine([](const EngineParams& params) -> Engine* {
        auto* engine = new Rebound(params);
        EXPECT_EQ(engine->keyIndex(Key::A), KEY_ENTER) << "mapKey's table before";
        return engine;
    });
    EXPECT_EQ(run.left, (std::vector<uint8_t>{0, KEY_HELD | KEY_PRESSED, KEY_RELEASED}));
}

// The application ends the loop itself: the next pass ends before it takes
// an event or ticks, with the application's exit code.
TEST_F(MainLoop, TheApplicationsQuitEndsTheLoopAtTheNextPassWithItsCode) {
    class Quitter : public LoopProbe {
      public:
        using LoopProbe::LoopProbe;
        void update() override {
            LoopProbe::update();
            if (run.left.size() == 3) quit(7);
        }
    };
    headless::postKeyDown(4, kLeft); // due in the pass that no longer looks
    headless::closeWindowAfter(10);
    EXPECT_EQ(runEngine([](const EngineParams& params) -> Engine* { return new Quitter(params); }),
              7);
    EXPECT_EQ(run.left, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(headless::passCount(), 3u) << "the fourth pass ended the loop without looking";
    EXPECT_EQ(run.stops, 1);
    EXPECT_EQ(run.destructions, 1);
}

// A host that drives the passes itself (the browser's animation frames)
// sees the same run as runEngine: one event and one tick per pass.
TEST_F(MainLoop, APassRunsOnItsOwnForAHostThatDrivesTheLoop) {
    headless::postKeyDown(2, kLeft);
    headless::closeWindowAfter(3);
    ::MainLoop loop;
    ASSERT_TRUE(loop.begin(createProbe));
    EXPECT_EQ(run.inits, 1);
    int32_t passes = 0;
    while (loop.pass())
        ++passes;
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(loop.pass()) << "an ended loop stays ended";
    EXPECT_EQ(run.left, (std::vector<uint8_t>{0, KEY_HELD | KEY_PRESSED, KEY_HELD}));
    EXPECT_EQ(run.destructions, 0) << "the application lives until finish";
    EXPECT_EQ(loop.finish(), 0);
    EXPECT_EQ(run.stops, 1);
    EXPECT_EQ(run.destructions, 1);
    EXPECT_FALSE(headless::mainWindow().open);
}

TEST_F(MainLoop, PresentsEveryFrame) {
    headless::closeWindowAfter(7);
    runEngine(createProbe);
    EXPECT_EQ(headless::presentCount(), 7u);
}

// The loop that takes every pending event after its wait: events due for
// one pass all reach its frame, in order, except one that undoes a change
// the same pass took, which waits for the next frame.
TEST_F(MainLoop, TakingEveryEventAfterTheWaitPutsThemAllInTheNextFrame) {
    struct Case {
        const char* what;
        EventTiming timing;
        std::vector<uint8_t> left;
        std::vector<uint8_t> right;
    };
    constexpr uint8_t kDown = KEY_HELD | KEY_PRESSED;
    const std::vector<Case> cases = {
        {"one per pass",
         EventTiming::OnePerPass,
         {0, 0, kDown, 1, 8, 0, 0},
         {0, 0, 0, kDown, 1, 8, 0}},
        {"all after the wait",
         EventTiming::AllAfterWait,
         {0, 0, kDown, 1, 8, 0, 0},
         {0, 0, kDown, 1, 8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run.timing = c.timing;
        headless::postKeyDown(3, kLeft);
        headless::postKeyDown(3, kRight);
        headless::postKeyUp(5, kLeft);
        headless::postKeyUp(5, kRight);
        headless::closeWindowAfter(7);
        EXPECT_EQ(runEngine(createProbe), 0);
        EXPECT_EQ(run.left, c.left);
        EXPECT_EQ(run.right, c.right);
        EXPECT_EQ(headless::passCount(), 8u) << "seven frames and the pass that closes";
    }
}

TEST_F(MainLoop, AfterTheWaitATapWithinOnePassStillLastsAFrame) {
    run.timing = EventTiming::AllAfterWait;
    headless::postKeyDown(2, kLeft);
    headless::postKeyUp(2, kLeft);
    headless::postKeyDown(2, kRight); // behind the release, so it waits too
    headless::postKeyDown(2, kLeft);  // pressed again: a frame later still
    headless::closeWindowAfter(5);
    runEngine(createProbe);
    EXPECT_EQ(run.left, (std::vector<uint8_t>{0, KEY_HELD | KEY_PRESSED, KEY_RELEASED,
                                              KEY_HELD | KEY_PRESSED, KEY_HELD}));
    EXPECT_EQ(run.right, (std::vector<uint8_t>{0, 0, KEY_HELD | KEY_PRESSED, KEY_HELD, KEY_HELD}));
}

TEST_F(MainLoop, TheEventsComeAfterTheWaitOrBeforeIt) {
    // The frame's wait is the pacing sleep: taken after it, a key is handled
    // with that pass's sleep already done; the designed loop handles it
    // before.
    for (const EventTiming timing : {EventTiming::OnePerPass, EventTiming::AllAfterWait}) {
        SetUp();
        run.timing = timing;
        headless::postKeyDown(3, kLeft);
        headless::closeWindowAfter(3);
        runEngine(createProbe);
        const uint32_t expected = timing == EventTiming::AllAfterWait ? 3 : 2;
        EXPECT_EQ(run.sleepsAtKey, std::vector<uint32_t>{expected});
    }
}

TEST_F(MainLoop, AfterTheWaitACloseAmongTheEventsEndsTheLoopBeforeTheFrame) {
    run.timing = EventTiming::AllAfterWait;
    headless::postKeyDown(3, kLeft);
    headless::closeWindowAfter(2);
    EXPECT_EQ(runEngine(createProbe), 0);
    EXPECT_EQ(run.left.size(), 2u);
    EXPECT_TRUE(run.rawKeys.empty()) << "the close goes ahead of what waits";
    EXPECT_EQ(run.stops, 1);
}

} // namespace
