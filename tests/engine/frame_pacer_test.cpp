#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/frame_pacer.h"
#include "headless_window.h"

namespace {

// 1000000 / 60 microseconds, and the whole microseconds of one period.
constexpr double kExactPeriod = 1000000.0 / 60;
constexpr uint64_t kPeriod = 16666;

// A clock that moves only when told to: a sleep passes the time asked for
// plus a chosen lateness, a yield passes a chosen step.
class FakeClock : public PreciseClock {
  public:
    uint64_t now() override { return time; }
    void sleep(uint32_t micros) override {
        if (micros == 0) {
            ++yields;
            time += yieldStep;
            return;
        }
        ++sleeps;
        // A system that cannot sleep finely sleeps whole milliseconds, less
        // than asked, and under one it only yields.
        const uint32_t slept = wholeMilliseconds ? micros / 1000 * 1000 : micros;
        time += slept + late + (slept == 0 ? yieldStep : 0);
    }

    uint64_t time = 5000000;
    uint32_t late = 0;
    uint32_t yieldStep = 5;
    bool wholeMilliseconds = false;
    uint32_t sleeps = 0;
    uint32_t yields = 0;
};

// Runs frames on a FrameSchedule as the engine does: ask when the next frame
// is due, wait for it (the wait wakes late by up to 300 us), then work.
// Returns the clock at the start of each frame.
std::vector<uint64_t> runSchedule(FrameSchedule& schedule, uint64_t& now, size_t frames,
                                  const std::vector<uint64_t>& workOfFrame, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> late(0, 300);
    std::vector<uint64_t> starts;
    starts.reserve(frames);
    for (size_t i = 0; i < frames; ++i) {
        const uint64_t due = schedule.next(now);
        if (due > now) now = due + late(random);
        starts.push_back(now);
        now += workOfFrame[i % workOfFrame.size()];
    }
    return starts;
}

TEST(FrameSchedule, IsDriftFreeOverAMillionFrames) {
    // Frames of 1 to 15 ms of work and late wake-ups: every deadline is
    // still the first frame's time plus n exact periods, so frame 10^6 is
    // due 10^12 / 60 us after frame 0, to the microsecond.
    FrameSchedule schedule(60);
    uint64_t now = 123456789;
    std::vector<uint64_t> work;
    std::mt19937 random(7);
    for (int i = 0; i < 997; ++i)
        work.push_back(1000 + random() % 14000);
    const std::vector<uint64_t> starts = runSchedule(schedule, now, 1000001, work, 1);
    const uint64_t first = starts.front();
    EXPECT_EQ(first, 123456789u) << "the first frame starts at once";
    for (const uint64_t n : {uint64_t{1}, uint64_t{3}, uint64_t{1000}, uint64_t{999999}}) {
        const uint64_t due = first + n * 1000000 / 60;
        EXPECT_GE(starts[n], due) << n;
        EXPECT_LE(starts[n], due + 300) << n;
    }
    const uint64_t lastDue = first + 1000000ull * 1000000 / 60;
    EXPECT_EQ(lastDue - first, 16666666666u);
    EXPECT_GE(starts.back(), lastDue);
    EXPECT_LE(starts.back(), lastDue + 300);
    const double rate = 1e6 * 1e6 / static_cast<double>(starts.back() - first);
    EXPECT_NEAR(rate, 60.0, 0.00002);
}

TEST(FrameSchedule, AStallOf200MsStartsANewScheduleWithoutABurst) {
    FrameSchedule schedule(60);
    uint64_t now = 0;
    std::vector<uint64_t> work(40, 4000);
    work[20] = 200000; // frame 20 stalls
    const std::vector<uint64_t> starts = runSchedule(schedule, now, 40, work, 2);
    // Frame 21 starts the moment the stall ends; from then on the frames are
    // a period apart again (with the wake-ups' lateness), never closer: the
    // twelve frames the stall cost are not made up.
    EXPECT_EQ(starts[21], starts[20] + 200000);
    for (size_t i = 22; i < starts.size(); ++i) {
        const uint64_t gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, kPeriod - 300) << i;
        EXPECT_LE(gap, kPeriod + 301) << i;
    }
    // The new schedule is exact from frame 21 on.
    EXPECT_GE(starts[39], starts[21] + 18 * 1000000 / 60);
    EXPECT_LE(starts[39], starts[21] + 18 * 1000000 / 60 + 300);
}

TEST(FrameSchedule, AFrameLateByLessThanAPeriodKeepsTheSchedule) {
    // Each row: how long frame 1 works; frame 2 starts at once when that
    // passed its deadline; frames 2 and 3 start on the schedule of frame 0
    // as long as frame 1 ran less than two periods.
    struct Case {
        uint64_t work;
        uint64_t frame2; // relative to frame 0
        uint64_t frame3;
    };
    const Case cases[] = {
        {5000, 33333, 50000},  // within its period: waits for its deadline
        {25000, 41666, 50000}, // late by 8.3 ms: at once, and frame 3 is on time
        {33000, 49666, 50000}, // late by 16.3 ms, still less than a period
        {33400, 50066, 66732}, // late by a whole period: a new schedule from there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        FrameSchedule schedule(60);
        uint64_t now = 1000;
        EXPECT_EQ(schedule.next(now), 1000u);
        uint64_t due = schedule.next(now);
        ASSERT_EQ(due, 1000u + 16666);
        now = due + c.work;
        due = schedule.next(now);
        const uint64_t frame2 = std::max(due, now);
        EXPECT_EQ(frame2 - 1000, c.frame2);
        EXPECT_EQ(schedule.next(frame2) - 1000, c.frame3);
    }
}

TEST(FrameSchedule, AnotherRateOrARestartBeginsAfresh) {
    FrameSchedule schedule(60);
    EXPECT_EQ(schedule.next(100), 100u);
    EXPECT_EQ(schedule.next(100), 100u + 16666);
    schedule.setFps(50);
    EXPECT_EQ(schedule.next(20000), 20000u) << "a new rate starts its schedule at once";
    EXPECT_EQ(schedule.next(20000), 40000u);
    EXPECT_EQ(schedule.next(40000), 60000u);
    schedule.setFps(0);
    EXPECT_EQ(schedule.getFps(), 50) << "a rate of 0 is ignored";
    EXPECT_EQ(schedule.next(60000), 80000u);
    schedule.restart();
    EXPECT_EQ(schedule.next(70000), 70000u);
    EXPECT_EQ(schedule.next(70000), 90000u);
}

// A game slowed to a third or sped up runs at a period, not a whole rate:
// the deadlines are whole periods from the start, and a whole rate after it
// is exact again.
TEST(FrameSchedule, APeriodKeepsItsDeadlinesAndAWholeRateComesBack) {
    FrameSchedule schedule(60);
    schedule.setPeriod(50000);
    EXPECT_EQ(schedule.getFps(), 20);
    EXPECT_EQ(schedule.next(1000), 1000u);
    EXPECT_EQ(schedule.next(1000), 51000u);
    EXPECT_EQ(schedule.next(51000), 101000u);
    schedule.setPeriod(0);
    EXPECT_EQ(schedule.getFps(), 20) << "a period of 0 is ignored";
    schedule.setPeriod(33333);
    EXPECT_EQ(schedule.getFps(), 30);
    schedule.setFps(60);
    EXPECT_EQ(schedule.next(0), 0u);
    for (int32_t frame = 1; frame < 60; ++frame)
        schedule.next(0);
    EXPECT_EQ(schedule.next(0), 1000000u) << "frame 60 of a whole rate is a second on, exactly";
}

TEST(PreciseWait, SleepsToJustShortOfTheDeadlineAndYieldsTheRest) {
    // Each sleep wakes `late` after its time. The margin settles within a
    // step of that (a step down under it, a step up over it), so a wait ends
    // at its deadline, or a step late at worst; a system whose sleeps wake
    // later than any margin is late by that.
    struct Case {
        const char* what;
        uint32_t late;
        bool wholeMilliseconds; // the sleep rounds down to whole milliseconds
        uint32_t lowest;        // the margin after a few hundred waits, at least
        uint32_t highest;       // and at most
    };
    const Case cases[] = {
        {"a fine sleep that is exact", 0, false, PreciseWait::kMinMargin, PreciseWait::kMinMargin},
        {"a sleep late by 60 us, as Linux's timer slack", 60, false, 56, 96},
        {"a sleep late by 700 us", 700, false, 696, 736},
        {"whole milliseconds only", 0, true, PreciseWait::kMinMargin, PreciseWait::kMinMargin},
        {"a sleep late by 10 ms", 10000, false, PreciseWait::kMaxMargin, PreciseWait::kMaxMargin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        clock.late = c.late;
        clock.wholeMilliseconds = c.wholeMilliseconds;
        PreciseWait wait;
        uint64_t deadline = clock.time;
        for (int frame = 0; frame < 600; ++frame) {
            deadline += 16667;
            clock.yields = 0;
            wait.until(clock, deadline);
            ASSERT_GE(clock.time, deadline) << "never before the deadline, frame " << frame;
            if (frame > 200 && c.late < PreciseWait::kMaxMargin) {
                ASSERT_LE(clock.time, deadline + PreciseWait::kStepDown + clock.yieldStep)
                    << "frame " << frame;
            }
            // The yields cover the margin only, not the frame.
            ASSERT_LE(clock.yields, (wait.margin() + PreciseWait::kStepUp) / clock.yieldStep + 1)
                << frame;
        }
        EXPECT_GE(wait.margin(), c.lowest);
        EXPECT_LE(wait.margin(), c.highest);
    }
}

TEST(PreciseWait, OneLateSleepMovesTheMarginAStepAndALastingOneAllTheWay) {
    FakeClock clock;
    PreciseWait wait;
    uint64_t deadline = clock.time;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            deadline += 16667;
            wait.until(clock, deadline);
        }
    };
    frames(200);
    EXPECT_EQ(wait.margin(), PreciseWait::kMinMargin);
    clock.late = 3000; // one busy moment
    frames(1);
    EXPECT_EQ(wait.margin(), PreciseWait::kMinMargin + PreciseWait::kStepUp);
    clock.late = 0;
    frames(5);
    EXPECT_EQ(wait.margin(),
              PreciseWait::kMinMargin + PreciseWait::kStepUp - 5 * PreciseWait::kStepDown);
    clock.late = 400; // a system that stays busy
    frames(20);
    EXPECT_GE(wait.margin(), 400u);
    frames(20);
    EXPECT_LE(wait.margin(), 400u + PreciseWait::kStepUp);
    clock.late = 0;
    frames(100);
    EXPECT_EQ(wait.margin(), PreciseWait::kMinMargin);
}

TEST(PreciseWait, ADeadlineAlreadyPassedReturnsAtOnce) {
    FakeClock clock;
    PreciseWait wait;
    wait.until(clock, clock.time - 5);
    wait.until(clock, clock.time);
    EXPECT_EQ(clock.sleeps + clock.yields, 0u);
}

// The engine's tick at the true rate, on the scripted back end's virtual
// clock: 600 frames of 5 ms work take exactly 10 s, where the designed
// pacing (16 ms sleeps from the end of each wait) takes 9.6 and no pacing
// the work's 3.
TEST(EnginePacing, TheTrueRateRunsSixHundredFramesInTenSeconds) {
    struct Case {
        Pacing pacing;
        uint64_t elapsedMicros; // from the first frame's start to the 601st's
    };
    const Case cases[] = {
        {Pacing::TrueRate, 10000000},
        {Pacing::Designed, 600 * 16000},
        {Pacing::Unpaced, 600 * 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pacing));
        HeadlessWindow w;
        class Working : public Engine {
          public:
            using Engine::Engine;
            int32_t init() override { return 0; }
            void release() override {}
            void beginFrame() override {}
            void endFrame() override {}
            void preUpdate() override {}
            void update() override { platform::headless::advanceClock(5); }
            void postUpdate() override {}
        } engine(w.params);
        engine.setFps(60);
        engine.setPacing(c.pacing);
        engine.start();
        engine.pace(); // the first frame's start
        const uint64_t first = platform::preciseMicros();
        engine.frame();
        for (int i = 0; i < 599; ++i)
            engine.tick();
        engine.pace();
        EXPECT_EQ(platform::preciseMicros() - first, c.elapsedMicros);
        const platform::headless::SleepStats sleeps = platform::headless::sleepStats();
        EXPECT_EQ(sleeps.calls, c.pacing == Pacing::Designed ? 601u : 0u);
        if (c.pacing != Pacing::TrueRate) {
            EXPECT_EQ(sleeps.preciseCalls, 0u);
        }
    }
}

} // namespace
