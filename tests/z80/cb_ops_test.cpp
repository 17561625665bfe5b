// CB-prefixed rotates, shifts and bit operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instruction_case.h"

namespace {

using R = Reg;

// Checks CB-prefixed instructions from data: an InstructionCase holds the code bytes, the
// registers and memory before, then the registers, memory and T-states expected after, and
// Executes hands it to runInstructionCase. Two sources feed the one suite, a hand-written table
// for flags and edge cases and a loop that builds RRC for each operand code.
class CbOps : public ::testing::TestWithParam<InstructionCase> {};
TEST_P(CbOps, Executes) {
    runInstructionCase(GetParam());
}

// SLL shifts a 1 into bit 0 but takes its flags from the value before that: 0x80 becomes 0x01 with
// F 0x45, which is zero and even parity for 0x00 plus the carry. BIT on (HL) costs 12 T-states
// because nothing is written back; the forms that write back cost 15.
const InstructionCase kCases[] = {
    {"RlcA", {0xCB, 0x07}, {{R::A, 0x80}}, {}, {{R::A, 0x01}, {R::F, 0x01}}, {}, 8},
    {"RrcA", {0xCB, 0x0F}, {{R::A, 0x01}}, {}, {{R::A, 0x80}, {R::F, 0x81}}, {}, 8},
    {"RlBWithoutCarry", {0xCB, 0x10}, {{R::B, 0x80}}, {}, {{R::B, 0x00}, {R::F, 0x45}}, {}, 8},
    {"RrCWithCarry",
     {0xCB, 0x19},
     {{R::C, 0x01}, {R::F, 0x01}},
     {},
     {{R::C, 0x80}, {R::F, 0x81}},
     {},
     8},
    {"SlaD", {0xCB, 0x22}, {{R::D, 0x81}, {R::F, 0xFE}}, {}, {{R::D, 0x02}, {R::F, 0x01}}, {}, 8},
    {"SraKeepsSign", {0xCB, 0x2F}, {{R::A, 0x81}}, {}, {{R::A, 0xC0}, {R::F, 0x85}}, {}, 8},
    {"SrlToZero", {0xCB, 0x3F}, {{R::A, 0x01}}, {}, {{R::A, 0x00}, {R::F, 0x45}}, {}, 8},
    {"Sll80_FlagsBeforeBit0",
     {0xCB, 0x37},
     {{R::A, 0x80}},
     {},
     {{R::A, 0x01}, {R::F, 0x45}},
     {},
     8},
    {"Sll01", {0xCB, 0x30}, {{R::B, 0x01}, {R::F, 0xFF}}, {}, {{R::B, 0x03}, {R::F, 0x00}}, {}, 8},
    {"Sll00_ReportsZero", {0xCB, 0x31}, {{R::C, 0x00}}, {}, {{R::C, 0x01}, {R::F, 0x44}}, {}, 8},
    {"SllHL",
     {0xCB, 0x36},
     {{R::HL, 0x2000}},
     {{0x2000, 0x40}},
     {{R::F, 0x80}},
     {{0x2000, 0x81}},
     15},
    {"Bit0BClear", {0xCB, 0x40}, {{R::B, 0x00}, {R::F, 0x01}}, {}, {{R::F, 0x55}}, {}, 8},
    {"Bit0BSet", {0xCB, 0x40}, {{R::B, 0x01}, {R::F, 0x01}}, {}, {{R::F, 0x11}}, {}, 8},
    {"Bit7SetDoesNotSetSign", {0xCB, 0x7F}, {{R::A, 0x80}}, {}, {{R::F, 0x10}}, {}, 8},
    {"BitKeepsSignClearsOthers",
     {0xCB, 0x47},
     {{R::A, 0x00}, {R::F, 0xAE}},
     {},
     {{R::F, 0xD4}},
     {},
     8},
    {"Bit7HL_NoWrite",
     {0xCB, 0x7E},
     {{R::HL, 0x2000}, {R::F, 0x80}},
     {{0x2000, 0x80}},
     {{R::F, 0x90}},
     {},
     12},
    {"Res0HL",
     {0xCB, 0x86},
     {{R::HL, 0x2000}, {R::F, 0xFF}},
     {{0x2000, 0xFF}},
     {},
     {{0x2000, 0xFE}},
     15},
    {"Set7A", {0xCB, 0xFF}, {{R::F, 0x00}}, {}, {{R::A, 0x80}}, {}, 8},
    {"Res5L", {0xCB, 0xAD}, {{R::L, 0xFF}, {R::F, 0x55}}, {}, {{R::L, 0xDF}}, {}, 8},
    {"RlcHL",
     {0xCB, 0x06},
     {{R::HL, 0x2000}},
     {{0x2000, 0x81}},
     {{R::F, 0x05}},
     {{0x2000, 0x03}},
     15},
};
INSTANTIATE_TEST_SUITE_P(Cases, CbOps, ::testing::ValuesIn(kCases), CaseName());

// RRC rotates right on every operand: the register field selects B..A and (HL).
std::vector<InstructionCase> rrcOnEveryOperand() {
    // The index is the operand field of the opcode, so the order must stay. Slot 6 stands for (HL)
    // and only keeps A at index 7.
    const Reg regs[8] = {R::B, R::C, R::D, R::E, R::H, R::L, R::A /*unused*/, R::A};
    const char* names[8] = {"B", "C", "D", "E", "H", "L", "HL", "A"};
    std::vector<InstructionCase> cases;
    for (uint8_t r = 0; r < 8; ++r) {
        InstructionCase c;
        c.name = std::string("Rrc") + names[r];
        c.code = {0xCB, static_cast<uint8_t>(0x08 | r)};
        if (r == 6) {
            c.before = {{R::HL, 0x2000}};
            c.memoryBefore = {{0x2000, 0x01}};
            c.after = {{R::F, 0x81}};
            c.memoryAfter = {{0x2000, 0x80}};
            c.tstates = 15;
        } else {
            // Bit 0 moves to bit 7 and into the carry: 0x01 becomes 0x80, and F is sign 0x80 plus
            // carry 0x01.
            c.before = {{regs[r], 0x01}};
            c.after = {{regs[r], 0x80}, {R::F, 0x81}};
            c.tstates = 8;
        }
        cases.push_back(c);
    }
    return cases;
}
// RrcA is in both sources; the prefixes Cases and EveryOperand keep the full test names apart.
INSTANTIATE_TEST_SUITE_P(EveryOperand, CbOps, ::testing::ValuesIn(rrcOnEveryOperand()), CaseName());

} // namespace
