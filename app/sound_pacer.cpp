#include "app/sound_pacer.h"

#include <algorithm>
#include <cmath>

namespace {

// Smoothing of the queue level (a first-order filter over about 8 frames)
// and the two gains, critically damped for a queue that gains the count and
// loses the drain each frame: it settles within a second or two.
constexpr double kSmoothing = 1.0 / 8;
constexpr double kProportional = 1.0 / 32;
constexpr double kIntegral = 1.0 / 2048;

} // namespace

// The drain of the frames since the device began to play (the first frame
// in which the queue lost samples), averaged once over a short window and
// taken as the integral's starting point.
void SoundPacer::measureDrain(uint32_t queued) {
    if (afterLastPush < 0 || measuredFrames >= kCalibrationFrames) return;
    const int64_t drained = std::max<int64_t>(0, afterLastPush - static_cast<int64_t>(queued));
    if (measuredFrames == 0 && drained == 0) return;
    measuredDrain += drained;
    if (++measuredFrames < kCalibrationFrames) return;
    learned = static_cast<double>(measuredDrain) / kCalibrationFrames - nominal;
    smoothed = static_cast<double>(queued);
}

int32_t SoundPacer::nextCount(uint32_t queued) {
    measureDrain(queued);
    const double drain = nominal + learned;
    const double target = std::max(static_cast<double>(kTargetSamples), 2 * drain);
    smoothed += (static_cast<double>(queued) - smoothed) * kSmoothing;
    const double error = target - smoothed;
    // The integral is held within what the count can reach, so a long stall
    // does not wind it up beyond recovery.
    learned = std::clamp(learned + error * kIntegral, static_cast<double>(minimum - nominal),
                         static_cast<double>(maximum - nominal));
    const double count = nominal + learned + error * kProportional;
    const int32_t samples = std::clamp(static_cast<int32_t>(std::lround(count)), minimum, maximum);
    afterLastPush = static_cast<int64_t>(queued) + samples;
    return samples;
}
