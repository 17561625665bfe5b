#pragma once

#include <cstdint>

// How the frame loop keeps its rate.
enum class Pacing : uint8_t {
    // The designed loop: the millisecond timer, a sleep of the whole
    // milliseconds left of the period, the period counted afresh from the
    // end of each wait. At 60 frames per second it sleeps 16 ms of every
    // 16.667 and runs at about 62.
    Designed,
    // Absolute deadlines on the precise clock (TrueRatePacer): the rate
    // asked for, exactly, on average.
    TrueRate,
    // No wait at all: frames as fast as they run (fast-forward). Going back
    // to a paced mode starts its schedule afresh.
    Unpaced,
};

// The precise clock and its sleep as the pacing uses them: the platform's
// (platformClock), or a test's own.
class PreciseClock {
  public:
    virtual ~PreciseClock() = default;
    virtual uint64_t now() = 0;              // microseconds, monotonic
    virtual void sleep(uint32_t micros) = 0; // about that long; 0 yields
};

// The platform's precise clock and fine sleep.
PreciseClock& platformClock();

// The deadlines of a fixed frame rate on a microsecond clock: frame n of a
// schedule is due at its start + n * 1000000 / fps, computed from n each
// time, so no rounding adds up and the rate is exact on average however
// the frames fall. A frame that comes less than a period after its
// deadline keeps the schedule (the next wait is that much shorter); one
// that comes a whole period or more late has lost frames that are not
// made up: it starts a new schedule at once, so a stall is never followed
// by a burst of frames.
class FrameSchedule {
  public:
    explicit FrameSchedule(int32_t fps = 60) { setFps(fps); }

    // fps must be positive (others are ignored); a new schedule begins with
    // the next frame.
    void setFps(int32_t fps);
    // A rate that is no whole number of frames a second (a game slowed or
    // sped up): one frame every micros, which must be positive.
    void setPeriod(int32_t micros);
    // The next frame is due at once and begins a new schedule.
    void restart() { started = false; }
    // When the next frame is due, for a clock reading of now; at or before
    // now means at once. Each call is one frame.
    uint64_t next(uint64_t now);

    // The rate, to the nearest whole frame a second.
    int32_t getFps() const {
        return static_cast<int32_t>((frames * 1000000u + micros / 2) / micros);
    }

  private:
    // Frame n is due n * micros / frames after the start: frames frames
    // every micros microseconds.
    uint64_t deadline(uint64_t frame) const { return start + frame * micros / frames; }

    uint64_t frames = 60;
    uint64_t micros = 1000000;
    bool started = false;
    uint64_t start = 0; // the clock when the schedule's frame 0 began
    uint64_t frame = 0; // the frames of this schedule so far
};

// Waits for a moment on the precise clock: sleeps to just short of it,
// then yields until it has come. The margin left for the yields follows how
// late the system's sleeps wake up: it moves up a large step after a sleep
// that woke later than the margin and down a small one after each that did
// not, so it settles where nine sleeps in ten wake within it. A single busy
// moment moves it by a step only; a quiet system leaves next to nothing to
// yield through, and a late wake-up costs the frame that much, not the
// rate, since the deadlines are absolute.
class PreciseWait {
  public:
    static constexpr uint32_t kMinMargin = 50;   // us
    static constexpr uint32_t kMaxMargin = 2000; // beyond this a late sleep is a stall, not slack
    static constexpr uint32_t kStartMargin = 500;
    static constexpr uint32_t kStepDown = 4;
    static constexpr uint32_t kStepUp = 9 * kStepDown; // the 90th percentile

    // Returns at the deadline or after it, never before.
    void until(PreciseClock& clock, uint64_t deadline);
    uint32_t margin() const { return sleepMargin; }

  private:
    void learn(uint64_t late);

    uint32_t sleepMargin = kStartMargin;
};

// The true rate: a FrameSchedule on the precise clock, waited for with a
// PreciseWait.
class TrueRatePacer {
  public:
    explicit TrueRatePacer(PreciseClock& clock, int32_t fps = 60) : clock(&clock), schedule(fps) {}

    void setFps(int32_t fps) { schedule.setFps(fps); }
    void setPeriod(int32_t micros) { schedule.setPeriod(micros); }
    void restart() { schedule.restart(); }
    // Returns when the next frame is due.
    void wait() { waiter.until(*clock, schedule.next(clock->now())); }
    uint32_t margin() const { return waiter.margin(); }

  private:
    PreciseClock* clock;
    FrameSchedule schedule;
    PreciseWait waiter;
};
