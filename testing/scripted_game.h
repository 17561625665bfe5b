#pragma once

#include <cstdint>

// A game of the bundled set as a script of the cabinet's controls, one
// controls byte per board frame (app/cabinet_controls.h): a coin at frame
// 30, the start button at frame 60, then the joystick turned to a new
// direction every 20 to 51 frames in a fixed pseudo-random order. Every
// 900 frames a coin and the start button go in again, so a run of any
// length keeps playing once a game is over. The same frame always has the
// same controls.
uint8_t scriptedGameControls(uint32_t frame);
