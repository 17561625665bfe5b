// The unprefixed decode table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "z80/ops_main.h"

namespace {

using namespace z80ops;

template <std::size_t... op>
constexpr std::array<OpcodeEntry, 256> buildMainOps(std::index_sequence<op...>) {
    // The pack expands in ascending order, so slot 0x76 holds HALT.
    return {{mainEntry<static_cast<uint8_t>(op)>()...}};
}

} // namespace

// The extern declaration in z80/z80.h gives this constexpr table external linkage.
constexpr std::array<OpcodeEntry, 256> mainOps = buildMainOps(std::make_index_sequence<256>());
