#include "instruction_case.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "test_machine.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kCodeAddress = 0x1000;

void setReg(Z80& z, Reg r, uint32_t v) {
    const auto byte = static_cast<uint8_t>(v);
    switch (r) {
    case Reg::A: z.A = byte; break;
    case Reg::F: z.F = byte; break;
    case Reg::B: z.B = byte; break;
    case Reg::C: z.C = byte; break;
    case Reg::D: z.D = byte; break;
    case Reg::E: z.E = byte; break;
    case Reg::H: z.H = byte; break;
    case Reg::L: z.L = byte; break;
    case Reg::A2: z.altA = byte; break;
    case Reg::F2: z.altF = byte; break;
    case Reg::B2: z.altB = byte; break;
    case Reg::C2: z.altC = byte; break;
    case Reg::D2: z.altD = byte; break;
    case Reg::E2: z.altE = byte; break;
    case Reg::H2: z.altH = byte; break;
    case Reg::L2: z.altL = byte; break;
    case Reg::BC: z.setBC(v); break;
    case Reg::DE: z.setDE(v); break;
    case Reg::HL: z.setHL(v); break;
    case Reg::IX: z.IX = v; break;
    case Reg::IY: z.IY = v; break;
    case Reg::SP: z.SP = v; break;
    case Reg::PC: z.PC = v; break;
    case Reg::I: z.I = byte; break;
    case Reg::R: z.R = byte; break;
    case Reg::State: z.interruptState = v; break;
    }
}

// The whole visible state as byte registers and words, so that pair
// expectations and byte expectations compare alike.
std::map<std::string, uint32_t> snapshot(const Z80& z) {
    return {{"A", z.A},
            {"F", z.F},
            {"B", z.B},
            {"C", z.C},
            {"D", z.D},
            {"E", z.E},
            {"H", z.H},
            {"L", z.L},
            {"A'", z.altA},
            {"F'", z.altF},
            {"B'", z.altB},
            {"C'", z.altC},
            {"D'", z.altD},
            {"E'", z.altE},
            {"H'", z.altH},
            {"L'", z.altL},
            {"IX", z.IX},
            {"IY", z.IY},
            {"SP", z.SP},
            {"PC", z.PC},
            {"I", z.I},
            {"R", z.R},
            {"state", z.interruptState}};
}

} // namespace

namespace {

// The two ways the CPU executes: step() goes through the decode table, run()
// through the run loop the interpreter was built with. run(1) executes
// exactly one instruction; the refresh counter and the halted idle that only
// step() has are done here, so both ways must give the same state.
enum class Execution : uint8_t { Step, Run };

void executeOne(Z80& cpu, Execution way) {
    if (way == Execution::Step) {
        cpu.step();
    } else if (cpu.interruptState & Z80::kHalted) {
        cpu.R = static_cast<uint8_t>((cpu.R + 1) & 0x7F);
        cpu.cycles += 4;
    } else {
        cpu.R = static_cast<uint8_t>((cpu.R + 1) & 0x7F);
        cpu.run(1);
    }
}

void runCaseOnce(const InstructionCase& c, Execution way, bool readWindow) {
    TestMachine machine;
    Z80 cpu(machine);
    cpu.PC = kCodeAddress;
    for (const RegValue& rv : c.before)
        setReg(cpu, rv.reg, rv.value);
    for (const MemValue& mv : c.memoryBefore)
        machine.memory[mv.address] = mv.value;
    machine.poke(cpu.PC, c.code);
    machine.portValue = c.portValue;
    machine.useReadWindow(readWindow);

    // What the state must be: the start, with the named changes.
    Z80 expected(machine);
    expected.PC = (cpu.PC + c.code.size()) & 0xFFFF;
    for (const RegValue& rv : c.before)
        if (rv.reg != Reg::PC) setReg(expected, rv.reg, rv.value);
    // Each step counts one instruction in the 7 bits of R.
    expected.R = static_cast<uint8_t>((expected.R + c.steps) & 0x7F);
    for (const RegValue& rv : c.after)
        setReg(expected, rv.reg, rv.value);
    std::array<uint8_t, 65536> expectedMemory = machine.memory;
    for (const MemValue& mv : c.memoryAfter)
        expectedMemory[mv.address] = mv.value;

    machine.events.clear();
    for (uint32_t i = 0; i < c.steps; ++i)
        executeOne(cpu, way);

    EXPECT_EQ(cpu.cycles, c.tstates) << "T-states";
    const auto got = snapshot(cpu);
    const auto want = snapshot(expected);
    for (const auto& [name, value] : want) {
        EXPECT_EQ(got.at(name), value) << "register " << name << " (hex " << std::hex
                                       << got.at(name) << " vs " << value << ")";
    }
    if (machine.memory == expectedMemory) return;
    for (uint32_t a = 0; a < 65536; ++a) {
        EXPECT_EQ(machine.memory[a], expectedMemory[a]) << "memory at 0x" << std::hex << a;
    }
}

} // namespace

// Every case runs through both execution paths, each with every read a call
// to the machine and with the machine's read window over its memory.
void runInstructionCase(const InstructionCase& c) {
    for (const Execution way : {Execution::Step, Execution::Run}) {
        for (const bool readWindow : {false, true}) {
            SCOPED_TRACE(std::string(way == Execution::Step ? "step()" : "run(1)") +
                         (readWindow ? " with the read window" : " through readByte"));
            runCaseOnce(c, way, readWindow);
        }
    }
}
