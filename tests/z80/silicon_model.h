#pragma once

// What this core must do in a case recorded from a real Z80: the recorded
// outcome, except where the core deliberately works otherwise than the chip.
// Each such difference is one rule here, applied to the recording.
//
// The core keeps no WZ (MEMPTR), no P and Q latches and no one-instruction
// delay after EI, so those parts of a recording are never compared.

#include <array>
#include <cstdint>
#include <vector>

#include "silicon_case.h"

enum class Rule : uint8_t {
    Refresh,
    LoadAFromR,
    FlagBits53,
    BitSign,
    SllFlags,
    BlockIoFlags,
    RetiFlipFlops,
    Halted,
    PortLines,
    Tstates
};
inline constexpr size_t kRuleCount = 10;
inline constexpr std::array<const char*, kRuleCount> kRuleNames = {"R counts instructions",
                                                                   "LD A,R",
                                                                   "flag bits 5 and 3",
                                                                   "BIT keeps S",
                                                                   "SLL flags",
                                                                   "block I/O flags",
                                                                   "RETI keeps IFF1",
                                                                   "HALT",
                                                                   "8-bit ports",
                                                                   "T-states"};

struct Expectation {
    CpuRecord final;
    std::vector<PortAccess> ports;
    uint32_t tstates = 0;
    // One bit per Rule that changed the recorded outcome.
    uint32_t rules = 0;
};

Expectation designExpectation(const SiliconCase& c);
