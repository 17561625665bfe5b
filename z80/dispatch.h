#pragma once

// How a prefix byte hands the instruction on to its decode table. Defined
// here, inline, so that the run loop takes a prefixed instruction with one
// indirect call (the table's handler) and no call into the prefix itself.

#include <array>
#include <cstdint>

#include "z80/operands.h"
#include "z80/z80.h"

inline void Z80::dispatchCB() {
    const OpcodeEntry& entry = cbOps[fetchByte()];
    cycles += entry.tstates;
    entry.handler(*this);
}

// An ED pair without an instruction is a 4 T-state no-operation.
inline void Z80::dispatchED() {
    const OpcodeEntry& entry = edOps[fetchByte()];
    if (entry.handler != nullptr) {
        entry.handler(*this);
        cycles += entry.tstates;
    } else {
        cycles += mainOps[0x00].tstates;
    }
}

inline void Z80::dispatchIndexed(const std::array<OpcodeEntry, 256>& table) {
    const uint8_t op = fetchByte();
    if (op == 0xDD || op == 0xFD) {
        // A doubled prefix: the first one passes as a NOP and the next
        // instruction starts at the second, which picks the index register.
        PC = (PC - 1) & 0xFFFF;
        cycles += mainOps[0x00].tstates;
    } else if (op == 0xED) {
        dispatchED();
    } else if (const OpcodeEntry& entry = table[op]; entry.handler != nullptr) {
        cycles += entry.tstates;
        entry.handler(*this);
    } else {
        // No indexed form: the opcode runs as if unprefixed, the prefix free.
        const OpcodeEntry& plain = mainOps[op];
        cycles += plain.tstates;
        plain.handler(*this);
    }
}

inline void Z80::dispatchIndexedCB(uint16_t index) {
    const uint16_t ea = z80ops::displaced(index, fetchByte());
    const IndexedBitEntry& entry = xxcbOps[fetchByte()];
    cycles += entry.tstates;
    entry.handler(*this, ea);
}

namespace z80ops {

// The prefix handlers of the unprefixed table. IX and IY wrap at 16 bits
// after every instruction of their prefix.
inline void prefixCB(Z80& z) {
    z.dispatchCB();
}
inline void prefixED(Z80& z) {
    z.dispatchED();
}
inline void prefixDD(Z80& z) {
    z.dispatchIndexed(ddOps);
    z.IX &= 0xFFFF;
}
inline void prefixFD(Z80& z) {
    z.dispatchIndexed(fdOps);
    z.IY &= 0xFFFF;
}

} // namespace z80ops
