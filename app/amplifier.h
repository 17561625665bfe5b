#pragma once

#include <array>
#include <cstdint>

#include "app/frame_sound.h"

// The cabinet's amplifier between the board's sound and the speaker. Its
// input is AC-coupled: the coupling capacitor lets no steady level through,
// so the offset the waveforms carry (a voice resting on a level, the
// closing pops that sit at -3500 for 100 ms) dies away instead of pushing
// the speaker off centre. Here that is a one-pole high-pass at about 20 Hz,
// far below any tone the board plays. Then the volume knob, 0 to 100.
//
// Only the stream to the audio device goes through it; a recording keeps
// the board's own samples.
class Amplifier {
  public:
    static constexpr double kCutoffHz = 20.0;
    static constexpr int32_t kMaxVolume = 100;

    explicit Amplifier(uint32_t sampleRate = FrameSound::kSampleRate);

    // 0 (silent) to 100 (the board's full level); values outside are held
    // to the ends.
    void setVolume(int32_t percent);
    int32_t volume() const { return volumePercent; }

    // Passes count samples (at most FrameSound::kMaxSamples; the rest are
    // left out) through the coupling and the volume. The result stays valid
    // until the next call. The capacitor's charge carries over from one
    // call to the next, as one stream.
    const int16_t* amplify(const int16_t* samples, int32_t count);

  private:
    // In whole numbers, so that a long silence costs what a tone costs (a
    // decaying float ends in denormals) and the charge settles on exactly
    // nothing: the output before the volume keeps 16 bits below the
    // sample's, the pole 24.
    static constexpr int32_t kOutFraction = 16;
    static constexpr int32_t kPoleFraction = 24;
    int64_t pole;        // how much of the last output the next keeps
    int32_t lastIn = 0;  // the previous input sample
    int64_t lastOut = 0; // the previous output, before the volume
    int32_t volumePercent = kMaxVolume;
    int64_t gain = int64_t{1} << kGainFraction; // volume / 100
    static constexpr int32_t kGainFraction = 16;
    std::array<int16_t, FrameSound::kMaxSamples> out{};
};
