// The DD and FD decode tables (IX and IY in place of HL) and the indexed bit
// operations DD CB d op / FD CB d op.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "z80/ops_cb.h"
#include "z80/ops_main.h"

namespace {

using namespace z80ops;

// The unprefixed opcodes that have an indexed form: those naming H, L, (HL)
// or HL, except EX DE,HL and HALT, plus the CB prefix.
constexpr bool hasIndexedForm(uint32_t op) {
    const uint32_t x = op >> 6, y = (op >> 3) & 7, zf = op & 7, p = y >> 1, q = y & 1;
    const bool yHL = y >= 4 && y <= 6;
    const bool zHL = zf >= 4 && zf <= 6;
    if (x == 1) return op != 0x76 && (yHL || zHL);
    if (x == 2) return zHL;
    if (x == 0) {
        if (zf == 1) return q == 1 || p == 2;
        if (zf == 2 || zf == 3) return p == 2;
        if (zf >= 4 && zf <= 6) return yHL;
        return false;
    }
    return op == 0xCB || op == 0xE1 || op == 0xE3 || op == 0xE5 || op == 0xE9 || op == 0xF9;
}

// (IX+d) forms cost 19 (INC and DEC 23), the IXH/IXL forms 9, and the 16-bit
// forms 4 more than with HL.
constexpr uint32_t indexedTstates(uint32_t op) {
    const uint32_t x = op >> 6, y = (op >> 3) & 7, zf = op & 7;
    const bool eightBit = x == 1 || x == 2 || (x == 0 && zf >= 4 && zf <= 6);
    const bool memory = (x == 1 && (y == 6 || zf == 6)) || (x == 2 && zf == 6) ||
                        (x == 0 && y == 6 && zf >= 4 && zf <= 6);
    if (op == 0xCB) return 0;
    if (memory) return op == 0x34 || op == 0x35 ? 23 : 19;
    if (eightBit) return 9;
    return kMainTstates[op] + 4U;
}

template <Pair index> void indexedCB(Z80& z) {
    z.dispatchIndexedCB(static_cast<uint16_t>(get<index>(z)));
}

template <uint8_t op, Pair index> consteval OpcodeEntry indexedEntry() {
    if constexpr (!hasIndexedForm(op))
        return {nullptr, 0};
    else if constexpr (op == 0xCB)
        return {&indexedCB<index>, 0};
    else
        return {mainHandler<op, index>(), indexedTstates(op)};
}

template <Pair index, std::size_t... op>
constexpr std::array<OpcodeEntry, 256> buildIndexedOps(std::index_sequence<op...>) {
    return {{indexedEntry<static_cast<uint8_t>(op), index>()...}};
}

// DD CB d op: every form reads the byte at the effective address; the writing
// forms also copy the result into register z unless z is 6.
template <uint8_t op> void indexedBit(Z80& z, uint16_t ea) {
    constexpr uint32_t x = op >> 6, y = (op >> 3) & 7, zf = op & 7;
    const uint8_t m = z.readByte(ea);
    if constexpr (x == 1) {
        z.bitTest(y, m);
    } else {
        const uint8_t result = bitGroupOperation<x, y>(z, m);
        if constexpr (zf != 6) reg<r8(zf)>(z) = result;
        z.writeByte(ea, result);
    }
}

template <std::size_t... op>
constexpr std::array<IndexedBitEntry, 256> buildIndexedBitOps(std::index_sequence<op...>) {
    return {{IndexedBitEntry{&indexedBit<static_cast<uint8_t>(op)>, 20}...}};
}

constexpr uint32_t countIndexedForms() {
    uint32_t n = 0;
    for (uint32_t op = 0; op < 256; ++op)
        n += hasIndexedForm(op) ? 1 : 0;
    return n;
}
static_assert(countIndexedForms() == 86, "DD and FD each have 86 indexed opcodes");

} // namespace

constexpr std::array<OpcodeEntry, 256> ddOps =
    buildIndexedOps<Pair::IX>(std::make_index_sequence<256>());
constexpr std::array<OpcodeEntry, 256> fdOps =
    buildIndexedOps<Pair::IY>(std::make_index_sequence<256>());
constexpr std::array<IndexedBitEntry, 256> xxcbOps =
    buildIndexedBitOps(std::make_index_sequence<256>());
