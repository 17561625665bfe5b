#pragma once

#include <array>
#include <cstdint>

// The board's sound PROM as this emulator ships it: eight waveforms of 32
// four-bit steps, waveform w at bytes w * 32 to w * 32 + 31. The shapes are
// our own (see waveforms.cpp), not a copy of any original PROM.
extern const std::array<uint8_t, 256> builtInWaveforms;
