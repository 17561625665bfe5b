#include <windows.h>

#include <mmsystem.h>

#include "engine/platform/win32/win32.h"

// The multimedia timer and Sleep. Sleep rounds up to the system's timer
// period, about 15.6 ms unless a process asks for less; a frame loop that
// sleeps whole milliseconds would then run near 32 frames per second
// instead of 60. The process asks for 1 ms periods when it first reads the
// clock and gives them back at exit.

namespace platform {
namespace {

class TimerPeriod {
  public:
    explicit TimerPeriod(UINT milliseconds)
        : period(milliseconds), held(timeBeginPeriod(milliseconds) == TIMERR_NOERROR) {}
    ~TimerPeriod() {
        if (held) timeEndPeriod(period); // only a granted period is paired
    }
    TimerPeriod(const TimerPeriod&) = delete;
    TimerPeriod& operator=(const TimerPeriod&) = delete;

    bool isHeld() const { return held; }

  private:
    UINT period;
    bool held;
};

const TimerPeriod& finePeriod() {
    static const TimerPeriod period(1);
    return period;
}

} // namespace

bool win32::timerPeriodHeld() {
    return finePeriod().isHeld();
}

uint32_t timeMicros() {
    finePeriod();
    return timeGetTime() * 1000u;
}

void sleepMicros(uint32_t micros) {
    finePeriod();
    Sleep(micros / 1000u);
}

} // namespace platform
