#pragma once

// Operand addressing shared by all instruction groups. Each instruction is
// written once over these compile-time operand names; the decode tables pick
// the operands from the opcode's register and pair fields.

#include <cstdint>

#include "z80/z80.h"

namespace z80ops {

// 8-bit operands. B..A follow the 3-bit register field of the opcode (6 is the
// byte at HL). The rest are the halves of the index registers, the indexed
// memory byte (IX+d), the bytes at BC, DE and a direct address, and an
// immediate byte.
enum class Op8 : uint8_t {
    B,
    C,
    D,
    E,
    H,
    L,
    M,
    A,
    IXH,
    IXL,
    IYH,
    IYL,
    IXD,
    IYD,
    MBC,
    MDE,
    Abs,
    Imm
};

// 16-bit register pairs as the opcode's pair field names them.
enum class Pair : uint8_t { BC, DE, HL, SP, AF, IX, IY };

constexpr bool isMemory(Op8 o) {
    return o == Op8::M || o == Op8::IXD || o == Op8::IYD || o == Op8::MBC || o == Op8::MDE ||
           o == Op8::Abs;
}

inline uint16_t displaced(uint32_t base, uint8_t displacement) {
    return static_cast<uint16_t>(base + static_cast<uint32_t>(static_cast<int8_t>(displacement)));
}

// Works out a memory operand's address, fetching a displacement or a direct
// address where the instruction carries one. Register operands have none.
template <Op8 o> inline uint16_t address(Z80& z) {
    if constexpr (o == Op8::M)
        return z.getHL();
    else if constexpr (o == Op8::MBC)
        return z.getBC();
    else if constexpr (o == Op8::MDE)
        return z.getDE();
    else if constexpr (o == Op8::Abs)
        return z.fetchWord();
    else if constexpr (o == Op8::IXD)
        return displaced(z.IX, z.fetchByte());
    else if constexpr (o == Op8::IYD)
        return displaced(z.IY, z.fetchByte());
    else
        return 0;
}

template <Op8 o> inline uint8_t& reg(Z80& z) {
    if constexpr (o == Op8::B)
        return z.B;
    else if constexpr (o == Op8::C)
        return z.C;
    else if constexpr (o == Op8::D)
        return z.D;
    else if constexpr (o == Op8::E)
        return z.E;
    else if constexpr (o == Op8::H)
        return z.H;
    else if constexpr (o == Op8::L)
        return z.L;
    else {
        static_assert(o == Op8::A, "not a plain register");
        return z.A;
    }
}

template <Op8 o> inline uint8_t load(Z80& z, uint16_t addr) {
    if constexpr (isMemory(o))
        return z.readByte(addr);
    else if constexpr (o == Op8::Imm)
        return z.fetchByte();
    else if constexpr (o == Op8::IXH)
        return static_cast<uint8_t>(z.IX >> 8);
    else if constexpr (o == Op8::IXL)
        return static_cast<uint8_t>(z.IX);
    else if constexpr (o == Op8::IYH)
        return static_cast<uint8_t>(z.IY >> 8);
    else if constexpr (o == Op8::IYL)
        return static_cast<uint8_t>(z.IY);
    else
        return reg<o>(z);
}

template <Op8 o> inline void store(Z80& z, uint16_t addr, uint8_t v) {
    if constexpr (isMemory(o))
        z.writeByte(addr, v);
    else if constexpr (o == Op8::IXH)
        z.IX = (z.IX & 0x00FF) | uint32_t{v} << 8;
    else if constexpr (o == Op8::IXL)
        z.IX = (z.IX & 0xFF00) | v;
    else if constexpr (o == Op8::IYH)
        z.IY = (z.IY & 0x00FF) | uint32_t{v} << 8;
    else if constexpr (o == Op8::IYL)
        z.IY = (z.IY & 0xFF00) | v;
    else
        reg<o>(z) = v;
}

template <Pair p> inline uint32_t get(const Z80& z) {
    if constexpr (p == Pair::BC)
        return z.getBC();
    else if constexpr (p == Pair::DE)
        return z.getDE();
    else if constexpr (p == Pair::HL)
        return z.getHL();
    else if constexpr (p == Pair::SP)
        return z.SP;
    else if constexpr (p == Pair::AF)
        return uint32_t{z.A} << 8 | z.F;
    else if constexpr (p == Pair::IX)
        return z.IX;
    else
        return z.IY;
}

// Keeps the value within 16 bits, as every pair and pointer register is.
template <Pair p> inline void set(Z80& z, uint32_t v) {
    v &= 0xFFFF;
    if constexpr (p == Pair::BC)
        z.setBC(v);
    else if constexpr (p == Pair::DE)
        z.setDE(v);
    else if constexpr (p == Pair::HL)
        z.setHL(v);
    else if constexpr (p == Pair::SP)
        z.SP = v;
    else if constexpr (p == Pair::AF)
        z.A = static_cast<uint8_t>(v >> 8), z.F = static_cast<uint8_t>(v);
    else if constexpr (p == Pair::IX)
        z.IX = v;
    else
        z.IY = v;
}

// The high and low byte of a pair as separate registers (PUSH and POP move
// them one at a time).
template <Pair p> inline uint8_t& highByte(Z80& z) {
    if constexpr (p == Pair::BC)
        return z.B;
    else if constexpr (p == Pair::DE)
        return z.D;
    else if constexpr (p == Pair::HL)
        return z.H;
    else
        return z.A;
}

constexpr bool isIndex(Pair p) {
    return p == Pair::IX || p == Pair::IY;
}

// Condition field cc: NZ Z NC C PO PE P M. Odd codes test for a set flag.
inline constexpr uint8_t kConditionFlag[8] = {Z80::kFlagZ,  Z80::kFlagZ,  Z80::kFlagC, Z80::kFlagC,
                                              Z80::kFlagPV, Z80::kFlagPV, Z80::kFlagS, Z80::kFlagS};
template <uint32_t cc> inline bool condition(const Z80& z) {
    const bool set = (z.F & kConditionFlag[cc]) != 0;
    return (cc & 1) != 0 ? set : !set;
}

// The decode tables name operands by the opcode's fields; these map a field to
// an operand. `hl` is the pair that stands for HL (HL, IX or IY). Where an
// indexed instruction also has a memory operand, H and L stay H and L.
constexpr Op8 indexHigh(Pair hl) {
    return hl == Pair::IX ? Op8::IXH : Op8::IYH;
}
constexpr Op8 indexLow(Pair hl) {
    return hl == Pair::IX ? Op8::IXL : Op8::IYL;
}
constexpr Op8 indexMemory(Pair hl) {
    return hl == Pair::IX ? Op8::IXD : Op8::IYD;
}

constexpr Op8 r8(uint32_t field, Pair hl = Pair::HL, bool memoryInInstruction = false) {
    constexpr Op8 plain[8] = {Op8::B, Op8::C, Op8::D, Op8::E, Op8::H, Op8::L, Op8::M, Op8::A};
    if (hl == Pair::HL) return plain[field];
    if (field == 6) return indexMemory(hl);
    if (field == 4 && !memoryInInstruction) return indexHigh(hl);
    if (field == 5 && !memoryInInstruction) return indexLow(hl);
    return plain[field];
}

// Pair field rp (BC DE HL SP) and rp2, as PUSH and POP read it (BC DE HL AF).
constexpr Pair rp(uint32_t field, Pair hl = Pair::HL) {
    constexpr Pair pairs[4] = {Pair::BC, Pair::DE, Pair::HL, Pair::SP};
    return field == 2 ? hl : pairs[field];
}
constexpr Pair rp2(uint32_t field, Pair hl = Pair::HL) {
    return field == 3 ? Pair::AF : rp(field, hl);
}

} // namespace z80ops
