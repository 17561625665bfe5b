#include "app/sound_pacer.h"

#include <algorithm>
#include <cmath>

namespace {

// Smoothing of the queue level (a first-order filter over about 8 frames)
// and the two gains. The integral settles within a few seconds; together
// they are critically damped for a plant that adds the count and removes
// the consumption each frame.
constexpr double kSmoothing = 1.0 / 8;
constexpr double kProportional = 1.0 / 32;
constexpr double kIntegral = 1.0 / 2048;

} // namespace

int32_t SoundPacer::nextCount(uint32_t queued) {
    smoothed += (static_cast<double>(queued) - smoothed) * kSmoothing;
    const double error = static_cast<double>(kTargetSamples) - smoothed;
    // The learned consumption is held within what the count can reach, so
    // a long stall does not wind it up beyond recovery.
    learned = std::clamp(learned + error * kIntegral, static_cast<double>(kMinSamples - nominal),
                         static_cast<double>(kMaxSamples - nominal));
    const double count = nominal + learned + error * kProportional;
    return std::clamp(static_cast<int32_t>(std::lround(count)), kMinSamples, kMaxSamples);
}
