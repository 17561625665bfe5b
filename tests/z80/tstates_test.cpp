// The cost of every prefixed opcode and of both outcomes of every conditional
// branch, executed one instruction at a time. The instruction exerciser checks
// results and flags but never time, so these costs are checked here, each
// opcode space by its own rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "test_machine.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kCode = 0x1000;

// One step of the bytes at kCode from a fixed state, with pointers away from
// the code. Returns the T-states spent. BC = 1 makes LDIR and CPIR run their
// last pass; INIR and OTIR count in B alone.
uint32_t cost(const std::vector<uint8_t>& bytes, uint8_t flags = 0x00, uint16_t bc = 0x0001) {
    TestMachine machine;
    machine.logging = false;
    machine.poke(kCode, bytes);
    Z80 cpu(machine);
    cpu.PC = kCode;
    cpu.F = flags;
    cpu.A = 0x5A; // no match for CPIR in the zero-filled memory
    cpu.setBC(bc);
    cpu.setDE(0x5000);
    cpu.setHL(0x4000);
    cpu.IX = 0x6000;
    cpu.IY = 0x7000;
    cpu.SP = 0x8000;
    cpu.step();
    return cpu.cycles;
}

// 8 with a register, 12 for BIT (HL), 15 for the other (HL) forms.
TEST(TStates, EveryCbOpcode) {
    for (uint32_t op = 0; op < 256; ++op) {
        const bool memory = (op & 7) == 6;
        const uint32_t expected = !memory ? 8 : (op & 0xC0) == 0x40 ? 12 : 15;
        EXPECT_EQ(cost({0xCB, static_cast<uint8_t>(op)}), expected) << std::hex << "CB " << op;
    }
}

// Rows 40-7F cost by column, column 7 by row; the sixteen block instructions
// 16 (21 for a pass that repeats); every other entry is a 4 T-state no-op.
TEST(TStates, EveryEdOpcode) {
    constexpr uint32_t kColumn[8] = {12, 12, 15, 20, 8, 14, 8, 0};
    constexpr uint32_t kColumn7[8] = {9, 9, 9, 9, 18, 18, 4, 4};
    for (uint32_t op = 0; op < 256; ++op) {
        const uint32_t row = (op >> 3) & 7, column = op & 7;
        const bool block = (op & 0xE4) == 0xA0;
        uint32_t expected = 4;
        if (op >= 0x40 && op < 0x80) expected = column == 7 ? kColumn7[row] : kColumn[column];
        if (block) expected = 16;
        // The transfers and compares count in BC, input and output in B.
        const auto counter = [op](uint16_t n) {
            return static_cast<uint16_t>((op & 2) != 0 ? n << 8 : n);
        };
        const uint8_t code = static_cast<uint8_t>(op);
        EXPECT_EQ(cost({0xED, code}, 0x00, counter(1)), expected) << std::hex << "ED " << op;
        if (block && op >= 0xB0) {
            EXPECT_EQ(cost({0xED, code}, 0x00, counter(2)), 21u)
                << std::hex << "repeating ED " << op;
        }
    }
}

// The 86 indexed forms cost what the list gives, the prefix included; a
// doubled prefix costs 4; ED after the prefix costs what the ED instruction
// costs; any other opcode costs exactly what it costs without the prefix.
TEST(TStates, EveryIndexedOpcode) {
    struct Group {
        uint32_t tstates;
        std::initializer_list<uint8_t> opcodes;
    };
    const Group groups[] = {
        {8, {0xE9}},
        {9, {0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55,
             0x5C, 0x5D, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x67, 0x68, 0x69, 0x6A,
             0x6B, 0x6C, 0x6D, 0x6F, 0x7C, 0x7D, 0x84, 0x85, 0x8C, 0x8D, 0x94, 0x95,
             0x9C, 0x9D, 0xA4, 0xA5, 0xAC, 0xAD, 0xB4, 0xB5, 0xBC, 0xBD}},
        {10, {0x23, 0x2B, 0xF9}},
        {14, {0x21, 0xE1}},
        {15, {0x09, 0x19, 0x29, 0x39, 0xE5}},
        {19, {0x36, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73,
              0x74, 0x75, 0x77, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE}},
        {20, {0x22, 0x2A}},
        {23, {0x34, 0x35, 0xE3}},
    };
    uint32_t indexed[256] = {};
    uint32_t listed = 0;
    for (const Group& g : groups) {
        for (uint8_t op : g.opcodes) {
            indexed[op] = g.tstates;
            ++listed;
        }
    }
    ASSERT_EQ(listed, 85u); // and CB, checked below

    for (uint8_t prefix : {0xDD, 0xFD}) {
        for (uint32_t op = 0; op < 256; ++op) {
            if (op == 0xCB) continue;
            const uint8_t code = static_cast<uint8_t>(op);
            for (uint8_t flags : {0x00, 0xFF}) {
                uint32_t expected = indexed[op];
                if (op == 0xDD || op == 0xFD)
                    expected = 4;
                else if (op == 0xED)
                    expected = cost({0xED, 0x10, 0x20}, flags);
                else if (expected == 0)
                    expected = cost({code, 0x10, 0x20}, flags);
                EXPECT_EQ(cost({prefix, code, 0x10, 0x20}, flags), expected)
                    << std::hex << +prefix << " " << op << " with F = " << +flags;
            }
        }
        for (uint32_t op = 0; op < 256; ++op) {
            const uint8_t ed = static_cast<uint8_t>(op);
            EXPECT_EQ(cost({prefix, 0xED, ed}), cost({0xED, ed}))
                << std::hex << +prefix << " ED " << op;
            EXPECT_EQ(cost({prefix, 0xCB, 0x05, ed}), 20u) << std::hex << +prefix << " CB " << op;
        }
    }
}

// Taken conditional branches cost more than the table: JR cc and DJNZ +1,
// RET cc and CALL cc +2; JP cc costs 10 either way.
TEST(TStates, ConditionalBranchesBothWays) {
    // Condition cc: NZ Z NC C PO PE P M, and F values that make it true or false.
    constexpr uint8_t kFlag[8] = {0x40, 0x40, 0x01, 0x01, 0x04, 0x04, 0x80, 0x80};
    for (uint32_t cc = 0; cc < 8; ++cc) {
        const bool trueWhenSet = (cc & 1) != 0;
        const uint8_t taken = trueWhenSet ? kFlag[cc] : 0x00;
        const uint8_t skipped = trueWhenSet ? 0x00 : kFlag[cc];
        const uint8_t field = static_cast<uint8_t>(cc << 3);
        struct Branch {
            const char* name;
            uint8_t opcode;
            uint32_t taken;
            uint32_t skipped;
        };
        std::vector<Branch> branches = {
            {"JP cc", static_cast<uint8_t>(0xC2 | field), 10, 10},
            {"CALL cc", static_cast<uint8_t>(0xC4 | field), 12, 10},
            {"RET cc", static_cast<uint8_t>(0xC0 | field), 7, 5},
        };
        if (cc < 4) branches.push_back({"JR cc", static_cast<uint8_t>(0x20 | field), 8, 7});
        for (const Branch& b : branches) {
            EXPECT_EQ(cost({b.opcode, 0x10, 0x20}, taken), b.taken) << b.name << " " << cc;
            EXPECT_EQ(cost({b.opcode, 0x10, 0x20}, skipped), b.skipped) << b.name << " " << cc;
        }
    }
    EXPECT_EQ(cost({0x10, 0x10}, 0x00, 0x0200), 9u); // DJNZ taken
    EXPECT_EQ(cost({0x10, 0x10}, 0x00, 0x0100), 8u); // DJNZ falls through
    EXPECT_EQ(cost({0x18, 0x10}), 13u);              // JR e
    EXPECT_EQ(cost({0xCD, 0x10, 0x20}), 17u);        // CALL nn
    EXPECT_EQ(cost({0xC9}), 10u);                    // RET
}

} // namespace
