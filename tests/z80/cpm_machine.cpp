#include "cpm_machine.h"

#include <fstream>
#include <iterator>

namespace {
// The BDOS entry at 0x0005 jumps to a stub that traps through an OUT to this
// port and returns. The word at 0x0006 doubles as the top of the program's
// memory, which the exercisers use for their stack.
constexpr uint16_t kBdosStub = 0xFF00;
constexpr uint8_t kBdosPort = 0x00;
} // namespace

CpmMachine::CpmMachine() : cpu(*this) {}

void CpmMachine::load(const std::vector<uint8_t>& program) {
    memory.fill(0);
    for (size_t i = 0; i < program.size() && 0x100 + i < memory.size(); ++i) {
        memory[0x100 + i] = program[i];
    }
    memory[0x0000] = 0x76; // warm boot: HALT ends the run
    memory[0x0005] = 0xC3; // JP kBdosStub
    memory[0x0006] = kBdosStub & 0xFF;
    memory[0x0007] = kBdosStub >> 8;
    memory[kBdosStub] = 0xD3; // OUT (kBdosPort),A
    memory[kBdosStub + 1] = kBdosPort;
    memory[kBdosStub + 2] = 0xC9; // RET
    cpu.reset();
    cpu.PC = 0x0100;
    printed.clear();
    lines = 0;
}

void CpmMachine::runProgram(uint32_t maxLines) {
    while (!exited() && (maxLines == 0 || lines < maxLines))
        cpu.run(1000000);
}

void CpmMachine::writePort(int32_t port, uint8_t) {
    if (port != kBdosPort) return;
    if (cpu.C == 2) {
        print(static_cast<char>(cpu.E));
    } else if (cpu.C == 9) {
        for (uint16_t a = cpu.getDE(); memory[a] != '$'; a = (a + 1) & 0xFFFF) {
            print(static_cast<char>(memory[a]));
        }
    }
}

void CpmMachine::print(char c) {
    if (c == '\r') return;
    printed += c;
    if (c == '\n') ++lines;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
