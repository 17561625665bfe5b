#pragma once

// A flat 64 KiB machine that runs CP/M .COM programs: the program sits at
// 0x0100, BDOS calls at 0x0005 print (functions 2 and 9) and a jump to 0x0000
// halts the CPU.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "z80/z80.h"

using CpmMemory = std::array<uint8_t, 65536>;

// The port the BDOS stub traps through with an OUT.
inline constexpr uint8_t kCpmBdosPort = 0x00;
inline constexpr uint16_t kCpmProgramStart = 0x0100;

// Clears memory and lays out a program with the warm boot, the BDOS entry
// and its stub around it, so that any CPU can run it from kCpmProgramStart.
void layOutCpm(CpmMemory& memory, const std::vector<uint8_t>& program);

// What the programs print through the BDOS: function 2 the character in E,
// function 9 the '$'-terminated string at DE.
class CpmConsole {
  public:
    void call(uint8_t function, uint8_t e, uint16_t de, const CpmMemory& memory);
    void clear();
    const std::string& output() const { return printed; }
    uint32_t lineCount() const { return lines; }

  private:
    void print(char c);

    std::string printed;
    uint32_t lines = 0;
};

class CpmMachine : public Machine {
  public:
    CpmMachine();

    // Loads the program and points the CPU at it.
    void load(const std::vector<uint8_t>& program);
    // Runs until the program exits or `maxLines` result lines (0: no limit)
    // have been printed.
    void runProgram(uint32_t maxLines);

    uint8_t readByte(uint32_t address) override { return memory[address & 0xFFFF]; }
    void writeByte(uint32_t address, uint8_t value) override { memory[address & 0xFFFF] = value; }
    void writePort(int32_t port, uint8_t value) override;

    // Lets the CPU read the flat memory without a call, or call again for
    // every read: the same program runs the same either way.
    void useReadWindow(bool on);

    Z80& processor() { return cpu; }
    bool exited() const { return (cpu.interruptState & Z80::kHalted) != 0; }
    const std::string& output() const { return console.output(); }

  private:
    CpmMemory memory{};
    Z80 cpu;
    CpmConsole console;
};

// The exercisers zexdoc and zexall with their table of groups entered at
// group `first` (1 is the whole program); empty when the program does not
// start the way they do.
std::vector<uint8_t> startAtGroup(std::vector<uint8_t> program, uint32_t first);

// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);
