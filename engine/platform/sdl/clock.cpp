#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/platform/platform.h"

// SDL's millisecond ticks and delay for the designed pacing; for the fine
// one, the system's monotonic clock and its sleep, which on Linux wakes
// within the kernel's timer slack (some 50 us) of the time asked for.

namespace platform {

uint32_t timeMicros() {
    return SDL_GetTicks() * 1000u;
}

void sleepMicros(uint32_t micros) {
    SDL_Delay(micros / 1000u);
}

uint64_t preciseMicros() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void sleepPreciseMicros(uint32_t micros) {
    if (micros == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

} // namespace platform
