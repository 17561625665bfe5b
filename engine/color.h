#pragma once

#include <cstdint>

// One RGB565 pixel of the FrameBuffer: red in bits 15-11, green in 10-5,
// blue in 4-0. The low bits of each 8-bit component are dropped.
struct Color {
    uint16_t value = 0;

    constexpr Color() = default;
    constexpr explicit Color(uint16_t raw) : value(raw) {}
    constexpr Color(uint8_t red, uint8_t green, uint8_t blue)
        : value(static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3))) {}

    // The components read back for display; their low bits stay 0, so white
    // shows as 248, 252, 248.
    constexpr uint8_t red() const { return static_cast<uint8_t>((value >> 11) << 3); }
    constexpr uint8_t green() const { return static_cast<uint8_t>(((value >> 5) & 63) << 2); }
    constexpr uint8_t blue() const { return static_cast<uint8_t>((value & 31) << 3); }

    constexpr bool operator==(const Color&) const = default;
};
static_assert(sizeof(Color) == 2, "a FrameBuffer pixel is 16 bits");
