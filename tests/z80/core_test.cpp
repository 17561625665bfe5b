// The execution loop, R, reset, interrupts and the order of bus accesses.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "test_machine.h"
#include "z80/z80.h"

namespace {

// Tests the Z80 core against a TestMachine that records bus accesses as events. A typical test
// pokes code at 0x1000, sets registers, clears the event list, calls run(), step() or interrupt(),
// then compares registers, the cycle count and the events. The order matters: events are cleared
// last, so that only the accesses under test are compared. BusOrder does the same from a table of
// single instructions, and the DecodeTables tests inspect the opcode tables without running a CPU.
class Core : public ::testing::Test {
  protected:
    // A new Z80 has PC 0, so it is moved to the address where code() puts its bytes; the two must
    // agree.
    Core() { cpu.PC = 0x1000; }
    void code(const std::vector<uint8_t>& bytes) { machine.poke(0x1000, bytes); }

    // Must stay above cpu: members are built in declaration order, and cpu is constructed with a
    // reference to machine.
    TestMachine machine;
    Z80 cpu{machine};
};

// ---- run() accounting -------------------------------------------------------

TEST_F(Core, RunZeroExecutesNothing) {
    code({0x3C});
    machine.events.clear();
    EXPECT_EQ(cpu.run(0), 0u);
    EXPECT_EQ(cpu.cycles, 0u);
    EXPECT_EQ(cpu.PC, 0x1000u);
    EXPECT_TRUE(machine.events.empty());
}

// An instruction that has started is always finished, and run() returns the T-states spent beyond
// the budget: 10 - 5 = 5.
TEST_F(Core, RunReturnsOverrunOfLastInstruction) {
    code({0x01, 0x34, 0x12}); // LD BC,nn: 10 T-states against a budget of 5
    EXPECT_EQ(cpu.run(5), 5u);
    EXPECT_EQ(cpu.cycles, 10u);
    EXPECT_EQ(cpu.getBC(), 0x1234);
}

// After two NOPs 8 of 13 T-states are spent, so LD BC,nn still starts and ends at 18, 5 over. The
// last NOP stays unexecuted, which leaves PC at 0x1005.
TEST_F(Core, RunOverrunAfterSeveralInstructions) {
    code({0x00, 0x00, 0x01, 0x34, 0x12, 0x00});
    EXPECT_EQ(cpu.run(13), 5u);
    EXPECT_EQ(cpu.cycles, 18u);
    EXPECT_EQ(cpu.PC, 0x1005u);
}

// The budget is checked before the next instruction starts: two NOPs use up the 8 T-states, and
// the third is not fetched.
TEST_F(Core, RunEndingExactlyOnBudgetReturnsZero) {
    code({0x00, 0x00, 0x00});
    EXPECT_EQ(cpu.run(8), 0u);
    EXPECT_EQ(cpu.PC, 0x1002u);
}

// A halted CPU adds the budget to the counter without touching the bus: 100 + 51200 = 51300.
TEST_F(Core, RunOnHaltedCpuSpendsWholeBudgetAtOnce) {
    cpu.interruptState = Z80::kHalted;
    cpu.setCycles(100);
    machine.events.clear();
    EXPECT_EQ(cpu.run(51200), 0u);
    EXPECT_EQ(cpu.cycles, 51300u);
    EXPECT_TRUE(machine.events.empty());
}

// NOP and HALT take 8 T-states and the other 92 pass idle. PC rests behind the HALT, and the INC A
// there never runs.
TEST_F(Core, HaltInsideRunEndsTheLoop) {
    code({0x00, 0x76, 0x3C});
    EXPECT_EQ(cpu.run(100), 0u);
    EXPECT_EQ(cpu.cycles, 100u);
    EXPECT_EQ(cpu.PC, 0x1002u);
    EXPECT_EQ(cpu.A, 0);
}

// HALT behind a DD or FD prefix runs as the plain HALT, and ends the run the
// same way: the rest of the budget passes at once.
TEST(Z80Run, PrefixedHaltEndsTheLoop) {
    const std::vector<uint8_t> halts[] = {{0x00, 0x76}, {0x00, 0xDD, 0x76}, {0x00, 0xFD, 0x76}};
    for (const std::vector<uint8_t>& bytes : halts) {
        SCOPED_TRACE(bytes.size());
        // A fresh machine and CPU for each sequence, since the halted flag and the cycle count
        // would carry over into the next one.
        TestMachine machine;
        Z80 cpu(machine);
        cpu.PC = 0x1000;
        machine.poke(0x1000, bytes);
        machine.poke(0x1000 + bytes.size(), {0x3C}); // INC A, never reached
        EXPECT_EQ(cpu.run(100), 0u);
        EXPECT_EQ(cpu.cycles, 100u);
        EXPECT_EQ(cpu.PC, 0x1000u + bytes.size());
        EXPECT_EQ(cpu.A, 0);
        EXPECT_TRUE(cpu.interruptState & Z80::kHalted);
    }
}

TEST_F(Core, RunCountsAcrossCounterWrap) {
    // A counter near 2^32 (for instance from a loaded state) still runs the
    // whole budget and reports the true overrun.
    cpu.setCycles(0xFFFFFFF0u);
    EXPECT_EQ(cpu.run(100), 0u); // 25 NOPs
    // 0xFFFFFFF0 + 100 is 0x100000054, of which the 32-bit counter keeps 0x54.
    EXPECT_EQ(cpu.cycles, 0x54u);
    EXPECT_EQ(cpu.PC, 0x1000u + 25);
}

// The largest budget a 32-bit count can hold must be spent in full, not taken for a negative or
// already exhausted one.
TEST_F(Core, RunWithFullBudgetOnHaltedCpu) {
    cpu.interruptState = Z80::kHalted;
    EXPECT_EQ(cpu.run(0xFFFFFFFFu), 0u);
    EXPECT_EQ(cpu.cycles, 0xFFFFFFFFu);
}

// A DD followed by another DD counts as an instruction of its own with 4 T-states. The second run
// starts at the second DD and executes a complete LD IX,nn in 14, so PC alone carries the state
// across the stop.
TEST_F(Core, RunMayStopBetweenDoubledPrefixAndInstruction) {
    code({0xDD, 0xDD, 0x21, 0x34, 0x12});
    EXPECT_EQ(cpu.run(4), 0u);
    EXPECT_EQ(cpu.PC, 0x1001u);
    EXPECT_EQ(cpu.IX, 0u);
    EXPECT_EQ(cpu.run(14), 0u);
    EXPECT_EQ(cpu.IX, 0x1234u);
}

TEST_F(Core, BlockRepeatIsOnePassPerInstruction) {
    // LDIR over ten bytes: the budget ends after one pass, and an interrupt
    // is taken between passes with the ED byte's address pushed.
    code({0xED, 0xB0});
    cpu.setHL(0x2000), cpu.setDE(0x3000), cpu.setBC(10);
    cpu.SP = 0x4000;
    // interruptState holds the mode in its low bits beside the IFF and halted flags, so this means
    // interrupts enabled in mode 1.
    cpu.interruptState = Z80::kIff1 | 1;
    // A repeating pass costs 21 T-states and puts PC back on the ED byte, so BC drops from 10 to 9
    // while PC still reads 0x1000.
    EXPECT_EQ(cpu.run(21), 0u);
    EXPECT_EQ(cpu.PC, 0x1000u);
    EXPECT_EQ(cpu.getBC(), 9);
    cpu.interrupt(0);
    EXPECT_EQ(cpu.PC, 0x0038u);
    EXPECT_EQ(machine.memory[0x3FFE], 0x00);
    EXPECT_EQ(machine.memory[0x3FFF], 0x10);
}

// Only step() advances R; run() leaves it alone. The code mixes plain, CB and DD instructions so
// that each kind is covered.
TEST_F(Core, RunDoesNotAdvanceR) {
    code({0x00, 0x00, 0xCB, 0x00, 0xDD, 0x21, 0x00, 0x00});
    cpu.R = 0x05;
    cpu.run(40);
    EXPECT_EQ(cpu.R, 0x05);
}

TEST_F(Core, StepAdvancesROncePerInstructionAndDropsBit7) {
    code({0xED, 0x4F, 0xDD, 0xCB, 0x00, 0x06, 0x00});
    cpu.A = 0x80;
    cpu.step(); // LD R,A
    // R is advanced before the instruction executes. The other way round, the loaded 0x80 would
    // already have become 0x01 here.
    EXPECT_EQ(cpu.R, 0x80);
    cpu.step(); // a four-byte instruction still counts once
    EXPECT_EQ(cpu.R, 0x01);
    cpu.R = 0x7F;
    cpu.step();
    EXPECT_EQ(cpu.R, 0x00);
}

// The HALT and the idle step cost 4 T-states each. Idling still advances R, but it neither moves
// PC nor fetches.
TEST_F(Core, StepWhileHaltedIdlesFourTstates) {
    code({0x76});
    cpu.step();
    machine.events.clear();
    cpu.step();
    EXPECT_EQ(cpu.cycles, 8u);
    EXPECT_EQ(cpu.PC, 0x1001u);
    EXPECT_EQ(cpu.R, 2);
    EXPECT_TRUE(machine.events.empty());
}

// ---- reset --------------------------------------------------------------

TEST_F(Core, ResetClearsEverythingButSP) {
    cpu.A = cpu.F = cpu.B = cpu.altH = cpu.I = cpu.R = 0x55;
    cpu.IX = cpu.IY = 0x1234;
    cpu.interruptState = 0x72;
    cpu.cycles = 99;
    machine.memory[0x1234] = 0x42;
    cpu.reset();
    EXPECT_EQ(cpu.SP, 0xF000u);
    EXPECT_EQ(cpu.PC, 0u);
    // The OR is 0 only if each of the registers is 0, so one check covers them all.
    EXPECT_EQ(cpu.A | cpu.F | cpu.B | cpu.altH | cpu.I | cpu.R, 0);
    EXPECT_EQ(cpu.IX | cpu.IY, 0u);
    EXPECT_EQ(cpu.interruptState, 0u);
    EXPECT_EQ(cpu.getInterruptMode(), 0);
    EXPECT_EQ(cpu.cycles, 0u);
    EXPECT_EQ(machine.memory[0x1234], 0x42);
}

TEST(Z80Construction, StartsReset) {
    TestMachine machine;
    Z80 cpu(machine);
    EXPECT_EQ(cpu.SP, 0xF000u);
    EXPECT_EQ(cpu.PC, 0u);
    EXPECT_EQ(cpu.interruptState, 0u);
}

// The low byte goes to the given address and the high byte to the next one modulo 0x10000, here
// address 0.
TEST_F(Core, WriteWordWrapsAtTop) {
    machine.events.clear();
    cpu.writeWord(0xFFFF, 0x1234);
    const std::vector<BusEvent> want = {{BusEvent::Write, 0xFFFF, 0x34},
                                        {BusEvent::Write, 0x0000, 0x12}};
    EXPECT_EQ(machine.events, want);
}

// ---- interrupts -------------------------------------------------------------

TEST_F(Core, InterruptIgnoredWithIff1Clear) {
    // IFF1 alone decides acceptance: with only IFF2 set the request is dropped, at no cost in
    // T-states and without ending the halt.
    cpu.interruptState = Z80::kIff2 | Z80::kHalted | 1;
    machine.events.clear();
    cpu.interrupt(0xFF);
    EXPECT_EQ(cpu.interruptState, Z80::kIff2 | Z80::kHalted | 1);
    EXPECT_EQ(cpu.cycles, 0u);
    EXPECT_EQ(cpu.PC, 0x1000u);
    EXPECT_TRUE(machine.events.empty());
}

// HALT sits at 0x1003, and the pushed address is 0x1004, so a return continues behind it instead
// of halting again. Acceptance clears the halted flag and both IFFs and keeps the mode, which
// leaves interruptState at 1.
TEST_F(Core, Mode1WhileHaltedPushesAddressAfterHalt) {
    code({0xED, 0x56, 0xFB, 0x76});
    cpu.SP = 0x3000;
    cpu.run(20); // IM 1, EI, HALT
    ASSERT_TRUE(cpu.interruptState & Z80::kHalted);
    const uint32_t before = cpu.cycles;
    cpu.interrupt(0x00);
    EXPECT_EQ(cpu.PC, 0x0038u);
    EXPECT_EQ(cpu.SP, 0x2FFEu);
    EXPECT_EQ(machine.memory[0x2FFE], 0x04);
    EXPECT_EQ(machine.memory[0x2FFF], 0x10);
    EXPECT_EQ(cpu.interruptState, 1u);
    EXPECT_EQ(cpu.cycles - before, 11u);
}

TEST_F(Core, Mode2ReadsVectorBeforePushing) {
    cpu.interruptState = Z80::kIff1 | Z80::kIff2 | 2;
    cpu.I = 0x3F;
    cpu.SP = 0x3000;
    machine.memory[0x3FFE] = 0x34;
    machine.memory[0x3FFF] = 0x12;
    machine.events.clear();
    cpu.interrupt(0xFF);
    const std::vector<BusEvent> want = {{BusEvent::Read, 0x3FFE, 0x34},
                                        {BusEvent::Read, 0x3FFF, 0x12},
                                        {BusEvent::Write, 0x2FFE, 0x00},
                                        {BusEvent::Write, 0x2FFF, 0x10}};
    EXPECT_EQ(machine.events, want);
    EXPECT_EQ(cpu.PC, 0x1234u);
    EXPECT_EQ(cpu.cycles, 19u);
    EXPECT_EQ(cpu.interruptState, 2u);
}

// 0x11 must select the pair at 0x2010, which holds 0x4000. Without the masking, the read would
// start at 0x2011 and take 0x40 as the low byte.
TEST_F(Core, Mode2IgnoresBit0OfVector) {
    cpu.interruptState = Z80::kIff1 | 2;
    cpu.I = 0x20;
    machine.memory[0x2010] = 0x00;
    machine.memory[0x2011] = 0x40;
    cpu.interrupt(0x11);
    EXPECT_EQ(cpu.PC, 0x4000u);
}

// 0xFF is the opcode RST 38h, executed as if fetched from the bus. It pushes the unchanged PC,
// 0x1000, and its own T-states are not added to the 11 for acceptance.
TEST_F(Core, Mode0RstIsLikeMode1) {
    cpu.interruptState = Z80::kIff1 | Z80::kIff2;
    cpu.SP = 0x3000;
    cpu.interrupt(0xFF);
    EXPECT_EQ(cpu.PC, 0x0038u);
    EXPECT_EQ(cpu.SP, 0x2FFEu);
    EXPECT_EQ(machine.memory[0x2FFE], 0x00);
    EXPECT_EQ(machine.memory[0x2FFF], 0x10);
    EXPECT_EQ(cpu.cycles, 11u);
    EXPECT_EQ(cpu.interruptState, 0u);
}

TEST_F(Core, Mode0OpcodeFetchesOperandsAtPC) {
    // JP nn on the data bus takes its address from memory at PC; only the
    // acceptance cost is charged.
    cpu.interruptState = Z80::kIff1;
    // Just the address operand: the opcode comes from interrupt(), so the fetch at PC begins with
    // the low byte 0x00.
    code({0x00, 0x20});
    cpu.interrupt(0xC3);
    EXPECT_EQ(cpu.PC, 0x2000u);
    EXPECT_EQ(cpu.cycles, 11u);
}

// run(4) executes EI alone, and the interrupt is taken at once, with 0x1001 pushed. A hardware Z80
// would first run one more instruction; code that relies on that delay behaves differently here.
TEST_F(Core, EiTakesEffectAtOnce) {
    code({0xFB, 0x00});
    cpu.SP = 0x3000;
    cpu.interruptState = 1;
    cpu.run(4);
    cpu.interrupt(0);
    EXPECT_EQ(cpu.PC, 0x0038u);
    EXPECT_EQ(machine.memory[0x2FFE], 0x01);
}

TEST_F(Core, DiBlocksInterrupts) {
    code({0xFB, 0xF3});
    cpu.interruptState = 1;
    cpu.run(8);
    cpu.interrupt(0);
    EXPECT_EQ(cpu.PC, 0x1002u);
}

// With IFF1 clear after reset nothing wakes the CPU: the interrupt is ignored, and a later run()
// just uses up its budget with PC still behind the HALT.
TEST_F(Core, HaltedWithInterruptsOffStaysHalted) {
    code({0x76});
    cpu.run(4);
    cpu.interrupt(0xFF);
    EXPECT_TRUE(cpu.interruptState & Z80::kHalted);
    EXPECT_EQ(cpu.run(1000), 0u);
    EXPECT_EQ(cpu.PC, 0x1001u);
}

// The sequence starts with IM 2 because reset leaves mode 0, so each step has to change the mode
// to pass.
TEST_F(Core, InterruptModeFollowsIm) {
    code({0xED, 0x5E, 0xED, 0x56, 0xED, 0x46});
    cpu.step();
    EXPECT_EQ(cpu.getInterruptMode(), 2);
    cpu.step();
    EXPECT_EQ(cpu.getInterruptMode(), 1);
    cpu.step();
    EXPECT_EQ(cpu.getInterruptMode(), 0);
}

// 3 must be ignored as a whole; storing it in the low bits would replace the mode 2 set before.
TEST_F(Core, SetInterruptModeIgnoresOtherValues) {
    cpu.setInterruptMode(2);
    cpu.setInterruptMode(3);
    EXPECT_EQ(cpu.getInterruptMode(), 2);
}

// ---- the read window ----------------------------------------------------------

// Reads from first to first + size - 1 come from the window's memory without a
// call; the addresses either side of it, fetches included, still reach the
// machine.
TEST_F(Core, ReadsInsideTheWindowAreNotCalls) {
    machine.useReadWindow(true, 0x1000, 0x100);
    machine.poke(0x1000, {0x3A, 0x80, 0x10,   // LD A,(0x1080)
                          0x47,               // LD B,A
                          0x3A, 0x80, 0x11,   // LD A,(0x1180)
                          0x4F,               // LD C,A
                          0x3A, 0xFF, 0x0F,   // LD A,(0x0FFF)
                          0xC3, 0xFF, 0x10}); // JP 0x10FF
    machine.poke(0x10FF, {0x00, 0x00});       // NOPs on both sides of the window's end
    machine.memory[0x1080] = 0x11;
    machine.memory[0x1180] = 0x22;
    machine.memory[0x0FFF] = 0x33;
    machine.events.clear();
    // One term for each instruction in order, 65 T-states in all, so a result of 0 also shows that
    // the window changes no timing.
    EXPECT_EQ(cpu.run(13 + 4 + 13 + 4 + 13 + 10 + 4 + 4), 0u);
    EXPECT_EQ(cpu.B, 0x11);
    EXPECT_EQ(cpu.C, 0x22);
    EXPECT_EQ(cpu.A, 0x33);
    EXPECT_EQ(cpu.PC, 0x1101u);
    // Just the accesses outside 0x1000 to 0x10FF are left: two data reads and the fetch of the NOP
    // at 0x1100. The fetches and the read of 0x1080 inside the window leave no event.
    const std::vector<BusEvent> want = {{BusEvent::Read, 0x1180, 0x22},
                                        {BusEvent::Read, 0x0FFF, 0x33},
                                        {BusEvent::Read, 0x1100, 0x00}};
    EXPECT_EQ(machine.events, want);
}

// The window is opened first so that the test proves closing it takes effect; even the opcode
// fetch must reach the machine again.
TEST_F(Core, ClosedWindowCallsForEveryRead) {
    machine.useReadWindow(true);
    machine.useReadWindow(false);
    code({0x00});
    machine.events.clear();
    cpu.step();
    const std::vector<BusEvent> want = {{BusEvent::Read, 0x1000, 0x00}};
    EXPECT_EQ(machine.events, want);
}

// ---- bus order ------------------------------------------------------------

struct BusCase {
    const char* name;
    std::vector<uint8_t> code;
    // May be null when the common start state is enough. The lambdas in the table must not capture
    // anything, or they would not convert to a plain function pointer.
    void (*setup)(Z80&, TestMachine&);
    std::vector<BusEvent> events; // after the opcode and operand fetches
    // Number of leading reads from 0x1000 upward. It can be smaller than the code size: a JP not
    // taken fetches 1 of its 3 bytes.
    uint32_t fetches;
};

// GoogleTest uses this to print the parameter; without it a failure would show the raw bytes of
// the struct.
std::ostream& operator<<(std::ostream& os, const BusCase& c) {
    return os << c.name;
}

class BusOrder : public ::testing::TestWithParam<BusCase> {};

TEST_P(BusOrder, MatchesInstruction) {
    const BusCase& c = GetParam();
    TestMachine machine;
    Z80 cpu(machine);
    cpu.PC = 0x1000;
    cpu.SP = 0x3000;
    machine.poke(0x1000, c.code);
    if (c.setup) c.setup(cpu, machine);
    // Comes after poke and setup, so that the first event is the opcode fetch.
    machine.events.clear();
    cpu.step();
    // An ASSERT, because with too few events the loop and the iterator below would run past the
    // end of the list.
    ASSERT_GE(machine.events.size(), c.fetches);
    for (uint32_t i = 0; i < c.fetches; ++i) {
        EXPECT_EQ(machine.events[i].kind, BusEvent::Read);
        EXPECT_EQ(machine.events[i].address, 0x1000 + i);
    }
    const std::vector<BusEvent> rest(machine.events.begin() + c.fetches, machine.events.end());
    // Compares the whole remainder, so an extra access fails as surely as a missing or swapped
    // one.
    EXPECT_EQ(rest, c.events);
}

using E = BusEvent;
// These orders belong to this core and can differ between the plain and the prefixed form of an
// instruction: PUSH BC writes 0x2FFF and then 0x2FFE, PUSH IX the reverse. Sharing one helper
// between the two forms would break a case. Port numbers are 8 bits wide: IN A,(0x10) with A 0x77
// reads port 0x10, not 0x7710.
const BusCase kBusCases[] = {
    {"ExStackHL_LowByteFirst",
     {0xE3},
     [](Z80& z, TestMachine& m) {
         // The stack word is 0x4433. Each byte is read and replaced before the next one is
         // touched.
         z.setHL(0x1122), m.poke(0x3000, {0x33, 0x44});
     },
     {{E::Read, 0x3000, 0x33},
      {E::Write, 0x3000, 0x22},
      {E::Read, 0x3001, 0x44},
      {E::Write, 0x3001, 0x11}},
     1},
    {"ExStackIX_ReadsWordThenWrites",
     {0xDD, 0xE3},
     [](Z80& z, TestMachine& m) {
         // Same data as for HL, but here both bytes are read before either is written.
         z.IX = 0x1122, m.poke(0x3000, {0x33, 0x44});
     },
     {{E::Read, 0x3000, 0x33},
      {E::Read, 0x3001, 0x44},
      {E::Write, 0x3000, 0x22},
      {E::Write, 0x3001, 0x11}},
     2},
    {"PushWritesHighByteFirst",
     {0xC5},
     [](Z80& z, TestMachine&) { z.setBC(0x1122); },
     {{E::Write, 0x2FFF, 0x11}, {E::Write, 0x2FFE, 0x22}},
     1},
    {"PushIXWritesLowByteFirst",
     {0xDD, 0xE5},
     [](Z80& z, TestMachine&) { z.IX = 0x1122; },
     {{E::Write, 0x2FFE, 0x22}, {E::Write, 0x2FFF, 0x11}},
     2},
    {"CallPushesLowByteFirst",
     {0xCD, 0x00, 0x20},
     nullptr,
     {{E::Write, 0x2FFE, 0x03}, {E::Write, 0x2FFF, 0x10}},
     3},
    {"JpNotTakenSkipsOperand", {0xCA, 0x00, 0x20}, nullptr, {}, 1},
    {"CallNotTakenSkipsOperand", {0xCC, 0x00, 0x20}, nullptr, {}, 1},
    {"LdIndexedImmediate_DisplacementThenValue",
     {0xDD, 0x36, 0x02, 0x99},
     [](Z80& z, TestMachine&) { z.IX = 0x2000; },
     {{E::Write, 0x2002, 0x99}},
     4},
    {"IndexedBit_ReadsThenWritesEffectiveAddress",
     {0xFD, 0xCB, 0x03, 0xC6},
     [](Z80& z, TestMachine& m) { z.IY = 0x2000, m.memory[0x2003] = 0x10; },
     {{E::Read, 0x2003, 0x10}, {E::Write, 0x2003, 0x11}},
     4},
    {"IndexedBitTest_OnlyReads",
     {0xDD, 0xCB, 0x03, 0x46},
     [](Z80& z, TestMachine&) { z.IX = 0x2000; },
     {{E::Read, 0x2003, 0x00}},
     4},
    {"IncHL_ReadsThenWrites",
     {0x34},
     [](Z80& z, TestMachine& m) { z.setHL(0x2000), m.memory[0x2000] = 0x41; },
     {{E::Read, 0x2000, 0x41}, {E::Write, 0x2000, 0x42}},
     1},
    {"Bit7HL_ReadsOnce",
     {0xCB, 0x7E},
     [](Z80& z, TestMachine&) { z.setHL(0x2000); },
     {{E::Read, 0x2000, 0x00}},
     2},
    {"LdiReadsThenWrites",
     {0xED, 0xA0},
     [](Z80& z, TestMachine& m) {
         z.setHL(0x2000), z.setDE(0x2100), z.setBC(1), m.memory[0x2000] = 7;
     },
     {{E::Read, 0x2000, 7}, {E::Write, 0x2100, 7}},
     2},
    {"OutImmediate_PortIsOperandOnly",
     {0xD3, 0x10},
     [](Z80& z, TestMachine&) { z.A = 0x77; },
     {{E::PortWrite, 0x10, 0x77}},
     2},
    {"InImmediate_PortIsOperandOnly",
     {0xDB, 0x10},
     [](Z80& z, TestMachine&) { z.A = 0x77; },
     {{E::PortRead, 0x10, 0xFF}},
     2},
    {"OutC_PortIsCAlone",
     {0xED, 0x79},
     [](Z80& z, TestMachine&) { z.setBC(0x1200), z.A = 5; },
     {{E::PortWrite, 0x00, 0x05}},
     2},
    {"IniReadsPortThenWrites",
     {0xED, 0xA2},
     [](Z80& z, TestMachine& m) { z.setBC(0x0234), z.setHL(0x2000), m.portValue = 0x66; },
     {{E::PortRead, 0x34, 0x66}, {E::Write, 0x2000, 0x66}},
     2},
    {"OutiReadsThenSendsToC",
     {0xED, 0xA3},
     [](Z80& z, TestMachine& m) { z.setBC(0x0234), z.setHL(0x2000), m.memory[0x2000] = 0x55; },
     {{E::Read, 0x2000, 0x55}, {E::PortWrite, 0x34, 0x55}},
     2},
    {"RrdReadsBeforeWriting",
     {0xED, 0x67},
     [](Z80& z, TestMachine& m) { z.setHL(0x2000), z.A = 0x12, m.memory[0x2000] = 0x34; },
     {{E::Read, 0x2000, 0x34}, {E::Write, 0x2000, 0x23}},
     2},
    {"RetiNotifiesAfterReturn",
     {0xED, 0x4D},
     nullptr,
     {{E::Read, 0x3000, 0x00}, {E::Read, 0x3001, 0x00}, {E::Reti, 0, 0}},
     2},
    {"RetnDoesNotNotify",
     {0xED, 0x45},
     nullptr,
     {{E::Read, 0x3000, 0x00}, {E::Read, 0x3001, 0x00}},
     2},
};
INSTANTIATE_TEST_SUITE_P(Cases, BusOrder, ::testing::ValuesIn(kBusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- decode tables ------------------------------------------------------

template <typename Table> int emptyEntries(const Table& table) {
    int n = 0;
    // Needs nothing but a handler member, so the one template serves tables with different entry
    // types.
    for (const auto& e : table)
        n += e.handler == nullptr ? 1 : 0;
    return n;
}

// The counts are exact, so adding or removing an opcode means updating them: 178 empty slots of
// 256 in edOps leave 78 instructions.
TEST(DecodeTables, EmptyEntriesOnlyWhereAllowed) {
    EXPECT_EQ(emptyEntries(mainOps), 0);
    EXPECT_EQ(emptyEntries(cbOps), 0);
    EXPECT_EQ(emptyEntries(edOps), 178);
    EXPECT_EQ(emptyEntries(ddOps), 170);
    EXPECT_EQ(emptyEntries(fdOps), 170);
    EXPECT_EQ(emptyEntries(xxcbOps), 0);
}

// The T-states in a prefixed table cover the whole instruction, prefix included. A cost on the
// prefix entry would be counted on top of that.
TEST(DecodeTables, PrefixesCostNothingThemselves) {
    for (uint8_t prefix : {0xCB, 0xDD, 0xED, 0xFD})
        EXPECT_EQ(mainOps[prefix].tstates, 0u);
    EXPECT_EQ(ddOps[0xCB].tstates, 0u);
    EXPECT_EQ(fdOps[0xCB].tstates, 0u);
    for (const IndexedBitEntry& e : xxcbOps)
        EXPECT_EQ(e.tstates, 20u);
}

// The DD and FD tables must fill the same slots at the same cost, so an opcode added for IX needs
// its IY twin.
TEST(DecodeTables, IndexTablesMatchEachOther) {
    // The index is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int op = 0; op < 256; ++op) {
        EXPECT_EQ(ddOps[op].handler == nullptr, fdOps[op].handler == nullptr) << op;
        EXPECT_EQ(ddOps[op].tstates, fdOps[op].tstates) << op;
    }
}

} // namespace
