#pragma once

// The arithmetic, logic, rotate and bit operations that every instruction
// group shares. Flag results are built from the named flags alone: bits 5 and
// 3 of F never come out of an operation set.

#include <array>
#include <cstdint>

#include "z80/z80.h"

// S, Z and even parity (P/V) of an 8-bit result, and nothing else.
inline constexpr std::array<uint8_t, 256> szpFlags = [] {
    std::array<uint8_t, 256> table{};
    for (uint32_t v = 0; v < 256; ++v) {
        uint32_t ones = 0;
        for (uint32_t bit = 0; bit < 8; ++bit)
            ones += (v >> bit) & 1;
        table[v] = static_cast<uint8_t>((v & 0x80) | (v == 0 ? Z80::kFlagZ : 0) |
                                        ((ones & 1) == 0 ? Z80::kFlagPV : 0));
    }
    return table;
}();

inline void Z80::add8(uint8_t value, uint32_t carryIn) {
    const uint32_t sum = A + value + (carryIn != 0 ? 1U : 0U);
    uint32_t f = szpFlags[sum & 0xFF] & (kFlagS | kFlagZ);
    if (sum >= 0x100) f |= kFlagC;
    if ((A ^ value ^ sum) & 0x10) f |= kFlagH;
    if (~(A ^ value) & (value ^ sum) & 0x80) f |= kFlagPV;
    F = static_cast<uint8_t>(f);
    A = static_cast<uint8_t>(sum);
}

inline uint8_t Z80::sub8(uint8_t value, uint32_t carryIn) {
    const uint32_t borrow = carryIn != 0 ? 1U : 0U;
    const uint32_t result = (A - value - borrow) & 0xFF;
    uint32_t f = kFlagN | (szpFlags[result] & (kFlagS | kFlagZ));
    if (A < value + borrow) f |= kFlagC;
    if ((A ^ value ^ result) & 0x10) f |= kFlagH;
    if ((A ^ value) & (A ^ result) & 0x80) f |= kFlagPV;
    F = static_cast<uint8_t>(f);
    return static_cast<uint8_t>(result);
}

inline void Z80::compare8(uint8_t value) {
    sub8(value, 0);
}

inline uint8_t Z80::inc8(uint8_t value) {
    const uint8_t result = static_cast<uint8_t>(value + 1);
    uint32_t f = (F & kFlagC) | (szpFlags[result] & (kFlagS | kFlagZ));
    if ((result & 0x0F) == 0) f |= kFlagH;
    if (result == 0x80) f |= kFlagPV;
    F = static_cast<uint8_t>(f);
    return result;
}

inline uint8_t Z80::dec8(uint8_t value) {
    const uint8_t result = static_cast<uint8_t>(value - 1);
    uint32_t f = (F & kFlagC) | kFlagN | (szpFlags[result] & (kFlagS | kFlagZ));
    if ((value & 0x0F) == 0) f |= kFlagH;
    if (result == 0x7F) f |= kFlagPV;
    F = static_cast<uint8_t>(f);
    return result;
}

inline void Z80::setAndFlags() {
    F = static_cast<uint8_t>(szpFlags[A] | kFlagH);
}
inline void Z80::setOrXorFlags() {
    F = szpFlags[A];
}

namespace z80_detail {
// Result of a rotate or shift: new carry in bit 0, S/Z/P from the value.
inline uint8_t shiftFlags(uint32_t carry, uint8_t result) {
    return static_cast<uint8_t>(carry | szpFlags[result]);
}
} // namespace z80_detail

inline uint8_t Z80::rlc8(uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x << 1 | x >> 7);
    F = z80_detail::shiftFlags(x >> 7, r);
    return r;
}
inline uint8_t Z80::rrc8(uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x >> 1 | x << 7);
    F = z80_detail::shiftFlags(x & 1, r);
    return r;
}
inline uint8_t Z80::rl8(uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x << 1 | (F & kFlagC));
    F = z80_detail::shiftFlags(x >> 7, r);
    return r;
}
inline uint8_t Z80::rr8(uint8_t x) {
    const uint8_t r = static_cast<uint8_t>((F & kFlagC) << 7 | x >> 1);
    F = z80_detail::shiftFlags(x & 1, r);
    return r;
}
inline uint8_t Z80::sla8(uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x << 1);
    F = z80_detail::shiftFlags(x >> 7, r);
    return r;
}
inline uint8_t Z80::sra8(uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x >> 1 | (x & 0x80));
    F = z80_detail::shiftFlags(x & 1, r);
    return r;
}
inline uint8_t Z80::srl8(uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x >> 1);
    F = z80_detail::shiftFlags(x & 1, r);
    return r;
}

// S and C survive, H is set; a clear bit gives Z and, on this core, P/V too.
inline void Z80::bitTest(uint32_t n, uint8_t value) {
    uint32_t f = (F & (kFlagS | kFlagC)) | kFlagH;
    if (((value >> n) & 1) == 0) f |= kFlagZ | kFlagPV;
    F = static_cast<uint8_t>(f);
}

inline uint8_t Z80::inFromPortC() {
    const uint8_t value = readPort(C);
    F = static_cast<uint8_t>((F & kFlagC) | szpFlags[value]);
    return value;
}
