#pragma once

// Rotates, shifts and bit operations of the CB space, shared with the indexed
// bit operations of DD CB and FD CB.

#include <cstdint>

#include "z80/alu.h"

namespace z80ops {

// Rotate/shift field y: RLC RRC RL RR SLA SRA SLL SRL. SLL keeps the flags of
// SLA, computed before bit 0 of the stored result is set.
template <uint32_t y> inline uint8_t shiftOperation(Z80& z, uint8_t v) {
    if constexpr (y == 0)
        return z.rlc8(v);
    else if constexpr (y == 1)
        return z.rrc8(v);
    else if constexpr (y == 2)
        return z.rl8(v);
    else if constexpr (y == 3)
        return z.rr8(v);
    else if constexpr (y == 4)
        return z.sla8(v);
    else if constexpr (y == 5)
        return z.sra8(v);
    else if constexpr (y == 6)
        return static_cast<uint8_t>(z.sla8(v) | 0x01);
    else
        return z.srl8(v);
}

// Group x of a CB opcode (1 BIT is handled apart): 0 rotate/shift by y,
// 2 RES y, 3 SET y. RES and SET leave F alone.
template <uint32_t x, uint32_t y> inline uint8_t bitGroupOperation(Z80& z, uint8_t v) {
    if constexpr (x == 0)
        return shiftOperation<y>(z, v);
    else if constexpr (x == 2)
        return static_cast<uint8_t>(v & ~(1U << y));
    else
        return static_cast<uint8_t>(v | (1U << y));
}

} // namespace z80ops
