// The threaded run loop: every unprefixed opcode has a label of its own that
// runs the decode table's handler for it inline and ends in its own copy of
// the loop's tail (budget, halt, the next fetch and an indirect jump), so the
// branch predictor learns each opcode's likely successor. Built where the
// compiler takes the address of a label (GCC, Clang).

#include <cstdint>

#include "z80/ops_main.h"
#include "z80/z80.h"

namespace {

// The table's entry for the opcode, known at compile time, so that its
// handler is a direct call the compiler can inline.
template <uint8_t op> [[gnu::always_inline]] inline void executeOpcode(Z80& z) {
    constexpr OpcodeEntry entry = z80ops::mainEntry<op>();
    z.cycles += entry.tstates;
    entry.handler(z);
}

} // namespace

// The 256 opcodes as hexadecimal digit pairs, for the labels and their table.
// clang-format off
#define KUV_Z80_ROW(X, h) \
    X(h, 0) X(h, 1) X(h, 2) X(h, 3) X(h, 4) X(h, 5) X(h, 6) X(h, 7) \
    X(h, 8) X(h, 9) X(h, A) X(h, B) X(h, C) X(h, D) X(h, E) X(h, F)
#define KUV_Z80_OPCODES(X) \
    KUV_Z80_ROW(X, 0) KUV_Z80_ROW(X, 1) KUV_Z80_ROW(X, 2) KUV_Z80_ROW(X, 3) \
    KUV_Z80_ROW(X, 4) KUV_Z80_ROW(X, 5) KUV_Z80_ROW(X, 6) KUV_Z80_ROW(X, 7) \
    KUV_Z80_ROW(X, 8) KUV_Z80_ROW(X, 9) KUV_Z80_ROW(X, A) KUV_Z80_ROW(X, B) \
    KUV_Z80_ROW(X, C) KUV_Z80_ROW(X, D) KUV_Z80_ROW(X, E) KUV_Z80_ROW(X, F)
// clang-format on

// Only HALT stops the CPU inside a run: the unprefixed opcode, or the same
// byte behind a DD or FD prefix, which runs as the unprefixed opcode.
constexpr bool mayHalt(uint8_t op) {
    return op == 0x76 || op == 0xDD || op == 0xFD;
}

// The same accounting as the table loop: the T-states spent since entry,
// checked before each instruction, and a halted CPU spending the rest of the
// budget at once. The halted bit is looked at on entry and after the opcodes
// that may set it.
[[gnu::flatten]] uint32_t Z80::runSlice(uint32_t budget) {
    const uint32_t start = cycles;
#define KUV_Z80_LABEL_ADDRESS(h, l) &&opcode##h##l,
    static const void* const kLabels[256] = {KUV_Z80_OPCODES(KUV_Z80_LABEL_ADDRESS)};
#define KUV_Z80_NEXT(checkHalt)                                                                    \
    do {                                                                                           \
        if (cycles - start >= budget) goto done;                                                   \
        if ((checkHalt) && (interruptState & kHalted)) {                                           \
            cycles = start + budget;                                                               \
            goto done;                                                                             \
        }                                                                                          \
        goto* kLabels[fetchByte()];                                                                \
    } while (false)

    KUV_Z80_NEXT(true);
#define KUV_Z80_OPCODE(h, l)                                                                       \
    opcode##h##l : executeOpcode<0x##h##l>(*this);                                                 \
    KUV_Z80_NEXT(mayHalt(0x##h##l));
    KUV_Z80_OPCODES(KUV_Z80_OPCODE)

done:
    return cycles - start - budget;
}

#undef KUV_Z80_OPCODE
#undef KUV_Z80_NEXT
#undef KUV_Z80_LABEL_ADDRESS
#undef KUV_Z80_OPCODES
#undef KUV_Z80_ROW
