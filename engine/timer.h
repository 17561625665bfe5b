#pragma once

#include <cstdint>

// Microseconds from the millisecond timer; wraps every 2^32 us (about 71.6
// minutes), so differences are taken modulo 2^32 and read as signed.
uint32_t getTimeMicros();
// Sleeps whole milliseconds: under 1000 us only yields the processor.
void sleepMicros(uint32_t micros);
