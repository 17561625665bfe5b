#pragma once

#include <cstdint>

#include "z80/z80.h"

// The one change loading makes to the 34 bytes of a CPU state: interruptState
// (big-endian at offset 26) loses the bits without a meaning, and mode 3,
// which no Z80 has, becomes mode 0. Every other byte saves back as loaded.
inline void normaliseCpuState(uint8_t* state) {
    constexpr int32_t kInterruptState = 26;
    uint32_t value = 0;
    for (int32_t i = 0; i < 4; ++i)
        value = value << 8 | state[kInterruptState + i];
    value &= Z80::kStateMask;
    if ((value & Z80::kModeMask) == 3) value &= ~Z80::kModeMask;
    for (int32_t i = 0; i < 4; ++i)
        state[kInterruptState + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
