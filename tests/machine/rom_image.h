#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

// A 16 KB program ROM assembled by hand in a test: bytes placed at addresses.
struct RomImage {
    std::array<uint8_t, 0x4000> bytes{};

    void place(uint16_t address, std::initializer_list<uint8_t> code) {
        for (uint8_t b : code)
            bytes[address++] = b;
    }
};
