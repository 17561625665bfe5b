#include <gtest/gtest.h>

#include <string>

#include "headless_window.h"

namespace {

using platform::headless::advanceClock;
using platform::headless::presentCount;
using platform::headless::sleepStats;

// Records the order of the hooks and lets each frame take a chosen time.
class HookRecorder : public Engine {
  public:
    using Engine::Engine;
    int32_t init() override { return 0; }
    void release() override {}
    void beginFrame() override { note('B'); }
    void preUpdate() override { note('P'); }
    void update() override {
        note('U');
        advanceClock(workMs);
    }
    void postUpdate() override { note('O'); }
    void endFrame() override { note('E'); }

    void note(char hook) {
        order += hook;
        // The presentation happens between postUpdate and endFrame.
        order += static_cast<char>('0' + presentCount() % 10);
    }

    Input& keys() { return *input; }
    std::string order;
    uint32_t workMs = 0;
};

TEST(Tick, RunsPaceHooksPresentAndInputEdgesInOrder) {
    HeadlessWindow w;
    HookRecorder engine(w.params);
    engine.setFps(60);
    engine.start();
    engine.keys().keyDown(KEY_LEFT);
    engine.tick();
    EXPECT_EQ(engine.order, "B0P0U0O0E1");
    EXPECT_EQ(sleepStats().calls, 1u); // the wait comes first
    EXPECT_EQ(engine.keys().keys[KEY_LEFT], KEY_HELD) << "edges end with the tick";
}

TEST(Tick, SetFpsGivesTheIntegerPeriodAndIgnoresZero) {
    HeadlessWindow w;
    HookRecorder engine(w.params);
    EXPECT_EQ(engine.getFramePeriod(), 16666) << "60 fps without setFps";
    engine.setFps(50);
    EXPECT_EQ(engine.getFramePeriod(), 20000);
    engine.setFps(0);
    EXPECT_EQ(engine.getFps(), 50);
    engine.setFps(60);
    EXPECT_EQ(engine.getFramePeriod(), 16666);
}

// Any positive period, not only one of a whole number of frames per
// second; the rate reads as the nearest whole number.
TEST(Tick, SetFramePeriodTakesAnyPositivePeriod) {
    HeadlessWindow w;
    HookRecorder engine(w.params);
    engine.setFramePeriod(50000);
    EXPECT_EQ(engine.getFramePeriod(), 50000);
    EXPECT_EQ(engine.getFps(), 20);
    engine.setFramePeriod(16666 / 3 * 2);
    EXPECT_EQ(engine.getFramePeriod(), 11110);
    EXPECT_EQ(engine.getFps(), 90);
    engine.setFramePeriod(0);
    engine.setFramePeriod(-5);
    EXPECT_EQ(engine.getFramePeriod(), 11110);
}

// One frame of a paced run: how long its hooks take, how long the wait
// before them must be (whole milliseconds; -1: no wait at all).
struct PacedFrame {
    uint32_t workMs;
    int32_t expectedSleepMs;
};

void runFrames(uint32_t startMs, const std::vector<PacedFrame>& frames) {
    HeadlessWindow w(startMs);
    HookRecorder engine(w.params);
    engine.setFps(60);
    engine.start();
    uint32_t previousWork = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint32_t callsBefore = sleepStats().calls;
        const uint32_t clockBefore = platform::headless::clockMs();
        engine.workMs = frames[i].workMs;
        engine.tick();
        const platform::headless::SleepStats after = sleepStats();
        if (frames[i].expectedSleepMs < 0) {
            EXPECT_EQ(after.calls, callsBefore) << "frame " << i << " after " << previousWork;
        } else {
            ASSERT_EQ(after.calls, callsBefore + 1) << "frame " << i;
            EXPECT_EQ(after.lastMs, static_cast<uint32_t>(frames[i].expectedSleepMs))
                << "frame " << i;
        }
        const uint32_t slept = after.calls > callsBefore ? after.lastMs : 0;
        EXPECT_EQ(platform::headless::clockMs() - clockBefore, slept + frames[i].workMs);
        previousWork = frames[i].workMs;
    }
}

TEST(Pacing, AFrameWithinThePeriodSleepsTheRestInWholeMilliseconds) {
    // The first wait is measured from construction: 16666 us -> 16 ms. After
    // 5 ms of work 11666 us are left -> 11 ms; after 16 ms, 666 us -> 0 ms
    // (a yield).
    runFrames(1000, {{5, 16}, {16, 11}, {0, 0}, {3, 16}, {0, 13}});
}

TEST(Pacing, AnOverrunDoesNotWaitAndIsNotMadeUp) {
    // 40 ms of work: the next frame starts at once; the one after waits the
    // full period again rather than less.
    runFrames(1000, {{40, 16}, {0, -1}, {0, 16}, {17, 16}, {0, -1}, {0, 16}});
}

TEST(Pacing, TheMicrosecondTimerWrapNeitherStallsNorBursts) {
    // ms * 1000 passes 2^32 at 4294967.296 ms: start just before it and run
    // across; every frame with 5 ms of work still waits 11 ms.
    std::vector<PacedFrame> frames(12, PacedFrame{5, 11});
    frames[0].expectedSleepMs = 16;
    runFrames(4294967u - 40u, frames);
}

TEST(Pacing, AClockThatGoesBackwardsDoesNotWait) {
    HeadlessWindow w(100000);
    HookRecorder engine(w.params);
    engine.setFps(60);
    engine.tick();
    platform::headless::useVirtualClock(50000);
    const uint32_t calls = sleepStats().calls;
    engine.tick();
    EXPECT_EQ(sleepStats().calls, calls);
    engine.tick();
    EXPECT_EQ(sleepStats().calls, calls + 1);
    EXPECT_EQ(sleepStats().lastMs, 16u);
}

} // namespace
