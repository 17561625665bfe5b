#include "app/amplifier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

Amplifier::Amplifier(uint32_t sampleRate)
    // The RC high-pass y[n] = x[n] - x[n-1] + p y[n-1], with p = e^(-2 pi fc / fs).
    : pole(std::llround(
          std::exp(-2.0 * std::numbers::pi * kCutoffHz / static_cast<double>(sampleRate)) *
          (int64_t{1} << kPoleFraction))) {}

void Amplifier::setVolume(int32_t percent) {
    volumePercent = std::clamp(percent, 0, kMaxVolume);
    gain = (int64_t{volumePercent} << kGainFraction) / kMaxVolume;
    if (volumePercent == kMaxVolume) gain = int64_t{1} << kGainFraction;
}

const int16_t* Amplifier::amplify(const int16_t* samples, int32_t count) {
    const int32_t n = std::clamp(count, 0, static_cast<int32_t>(out.size()));
    constexpr int32_t kShift = kOutFraction + kGainFraction;
    constexpr int64_t kHalf = int64_t{1} << (kShift - 1);
    // The state in locals: the recursion then runs in registers, not
    // through the object's memory.
    int64_t y = lastOut;
    int32_t previous = lastIn;
    const int64_t p = pole;
    const int64_t g = gain;
    int16_t* to = out.data();
    // y times the volume, to the nearest step. A swing from one end to the
    // other overshoots the range for an instant, as a real coupling would;
    // the speaker's driver clips it.
    const auto speaker = [g](int64_t level) {
        const int64_t rounded = (level * g + kHalf) >> kShift;
        return static_cast<int16_t>(std::clamp<int64_t>(rounded, -32768, 32767));
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t in = samples[i];
        y = (int64_t{in - previous} << kOutFraction) + ((p * y) >> kPoleFraction);
        previous = in;
        to[i] = speaker(y);
    }
    lastOut = y;
    lastIn = previous;
    return out.data();
}
