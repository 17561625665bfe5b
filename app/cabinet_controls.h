#pragma once

#include <array>
#include <cstdint>

#include "machine/pacman_machine.h"

// The cabinet's controls the player works, one bit each in a controls byte:
// what the keys (or a movie) hand the board every frame.
enum CabinetControl : uint8_t {
    kControlCoin = 0x01,
    kControlStart = 0x02,
    kControlLeft = 0x04,
    kControlRight = 0x08,
    kControlUp = 0x10,
    kControlDown = 0x20,
};
constexpr uint8_t kAllControls = 0x3F;

// The board's input bits each control closes (active-low): port 0 carries
// the first joystick and the coin slot, port 1 (bits 8-15) the second
// joystick and the start button. The one joystick the player has drives
// both.
struct ControlWiring {
    CabinetControl control;
    int32_t bitCount;
    std::array<int32_t, 2> bits;
};
constexpr std::array<ControlWiring, 6> kControlWiring{{
    {kControlCoin, 1, {7, 0}},
    {kControlStart, 1, {13, 0}},
    {kControlLeft, 2, {1, 9}},
    {kControlRight, 2, {2, 10}},
    {kControlUp, 2, {0, 8}},
    {kControlDown, 2, {3, 11}},
}};

// Drives every wired input bit, every frame whether or not it changed: a
// control in `controls` closes its contacts, every other one opens them.
void applyControls(PacmanMachine& board, uint8_t controls);
