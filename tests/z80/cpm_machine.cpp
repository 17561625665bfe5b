#include "cpm_machine.h"

#include <fstream>
#include <iterator>

namespace {
// The BDOS entry at 0x0005 jumps to a stub that traps through an OUT and
// returns. The word at 0x0006 doubles as the top of the program's memory,
// which the exercisers use for their stack.
constexpr uint16_t kBdosStub = 0xFF00;
} // namespace

void layOutCpm(CpmMemory& memory, const std::vector<uint8_t>& program) {
    memory.fill(0);
    for (size_t i = 0; i < program.size() && kCpmProgramStart + i < memory.size(); ++i)
        memory[kCpmProgramStart + i] = program[i];
    memory[0x0000] = 0x76; // warm boot: HALT ends the run
    memory[0x0005] = 0xC3; // JP kBdosStub
    memory[0x0006] = kBdosStub & 0xFF;
    memory[0x0007] = kBdosStub >> 8;
    memory[kBdosStub] = 0xD3; // OUT (kCpmBdosPort),A
    memory[kBdosStub + 1] = kCpmBdosPort;
    memory[kBdosStub + 2] = 0xC9; // RET
}

void CpmConsole::call(uint8_t function, uint8_t e, uint16_t de, const CpmMemory& memory) {
    if (function == 2) {
        print(static_cast<char>(e));
    } else if (function == 9) {
        for (uint16_t a = de; memory[a] != '$'; a = (a + 1) & 0xFFFF)
            print(static_cast<char>(memory[a]));
    }
}

void CpmConsole::clear() {
    printed.clear();
    lines = 0;
}

void CpmConsole::print(char c) {
    if (c == '\r') return;
    printed += c;
    if (c == '\n') ++lines;
}

CpmMachine::CpmMachine() : cpu(*this) {}

void CpmMachine::load(const std::vector<uint8_t>& program) {
    layOutCpm(memory, program);
    cpu.reset();
    cpu.PC = kCpmProgramStart;
    console.clear();
}

void CpmMachine::runProgram(uint32_t maxLines) {
    while (!exited() && (maxLines == 0 || console.lineCount() < maxLines))
        cpu.run(1000000);
}

void CpmMachine::writePort(int32_t port, uint8_t) {
    if (port == kCpmBdosPort) console.call(cpu.C, cpu.E, cpu.getDE(), memory);
}

void CpmMachine::useReadWindow(bool on) {
    if (on)
        setReadWindow(memory.data(), 0, static_cast<uint32_t>(memory.size()));
    else
        clearReadWindow();
}

std::vector<uint8_t> startAtGroup(std::vector<uint8_t> program, uint32_t first) {
    // The exercisers begin with LD SP,(6), then print their banner and load
    // HL with the address of the table of group pointers, at file offset
    // 0x1F; each entry is two bytes.
    constexpr size_t kTableLoad = 0x1F;
    if (first == 1) return program;
    if (program.size() <= kTableLoad + 2 || program[kTableLoad] != 0x21 || first == 0) return {};
    const uint32_t table =
        (program[kTableLoad + 1] | program[kTableLoad + 2] << 8) + 2 * (first - 1);
    program[kTableLoad + 1] = static_cast<uint8_t>(table);
    program[kTableLoad + 2] = static_cast<uint8_t>(table >> 8);
    return program;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
