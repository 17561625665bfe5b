// The CB decode table: rotates, shifts, BIT, RES and SET on the registers and
// on the byte at HL.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "z80/ops_cb.h"
#include "z80/ops_main.h"

namespace {

using namespace z80ops;

template <uint32_t x, uint32_t y, Op8 o> void cbHandler(Z80& z) {
    const uint16_t addr = address<o>(z);
    const uint8_t v = load<o>(z, addr);
    if constexpr (x == 1)
        z.bitTest(y, v);
    else
        store<o>(z, addr, bitGroupOperation<x, y>(z, v));
}

// 8 T-states with a register; with (HL) 12 for BIT and 15 for the others.
constexpr uint32_t cbTstates(uint32_t op) {
    if ((op & 7) != 6) return 8;
    return (op & 0xC0) == 0x40 ? 12 : 15;
}

template <std::size_t... op>
constexpr std::array<OpcodeEntry, 256> buildCbOps(std::index_sequence<op...>) {
    return {{OpcodeEntry{&cbHandler<(op >> 6), ((op >> 3) & 7), r8(op & 7)>, cbTstates(op)}...}};
}

} // namespace

constexpr std::array<OpcodeEntry, 256> cbOps = buildCbOps(std::make_index_sequence<256>());
