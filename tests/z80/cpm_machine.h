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

    Z80& processor() { return cpu; }
    bool exited() const { return (cpu.interruptState & Z80::kHalted) != 0; }
    const std::string& output() const { return printed; }

  private:
    void print(char c);

    std::array<uint8_t, 65536> memory{};
    Z80 cpu;
    std::string printed;
    uint32_t lines = 0;
};

// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);
