#pragma once

// A flat 64 KiB board for CPU tests: plain RAM, ports that answer a set value
// and record writes, and a log of every bus access in order. With its read
// window open the CPU reads the RAM without calls, so reads are not logged.

#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.h"

struct BusEvent {
    enum Kind : uint8_t { Read, Write, PortRead, PortWrite, Reti } kind;
    uint32_t address;
    uint8_t value;
    bool operator==(const BusEvent&) const = default;
};

class TestMachine : public Machine {
  public:
    uint8_t readByte(uint32_t address) override {
        const uint8_t v = memory.at(address);
        if (logging) events.push_back({BusEvent::Read, address, v});
        return v;
    }
    void writeByte(uint32_t address, uint8_t value) override {
        memory.at(address) = value;
        if (logging) events.push_back({BusEvent::Write, address, value});
    }
    uint8_t readPort(int32_t port) override {
        if (logging) events.push_back({BusEvent::PortRead, static_cast<uint32_t>(port), portValue});
        return portValue;
    }
    void writePort(int32_t port, uint8_t value) override {
        if (logging) events.push_back({BusEvent::PortWrite, static_cast<uint32_t>(port), value});
    }
    void notifyReti() override {
        if (logging) events.push_back({BusEvent::Reti, 0, 0});
        ++retiCount;
    }

    // Opens the read window over all of the RAM, or over `size` bytes from
    // `first`, or closes it.
    void useReadWindow(bool on, uint32_t first = 0, uint32_t size = 0x10000) {
        if (on)
            setReadWindow(memory.data() + first, first, size);
        else
            clearReadWindow();
    }

    void poke(uint32_t address, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes)
            memory.at(address++ & 0xFFFF) = b;
    }

    std::array<uint8_t, 65536> memory{};
    std::vector<BusEvent> events;
    bool logging = true;
    uint8_t portValue = 0xFF;
    int retiCount = 0;
};
