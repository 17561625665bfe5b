/*
 * Passes the engine's clock and sleep calls straight to the platform layer.
 */
#include "engine/timer.h"

#include "engine/platform/platform.h"

uint32_t getTimeMicros() {
    return platform::timeMicros();
}

void sleepMicros(uint32_t micros) {
    platform::sleepMicros(micros);
}
