// The 34-byte CPU state: layout, round trip and states no CPU could reach.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <utility>

#include "test_machine.h"
#include "z80/z80.h"

namespace {

// Gives each register byte a value of its own, counting up in the order of the saved layout, so
// two swapped fields or a swapped byte pair cannot go unnoticed.
void fillDistinct(Z80& z) {
    z.A = 0x01, z.altA = 0x02, z.B = 0x03, z.altB = 0x04, z.C = 0x05, z.altC = 0x06;
    z.D = 0x07, z.altD = 0x08, z.E = 0x09, z.altE = 0x0A, z.H = 0x0B, z.altH = 0x0C;
    z.L = 0x0D, z.altL = 0x0E, z.F = 0x0F, z.altF = 0x10;
    z.I = 0x11, z.R = 0x12;
    z.IX = 0x1314, z.IY = 0x1516, z.PC = 0x1718, z.SP = 0x191A;
    z.interruptState = 0x61;
    z.cycles = 0x12345;
}

// A state of zeros with the given bytes set.
std::array<uint8_t, 34> stateWith(std::initializer_list<std::pair<int, uint8_t>> bytes) {
    // Offsets run from 0 to 33. The tests below use 24 for the high byte of SP, 26 to 29 for
    // interruptState and 30 to 33 for the cycle count, high byte first.
    std::array<uint8_t, 34> buffer{};
    for (const auto& [offset, value] : bytes)
        buffer[offset] = value;
    return buffer;
}

TEST(CpuState, SizeIs34) {
    TestMachine machine;
    Z80 cpu(machine);
    EXPECT_EQ(cpu.getStateSize(), 34);
}

TEST(CpuState, LayoutIsBigEndianInTableOrder) {
    TestMachine machine;
    Z80 cpu(machine);
    fillDistinct(cpu);
    std::array<uint8_t, 36> buffer{};
    // The buffer is two bytes longer than the state; the EEh in those two must survive, which
    // shows that saveState stops after 34 bytes.
    buffer.fill(0xEE);
    EXPECT_EQ(cpu.saveState(buffer.data()), 34);
    // Eighteen single registers come first, then IX, IY, PC and SP in two bytes each, then
    // interruptState and cycles in four each: 18 + 8 + 8 = 34.
    const std::array<uint8_t, 36> want = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                          0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
                                          0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x00,
                                          0x00, 0x00, 0x61, 0x00, 0x01, 0x23, 0x45, 0xEE, 0xEE};
    EXPECT_EQ(buffer, want);
}

TEST(CpuState, RoundTripRestoresEveryField) {
    TestMachine machine;
    Z80 source(machine);
    fillDistinct(source);
    // IFF2 is set while IFF1 is clear, so a load that mixed up the two flip-flops would show.
    source.interruptState = Z80::kHalted | Z80::kIff2 | 2;
    std::array<uint8_t, 34> saved{};
    source.saveState(saved.data());

    Z80 target(machine);
    EXPECT_EQ(target.loadState(saved.data()), 34);
    std::array<uint8_t, 34> again{};
    target.saveState(again.data());
    // Saving again compares all 34 bytes at once. The direct checks below are still needed,
    // because a save and a load that made the same mistake would cancel out here.
    EXPECT_EQ(again, saved);
    EXPECT_EQ(target.IX, 0x1314u);
    EXPECT_EQ(target.SP, 0x191Au);
    EXPECT_EQ(target.getInterruptMode(), 2);
    EXPECT_EQ(target.cycles, 0x12345u);
}

TEST(CpuState, LoadReplacesHaltedState) {
    TestMachine machine;
    Z80 cpu(machine);
    std::array<uint8_t, 34> saved{};
    cpu.saveState(saved.data());
    // Set after the save, so the load has to clear the bit; merging the saved state into the old
    // one would leave the CPU halted.
    cpu.interruptState = Z80::kHalted;
    cpu.loadState(saved.data());
    EXPECT_EQ(cpu.interruptState, 0u);
}

// A loaded state may hold anything; the CPU drops what it cannot be in: bits
// of interruptState without a meaning, and interrupt mode 3.
TEST(CpuState, InterruptStateIsNormalisedOnLoad) {
    TestMachine machine;
    Z80 cpu(machine);
    auto buffer = stateWith({{26, 0xFF}, {27, 0xFF}, {28, 0xFF}, {29, 0xFF}});
    cpu.loadState(buffer.data());
    EXPECT_EQ(cpu.interruptState, Z80::kHalted | Z80::kIff1 | Z80::kIff2);
    EXPECT_EQ(cpu.getInterruptMode(), 0);

    // The three upper bytes are still FFh, so a result of exactly 42h also shows that their bits
    // were dropped.
    buffer[29] = 0x42; // IFF1 and mode 2 survive
    cpu.loadState(buffer.data());
    EXPECT_EQ(cpu.interruptState, 0x42u);
}

TEST(CpuState, ModeThreeInterruptRunsAsModeZero) {
    TestMachine machine;
    Z80 cpu(machine);
    // Only the low byte of interruptState is set: interrupts enabled, mode 3. SP = 3000h gives the
    // return address a place in RAM, and the cycle count starts at 0, so the 11 below is the
    // interrupt's cost alone.
    const auto buffer = stateWith({{24, 0x30} /* SP = 0x3000 */, {29, Z80::kIff1 | 3}});
    cpu.loadState(buffer.data());
    cpu.interrupt(0xFF);
    EXPECT_EQ(cpu.PC, 0x0038u);
    EXPECT_EQ(cpu.cycles, 11u);
}

TEST(CpuState, HugeCycleCountStillRunsFullBudget) {
    TestMachine machine;
    Z80 cpu(machine);
    // The count starts at FFFFFFF0h, 16 short of wrapping. The budget must be measured from there:
    // 51200 / 4 = 12800 NOPs use it up exactly, so nothing is left over, and the 32-bit count
    // wraps to 51184.
    const auto buffer = stateWith({{30, 0xFF}, {31, 0xFF}, {32, 0xFF}, {33, 0xF0}});
    cpu.loadState(buffer.data());
    EXPECT_EQ(cpu.run(51200), 0u); // NOPs from address 0
    EXPECT_EQ(cpu.cycles, 0xFFFFFFF0u + 51200u);
    EXPECT_EQ(cpu.PC, 12800u);
}

// Any 34 bytes, then random code: runs, steps and takes interrupts with every
// register inside its width (the sanitizer build checks for undefined
// behaviour on the way).
TEST(CpuState, ArbitraryBytesLeaveARunnableCpu) {
    // The fixed seed gives the same states and code on each run, so a failing trial can be
    // repeated.
    std::mt19937 random(12345);
    for (int trial = 0; trial < 200; ++trial) {
        TestMachine machine;
        machine.logging = false;
        for (uint8_t& b : machine.memory)
            b = static_cast<uint8_t>(random());
        Z80 cpu(machine);
        std::array<uint8_t, 34> buffer{};
        for (uint8_t& b : buffer)
            b = static_cast<uint8_t>(random());
        // The first trial uses the extreme instead: all registers and counters at their highest
        // value.
        if (trial == 0) buffer.fill(0xFF);
        ASSERT_EQ(cpu.loadState(buffer.data()), 34);
        for (int frame = 0; frame < 4; ++frame) {
            cpu.setCycles(cpu.run(2000));
            cpu.interrupt(static_cast<uint8_t>(random()));
            for (int i = 0; i < 50; ++i)
                cpu.step();
        }
        // These fields can hold more than 16 bits, so the core itself has to wrap them after an
        // increment, a push or an addition; a missed wrap would show here as 10000h or more.
        EXPECT_LT(cpu.PC, 0x10000u);
        EXPECT_LT(cpu.SP, 0x10000u);
        EXPECT_LT(cpu.IX, 0x10000u);
        EXPECT_LT(cpu.IY, 0x10000u);
        EXPECT_LT(cpu.R, 0x80);
        EXPECT_EQ(cpu.interruptState & ~Z80::kStateMask, 0u);
        EXPECT_NE(cpu.getInterruptMode(), 3);
    }
}

} // namespace
