#pragma once

#include <cstdint>

// The emulated board as the CPU sees it: every memory and I/O access of the
// Z80 goes through these operations. The base board has nothing attached to
// its bus, so reads float high (0xFF) and writes vanish.
class Machine {
  public:
    Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    virtual ~Machine();

    virtual uint8_t readByte(uint32_t address);
    virtual void writeByte(uint32_t address, uint8_t value);
    virtual uint8_t readPort(int32_t port);
    virtual void writePort(int32_t port, uint8_t value);
    // Called by the CPU right after it has executed RETI.
    virtual void notifyReti();
};
