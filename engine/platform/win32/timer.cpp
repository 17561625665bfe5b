#include <windows.h>

#include <mmsystem.h>

#include "engine/platform/win32/win32.h"

// The multimedia timer and Sleep. Sleep rounds up to the system's timer
// period, about 15.6 ms unless a process asks for less; a frame loop that
// sleeps whole milliseconds would then run near 32 frames per second
// instead of 60. The process asks for 1 ms periods when it first reads the
// clock and gives them back at exit.
//
// The fine clock is the performance counter. The fine sleep is a
// high-resolution waitable timer (Windows 10 from 1803 on), which wakes
// within some 0.1 ms of its time; where the system has none it is Sleep of
// the whole milliseconds, at the 1 ms period, which leaves the fraction
// for the caller to wait out.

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

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which the cross compiler's headers
// do not name yet; a system without such timers refuses the flag.
constexpr DWORD kHighResolutionTimer = 0x00000002;

class WaitableTimer {
  public:
    WaitableTimer()
        : handle(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS)) {
    }
    ~WaitableTimer() {
        if (handle != nullptr) CloseHandle(handle);
    }
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    bool exists() const { return handle != nullptr; }
    // False when there is no such timer, or it could not be set.
    bool wait(uint32_t micros) const {
        if (handle == nullptr) return false;
        LARGE_INTEGER due{};
        due.QuadPart = -static_cast<LONGLONG>(micros) * 10; // relative, in 100 ns units
        if (!SetWaitableTimer(handle, &due, 0, nullptr, nullptr, FALSE)) return false;
        return WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0;
    }

  private:
    HANDLE handle;
};

const WaitableTimer& fineTimer() {
    static const WaitableTimer timer;
    return timer;
}

// The counter's ticks per second, fixed at boot.
uint64_t counterFrequency() {
    static const uint64_t frequency = [] {
        LARGE_INTEGER value{};
        QueryPerformanceFrequency(&value);
        return static_cast<uint64_t>(value.QuadPart);
    }();
    return frequency;
}

} // namespace

bool win32::timerPeriodHeld() {
    return finePeriod().isHeld();
}

bool win32::highResolutionTimer() {
    return fineTimer().exists();
}

uint32_t timeMicros() {
    finePeriod();
    return timeGetTime() * 1000u;
}

void sleepMicros(uint32_t micros) {
    finePeriod();
    Sleep(micros / 1000u);
}

// Whole seconds and the rest apart, so ticks times a million cannot
// overflow however long the machine has run.
uint64_t preciseMicros() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const uint64_t ticks = static_cast<uint64_t>(counter.QuadPart);
    const uint64_t frequency = counterFrequency();
    return ticks / frequency * 1000000u + ticks % frequency * 1000000u / frequency;
}

void sleepPreciseMicros(uint32_t micros) {
    finePeriod();
    if (micros == 0 || !fineTimer().wait(micros)) Sleep(micros / 1000u);
}

} // namespace platform
