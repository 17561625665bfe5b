#pragma once

// Table-driven instruction tests: a case names the bytes to execute, the
// registers and memory before, and what must differ afterwards. Every register
// not named must come out unchanged (R counts one per step, in 7 bits) and
// memory may change only where named.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

enum class Reg : uint8_t {
    A,
    F,
    B,
    C,
    D,
    E,
    H,
    L,
    A2,
    F2,
    B2,
    C2,
    D2,
    E2,
    H2,
    L2,
    BC,
    DE,
    HL,
    IX,
    IY,
    SP,
    PC,
    I,
    R,
    State
};

struct RegValue {
    Reg reg;
    uint32_t value;
};

struct MemValue {
    uint16_t address;
    uint8_t value;
};

struct InstructionCase {
    std::string name;
    std::vector<uint8_t> code; // placed at 0x1000 unless PC is set
    std::vector<RegValue> before;
    std::vector<MemValue> memoryBefore;
    std::vector<RegValue> after; // PC defaults to the byte after the code
    std::vector<MemValue> memoryAfter;
    uint32_t tstates;
    uint32_t steps = 1;
    uint8_t portValue = 0xFF;
};

inline std::ostream& operator<<(std::ostream& os, const InstructionCase& c) {
    return os << c.name;
}

// Runs the case with gtest assertions.
void runInstructionCase(const InstructionCase& c);

// Name generator for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <typename Info> std::string operator()(const Info& info) const {
        return info.param.name;
    }
};
