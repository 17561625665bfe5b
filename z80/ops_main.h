#pragma once

// The unprefixed instruction groups, each written once over its operands. The
// DD and FD tables reuse them with IX or IY standing in for HL.

#include <cstdint>
#include <utility>

#include "z80/alu.h"
#include "z80/dispatch.h"
#include "z80/operands.h"
#include "z80/z80.h"

namespace z80ops {

inline void nop(Z80&) {}

// ---- 8-bit loads -------------------------------------------------------

// LD dst,src: at most one side is memory, so the address is worked out once
// (for LD (IX+d),n the displacement is fetched before n).
template <Op8 dst, Op8 src> void ld8(Z80& z) {
    const uint16_t addr = address < isMemory(dst) ? dst : src > (z);
    store<dst>(z, addr, load<src>(z, addr));
}

// ---- 16-bit loads and the stack --------------------------------------

template <Pair p> void ld16Immediate(Z80& z) {
    set<p>(z, z.fetchWord());
}
template <Pair p> void ld16FromMemory(Z80& z) {
    set<p>(z, z.readWord(z.fetchWord()));
}
// Low byte at nn, high byte at nn + 1; the index forms store through writeWord.
template <Pair p> void ld16ToMemory(Z80& z) {
    const uint16_t addr = z.fetchWord();
    const uint32_t value = get<p>(z);
    if constexpr (isIndex(p)) {
        z.writeWord(addr, value);
    } else {
        z.writeByte(addr, static_cast<uint8_t>(value));
        z.writeByte((addr + 1U) & 0xFFFF, static_cast<uint8_t>(value >> 8));
    }
}
template <Pair p> void ldSP(Z80& z) {
    z.SP = get<p>(z);
}

// The plain PUSH stores the high byte first, byte by byte; PUSH IX and PUSH IY
// store the word low byte first.
template <Pair p> void push(Z80& z) {
    if constexpr (isIndex(p)) {
        z.SP = (z.SP - 2) & 0xFFFF;
        z.writeWord(z.SP, get<p>(z));
    } else {
        const uint32_t value = get<p>(z);
        z.SP = (z.SP - 1) & 0xFFFF;
        z.writeByte(z.SP, static_cast<uint8_t>(value >> 8));
        z.SP = (z.SP - 1) & 0xFFFF;
        z.writeByte(z.SP, static_cast<uint8_t>(value));
    }
}
template <Pair p> void pop(Z80& z) {
    set<p>(z, z.readWord(z.SP));
    z.SP = (z.SP + 2) & 0xFFFF;
}

// EX (SP),HL swaps byte by byte, low byte first; the index forms read the
// whole word before writing it.
template <Pair p> void exStack(Z80& z) {
    if constexpr (isIndex(p)) {
        const uint16_t t = z.readWord(z.SP);
        z.writeWord(z.SP, get<p>(z));
        set<p>(z, t);
    } else {
        const uint32_t high = (z.SP + 1) & 0xFFFF;
        uint8_t t = z.readByte(z.SP);
        z.writeByte(z.SP, z.L);
        z.L = t;
        t = z.readByte(high);
        z.writeByte(high, z.H);
        z.H = t;
    }
}

inline void exDEHL(Z80& z) {
    std::swap(z.D, z.H);
    std::swap(z.E, z.L);
}
inline void exAF(Z80& z) {
    std::swap(z.A, z.altA);
    std::swap(z.F, z.altF);
}
inline void exx(Z80& z) {
    std::swap(z.B, z.altB);
    std::swap(z.C, z.altC);
    std::swap(z.D, z.altD);
    std::swap(z.E, z.altE);
    std::swap(z.H, z.altH);
    std::swap(z.L, z.altL);
}

// ---- 8-bit arithmetic and logic ---------------------------------------

// ALU operation field: ADD ADC SUB SBC AND XOR OR CP.
template <uint32_t operation> inline void aluOperation(Z80& z, uint8_t v) {
    if constexpr (operation == 0)
        z.add8(v, 0);
    else if constexpr (operation == 1)
        z.add8(v, z.F & Z80::kFlagC);
    else if constexpr (operation == 2)
        z.A = z.sub8(v, 0);
    else if constexpr (operation == 3)
        z.A = z.sub8(v, z.F & Z80::kFlagC);
    else if constexpr (operation == 4)
        z.A &= v, z.setAndFlags();
    else if constexpr (operation == 5)
        z.A ^= v, z.setOrXorFlags();
    else if constexpr (operation == 6)
        z.A |= v, z.setOrXorFlags();
    else
        z.compare8(v);
}
template <uint32_t operation, Op8 s> void alu(Z80& z) {
    aluOperation<operation>(z, load<s>(z, address<s>(z)));
}

template <bool increment, Op8 o> void incDec8(Z80& z) {
    const uint16_t addr = address<o>(z);
    const uint8_t v = load<o>(z, addr);
    store<o>(z, addr, increment ? z.inc8(v) : z.dec8(v));
}

// ---- 16-bit arithmetic --------------------------------------------------

template <bool increment, Pair p> void incDec16(Z80& z) {
    set<p>(z, increment ? get<p>(z) + 1 : get<p>(z) - 1);
}

// ADD HL,rr: S, Z and P/V survive; C from bit 15 and H from bit 11.
template <Pair dst, Pair src> void add16(Z80& z) {
    const uint32_t a = get<dst>(z);
    const uint32_t b = get<src>(z);
    const uint32_t sum = a + b;
    uint32_t f = z.F & (Z80::kFlagS | Z80::kFlagZ | Z80::kFlagPV);
    if (sum > 0xFFFF) f |= Z80::kFlagC;
    if ((a & 0x0FFF) + (b & 0x0FFF) > 0x0FFF) f |= Z80::kFlagH;
    z.F = static_cast<uint8_t>(f);
    set<dst>(z, sum);
}

// ---- Accumulator rotates and flag operations ----------------------------

// RLCA RRCA RLA RRA: only C, H and N change; S, Z, P/V and bits 5, 3 survive.
template <uint32_t kind> void rotateA(Z80& z) {
    const uint32_t a = z.A;
    const uint32_t carry = z.F & Z80::kFlagC;
    uint32_t result;
    uint32_t newCarry;
    if constexpr (kind == 0)
        result = a << 1 | a >> 7, newCarry = a >> 7;
    else if constexpr (kind == 1)
        result = a >> 1 | a << 7, newCarry = a & 1;
    else if constexpr (kind == 2)
        result = a << 1 | carry, newCarry = a >> 7;
    else
        result = a >> 1 | carry << 7, newCarry = a & 1;
    z.A = static_cast<uint8_t>(result);
    z.F = static_cast<uint8_t>((z.F & 0xEC) | newCarry);
}

inline void daa(Z80& z) {
    const uint32_t a = z.A;
    const uint32_t low = a & 0x0F;
    const bool h = (z.F & Z80::kFlagH) != 0;
    const bool c = (z.F & Z80::kFlagC) != 0;
    const bool n = (z.F & Z80::kFlagN) != 0;
    uint32_t correction;
    if (c)
        correction = (low > 9 || h) ? 0x66 : 0x60;
    else
        correction = (a > 0x99 ? 0x60 : 0x00) | ((h || low > 9) ? 0x06 : 0x00);
    const uint32_t carry = (c || a > 0x99) ? Z80::kFlagC : 0;
    if (n) {
        z.A = static_cast<uint8_t>(a - correction);
        z.F = static_cast<uint8_t>(szpFlags[z.A] | Z80::kFlagN | carry |
                                   ((h && low < 6) ? Z80::kFlagH : 0));
    } else {
        z.A = static_cast<uint8_t>(a + correction);
        z.F = static_cast<uint8_t>(szpFlags[z.A] | carry | (low > 9 ? Z80::kFlagH : 0));
    }
}

inline void cpl(Z80& z) {
    z.A = static_cast<uint8_t>(~z.A);
    z.F |= Z80::kFlagH | Z80::kFlagN;
}
inline void scf(Z80& z) {
    z.F = static_cast<uint8_t>((z.F & 0xC4) | Z80::kFlagC);
}
inline void ccf(Z80& z) {
    z.F = static_cast<uint8_t>((z.F & 0xC4) | ((z.F & Z80::kFlagC) ? Z80::kFlagH : Z80::kFlagC));
}

// ---- Jumps, calls and returns --------------------------------------------

// Condition code 8 stands for "always" in the branch templates.
inline constexpr uint32_t kAlways = 8;
template <uint32_t cc> inline bool taken(const Z80& z) {
    if constexpr (cc == kAlways)
        return true;
    else
        return condition<cc>(z);
}

// A JP cc that is not taken skips its operand without reading it.
template <uint32_t cc> void jp(Z80& z) {
    if (taken<cc>(z))
        z.PC = z.fetchWord();
    else
        z.PC = (z.PC + 2) & 0xFFFF;
}
template <Pair p> void jpPair(Z80& z) {
    z.PC = get<p>(z);
}

template <uint32_t cc> void jr(Z80& z) {
    const uint8_t d = z.fetchByte();
    if (taken<cc>(z)) z.jumpRelative(d);
}
inline void djnz(Z80& z) {
    const uint8_t d = z.fetchByte();
    z.B = static_cast<uint8_t>(z.B - 1);
    if (z.B != 0) z.jumpRelative(d);
}

// Taken conditional calls and returns cost 2 T-states beyond the table.
template <uint32_t cc> void call(Z80& z) {
    if (taken<cc>(z)) {
        z.pushAndJump(z.fetchWord());
        if constexpr (cc != kAlways) z.cycles += 2;
    } else {
        z.PC = (z.PC + 2) & 0xFFFF;
    }
}
template <uint32_t cc> void ret(Z80& z) {
    if (taken<cc>(z)) {
        z.popPc();
        if constexpr (cc != kAlways) z.cycles += 2;
    }
}
template <uint32_t target> void rst(Z80& z) {
    z.pushAndJump(target);
}

// ---- Control and I/O ---------------------------------------------------

// PC already points past the HALT; the run loop idles until an interrupt.
inline void halt(Z80& z) {
    z.interruptState |= Z80::kHalted;
}
inline void di(Z80& z) {
    z.interruptState &= ~(Z80::kIff1 | Z80::kIff2);
}
inline void ei(Z80& z) {
    z.interruptState |= Z80::kIff1 | Z80::kIff2;
}

// Only the immediate byte reaches the port lines.
inline void outImmediate(Z80& z) {
    const uint8_t port = z.fetchByte();
    z.writePort(port, z.A);
}
inline void inImmediate(Z80& z) {
    const uint8_t port = z.fetchByte();
    z.A = z.readPort(port);
}

// ---- Decoding by rule ----------------------------------------------------

// Base T-states as the data sheet lists them, with the not-taken cost for the
// conditional branches and 0 for the four prefixes.
// clang-format off
inline constexpr uint8_t kMainTstates[256] = {
//  x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4, // 0x
     8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4,  7,  4, // 1x
     7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4, // 2x
     7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4,  7,  4, // 3x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 4x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 5x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 6x
     7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4, // 7x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 8x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 9x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // Ax
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // Bx
     5, 10, 10, 10, 10, 11,  7, 11,  5, 10, 10,  0, 10, 17,  7, 11, // Cx
     5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  0,  7, 11, // Dx
     5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  0,  7, 11, // Ex
     5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  0,  7, 11, // Fx
};
// clang-format on

// Handler of an unprefixed opcode, with `hl` standing for HL: the DD and FD
// tables ask for the same instruction with IX or IY.
template <uint8_t op, Pair hl = Pair::HL> consteval OpcodeHandler mainHandler() {
    constexpr uint32_t x = op >> 6, y = (op >> 3) & 7, zf = op & 7, p = y >> 1, q = y & 1;
    if constexpr (x == 1) {
        if constexpr (op == 0x76)
            return &halt;
        else {
            constexpr bool memory = y == 6 || zf == 6;
            return &ld8<r8(y, hl, memory), r8(zf, hl, memory)>;
        }
    } else if constexpr (x == 2) {
        return &alu<y, r8(zf, hl)>;
    } else if constexpr (x == 0) {
        if constexpr (zf == 0) {
            if constexpr (y == 0)
                return &nop;
            else if constexpr (y == 1)
                return &exAF;
            else if constexpr (y == 2)
                return &djnz;
            else if constexpr (y == 3)
                return &jr<kAlways>;
            else
                return &jr<y - 4>;
        } else if constexpr (zf == 1) {
            if constexpr (q == 0)
                return &ld16Immediate<rp(p, hl)>;
            else
                return &add16<hl, rp(p, hl)>;
        } else if constexpr (zf == 2) {
            constexpr Op8 pointer[4] = {Op8::MBC, Op8::MDE, Op8::Abs, Op8::Abs};
            if constexpr (p == 2)
                return q == 0 ? &ld16ToMemory<hl> : &ld16FromMemory<hl>;
            else if constexpr (q == 0)
                return &ld8<pointer[p], Op8::A>;
            else
                return &ld8<Op8::A, pointer[p]>;
        } else if constexpr (zf == 3) {
            return &incDec16<q == 0, rp(p, hl)>;
        } else if constexpr (zf == 4 || zf == 5) {
            return &incDec8<zf == 4, r8(y, hl)>;
        } else if constexpr (zf == 6) {
            return &ld8<r8(y, hl), Op8::Imm>;
        } else {
            if constexpr (y < 4)
                return &rotateA<y>;
            else if constexpr (y == 4)
                return &daa;
            else if constexpr (y == 5)
                return &cpl;
            else if constexpr (y == 6)
                return &scf;
            else
                return &ccf;
        }
    } else {
        if constexpr (zf == 0) {
            return &ret<y>;
        } else if constexpr (zf == 1) {
            if constexpr (q == 0)
                return &pop<rp2(p, hl)>;
            else if constexpr (p == 0)
                return &ret<kAlways>;
            else if constexpr (p == 1)
                return &exx;
            else if constexpr (p == 2)
                return &jpPair<hl>;
            else
                return &ldSP<hl>;
        } else if constexpr (zf == 2) {
            return &jp<y>;
        } else if constexpr (zf == 3) {
            if constexpr (y == 0)
                return &jp<kAlways>;
            else if constexpr (y == 1)
                return &prefixCB;
            else if constexpr (y == 2)
                return &outImmediate;
            else if constexpr (y == 3)
                return &inImmediate;
            else if constexpr (y == 4)
                return &exStack<hl>;
            else if constexpr (y == 5)
                return &exDEHL;
            else if constexpr (y == 6)
                return &di;
            else
                return &ei;
        } else if constexpr (zf == 4) {
            return &call<y>;
        } else if constexpr (zf == 5) {
            if constexpr (q == 0)
                return &push<rp2(p, hl)>;
            else if constexpr (p == 0)
                return &call<kAlways>;
            else if constexpr (p == 1)
                return &prefixDD;
            else if constexpr (p == 2)
                return &prefixED;
            else
                return &prefixFD;
        } else if constexpr (zf == 6) {
            return &alu<y, Op8::Imm>;
        } else {
            return &rst<y * 8>;
        }
    }
}

// The unprefixed table's entry for an opcode: the one rule that both the
// decode table and the threaded run loop are built from.
template <uint8_t op> consteval OpcodeEntry mainEntry() {
    return {mainHandler<op>(), kMainTstates[op]};
}

} // namespace z80ops
