#include "engine/frame_pacer.h"

#include <algorithm>

#include "engine/platform/platform.h"

namespace {

class SystemClock : public PreciseClock {
  public:
    uint64_t now() override { return platform::preciseMicros(); }
    void sleep(uint32_t micros) override { platform::sleepPreciseMicros(micros); }
};

// A single sleep is never asked for longer than this, so a deadline far
// off (a clock that jumped) costs no more than a frame of waiting at once.
constexpr uint64_t kLongestSleep = 1000000;

} // namespace

PreciseClock& platformClock() {
    static SystemClock clock;
    return clock;
}

void FrameSchedule::setFps(int32_t n) {
    if (n <= 0) return;
    frames = static_cast<uint64_t>(n);
    micros = 1000000;
    started = false;
}

void FrameSchedule::setPeriod(int32_t period) {
    if (period <= 0) return;
    frames = 1;
    micros = static_cast<uint64_t>(period);
    started = false;
}

uint64_t FrameSchedule::next(uint64_t now) {
    if (started) {
        ++frame;
        const uint64_t due = deadline(frame);
        // Late by less than a period: on schedule still. The period is the
        // gap to the next deadline, so the test holds for any rate.
        if (now < deadline(frame + 1)) return due;
    }
    started = true;
    start = now;
    frame = 0;
    return now;
}

void PreciseWait::learn(uint64_t late) {
    if (late > sleepMargin)
        sleepMargin = std::min(sleepMargin + kStepUp, kMaxMargin);
    else
        sleepMargin = std::max(sleepMargin - kStepDown, kMinMargin);
}

void PreciseWait::until(PreciseClock& clock, uint64_t deadline) {
    // The margin of this wait stays as it began: only the wait's first sleep
    // teaches the next waits, so the short sleeps of a system that slept too
    // little do not wear it down within one frame.
    const uint32_t margin = sleepMargin;
    bool first = true;
    uint64_t now = clock.now();
    while (now < deadline) {
        const uint64_t left = deadline - now;
        if (left > margin) {
            const auto asked = static_cast<uint32_t>(std::min(left - margin, kLongestSleep));
            clock.sleep(asked);
            const uint64_t woke = clock.now();
            if (first) learn(woke > now + asked ? woke - now - asked : 0);
            first = false;
            now = woke;
        } else {
            clock.sleep(0);
            now = clock.now();
        }
    }
}
