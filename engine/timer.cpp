#include "engine/timer.h"

#include "engine/platform/platform.h"

uint32_t getTimeMicros() {
    return platform::getTimeMs() * 1000u;
}

void sleepMicros(uint32_t micros) {
    platform::sleepMs(micros / 1000u);
}
