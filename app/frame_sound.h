#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "machine/pacman_machine.h"

// One engine frame of the board's sound as signed 16-bit samples. Each call
// covers one emulated frame (1/60 s) whatever the number of samples asked
// for: the generator is told the output rate count x 60, so a frame cut into
// fewer samples plays the same emulated time at a lower rate and the pitch
// follows the game, not the host's frame rate.
class FrameSound {
  public:
    static constexpr int32_t kFramesPerSecond = 60;
    static constexpr uint32_t kSampleRate = 48000;
    static constexpr int32_t kNominalSamples = kSampleRate / kFramesPerSecond; // 800
    // Room for the longest frame the pacer asks for at the slowest speed,
    // a quarter (three times the 3200 samples a frame drains at 15 frames
    // per second).
    static constexpr int32_t kMaxSamples = 3 * 4 * kNominalSamples;

    // The three voices sum to -360..315 (each -8..7 times volume 15), so a
    // gain of 91 reaches -32760 at the loudest: nearly the whole range and
    // no clipping. Only a waveform table with bytes above 15 (a 4-bit PROM
    // cannot hold them, a damaged snapshot can) goes further, and is clipped.
    static constexpr int32_t kGain = 91;
    static constexpr int16_t toSample16(int32_t mixed) {
        return static_cast<int16_t>(std::clamp(mixed * kGain, -32768, 32767));
    }

    // Renders count samples (clamped to 1..kMaxSamples) of the board's next
    // emulated frame; silence without a board. The result stays valid until
    // the next call.
    const int16_t* render(PacmanMachine* machine, int32_t count);
    int32_t lastCount() const { return rendered; }

  private:
    std::array<int32_t, kMaxSamples> mixed{};
    std::array<int16_t, kMaxSamples> out{};
    int32_t rendered = 0;
};
