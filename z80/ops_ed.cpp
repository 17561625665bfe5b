// The ED decode table: port I/O through C, 16-bit carry arithmetic, direct
// 16-bit loads, NEG, RETN/RETI, interrupt modes, I and R, RRD/RLD and the
// block instructions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "z80/ops_main.h"

namespace {

using namespace z80ops;

// IN r,(C) sets S, Z and P/V from the byte; field 6 reads and drops it.
template <uint32_t r> void inC(Z80& z) {
    const uint8_t v = z.inFromPortC();
    if constexpr (r != 6) store<r8(r)>(z, 0, v);
}
// OUT (C),r; field 6 sends 0.
template <uint32_t r> void outC(Z80& z) {
    if constexpr (r == 6)
        z.writePort(z.C, 0);
    else
        z.writePort(z.C, load<r8(r)>(z, 0));
}

// ADC HL,rr and SBC HL,rr run as two 8-bit steps through A, which is put back
// afterwards. The high step leaves S, H, P/V, N and C; Z covers all 16 bits.
template <bool subtract, Pair p> void carry16(Z80& z) {
    const uint8_t savedA = z.A;
    const uint32_t operand = get<p>(z);
    z.A = z.L;
    if constexpr (subtract)
        z.L = z.sub8(static_cast<uint8_t>(operand), z.F & Z80::kFlagC);
    else
        z.add8(static_cast<uint8_t>(operand), z.F & Z80::kFlagC), z.L = z.A;
    z.A = z.H;
    if constexpr (subtract)
        z.H = z.sub8(static_cast<uint8_t>(operand >> 8), z.F & Z80::kFlagC);
    else
        z.add8(static_cast<uint8_t>(operand >> 8), z.F & Z80::kFlagC), z.H = z.A;
    z.A = savedA;
    z.F = static_cast<uint8_t>((z.F & ~Z80::kFlagZ) | (z.getHL() == 0 ? Z80::kFlagZ : 0));
}

void neg(Z80& z) {
    const uint8_t old = z.A;
    z.A = 0;
    z.A = z.sub8(old, 0);
}

void retn(Z80& z) {
    z.popPc();
    z.interruptState &= ~Z80::kIff1;
    if (z.interruptState & Z80::kIff2) z.interruptState |= Z80::kIff1;
}
void reti(Z80& z) {
    z.popPc();
    z.notifyReti();
}

template <uint32_t mode> void im(Z80& z) {
    z.setInterruptMode(mode);
}

void ldIA(Z80& z) {
    z.I = z.A;
}
void ldRA(Z80& z) {
    z.R = z.A;
}
// LD A,I and LD A,R show IFF2 in P/V.
template <bool refresh> void ldAFromSpecial(Z80& z) {
    z.A = refresh ? z.R : z.I;
    z.F = static_cast<uint8_t>((z.F & Z80::kFlagC) | (szpFlags[z.A] & (Z80::kFlagS | Z80::kFlagZ)) |
                               ((z.interruptState & Z80::kIff2) ? Z80::kFlagPV : 0));
}

// RRD and RLD rotate a nibble between A and the byte at HL.
template <bool left> void rotateDigit(Z80& z) {
    const uint16_t hl = z.getHL();
    const uint32_t m = z.readByte(hl);
    const uint32_t a = z.A;
    if constexpr (left) {
        z.writeByte(hl, static_cast<uint8_t>(m << 4 | (a & 0x0F)));
        z.A = static_cast<uint8_t>((a & 0xF0) | m >> 4);
    } else {
        z.writeByte(hl, static_cast<uint8_t>(a << 4 | m >> 4));
        z.A = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
    }
    z.F = static_cast<uint8_t>((z.F & Z80::kFlagC) | szpFlags[z.A]);
}

// Block instructions: kind 0 LDI, 1 CPI, 2 INI, 3 OUTI, stepping HL (and DE)
// up or down. A repeating form runs one pass per instruction: while there is
// more to do it winds PC back to its ED byte and costs 5 more T-states.
template <uint32_t kind, bool increment, bool repeat> void block(Z80& z) {
    const uint32_t step = increment ? 1U : 0xFFFFU;
    const uint16_t hl = z.getHL();
    bool again;
    if constexpr (kind == 0) {
        z.writeByte(z.getDE(), z.readByte(hl));
        z.setDE(z.getDE() + step);
        z.setBC(z.getBC() - 1U);
        z.F = static_cast<uint8_t>((z.F & 0xE9) | (z.getBC() != 0 ? Z80::kFlagPV : 0));
        again = z.getBC() != 0;
    } else if constexpr (kind == 1) {
        const uint8_t carry = z.F & Z80::kFlagC;
        z.compare8(z.readByte(hl));
        z.setBC(z.getBC() - 1U);
        z.F = static_cast<uint8_t>((z.F & ~(Z80::kFlagC | Z80::kFlagPV)) | carry |
                                   (z.getBC() != 0 ? Z80::kFlagPV : 0));
        again = z.getBC() != 0 && (z.F & Z80::kFlagZ) == 0;
    } else if constexpr (kind == 2) {
        z.writeByte(hl, z.readPort(z.C));
        z.B = z.dec8(z.B);
        again = z.B != 0;
    } else {
        z.writePort(z.C, z.readByte(hl));
        z.B = z.dec8(z.B);
        again = z.B != 0;
    }
    z.setHL(hl + step);
    if (repeat && again) {
        z.cycles += 5;
        z.PC = (z.PC - 2) & 0xFFFF;
    }
}

template <uint8_t op> consteval OpcodeEntry edEntry() {
    constexpr uint32_t x = op >> 6, y = (op >> 3) & 7, zf = op & 7, p = y >> 1, q = y & 1;
    if constexpr (x == 1) {
        if constexpr (zf == 0)
            return {&inC<y>, 12};
        else if constexpr (zf == 1)
            return {&outC<y>, 12};
        else if constexpr (zf == 2)
            return {&carry16<q == 0, rp(p)>, 15};
        else if constexpr (zf == 3)
            return {q == 0 ? &ld16ToMemory<rp(p)> : &ld16FromMemory<rp(p)>, 20};
        else if constexpr (zf == 4)
            return {&neg, 8};
        else if constexpr (zf == 5)
            return {y == 1 ? &reti : &retn, 14};
        else if constexpr (zf == 6) {
            constexpr uint32_t modes[8] = {0, 0, 1, 2, 0, 0, 1, 2};
            return {&im<modes[y]>, 8};
        } else {
            if constexpr (y == 0)
                return {&ldIA, 9};
            else if constexpr (y == 1)
                return {&ldRA, 9};
            else if constexpr (y == 2)
                return {&ldAFromSpecial<false>, 9};
            else if constexpr (y == 3)
                return {&ldAFromSpecial<true>, 9};
            else if constexpr (y == 4)
                return {&rotateDigit<false>, 18};
            else if constexpr (y == 5)
                return {&rotateDigit<true>, 18};
            else
                return {nullptr, 0};
        }
    } else if constexpr (x == 2 && zf <= 3 && y >= 4) {
        // Rows A0, A8, B0, B8: increment or decrement, single or repeating.
        return {&block<zf, (y & 1) == 0, y >= 6>, 16};
    } else {
        return {nullptr, 0};
    }
}

template <std::size_t... op>
constexpr std::array<OpcodeEntry, 256> buildEdOps(std::index_sequence<op...>) {
    return {{edEntry<static_cast<uint8_t>(op)>()...}};
}

} // namespace

constexpr std::array<OpcodeEntry, 256> edOps = buildEdOps(std::make_index_sequence<256>());
