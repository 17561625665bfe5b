#pragma once

#include <algorithm>
#include <cstdint>

// How many samples each engine frame hands the audio device. The paced loop
// runs at about 62 frames per second (whole-millisecond sleeps) and the
// device drains its queue on its own clock, so a fixed 800 samples per frame
// would fill the queue without end. The pacer watches the queue each frame
// and steers the frame's sample count so that the queue hovers at a small
// target: a proportional term on the (smoothed) distance to the target and
// an integral term that holds the device's real drain per frame. That drain
// is first measured over the opening frames of play, so the queue does not
// overshoot while the integral would still be learning it.
//
// The queue is read once per frame, but devices take it in blocks of 10 to
// 40 ms, so the raw level jumps by a block at a time. It is smoothed before
// it steers, and the gains are small: the count moves by a sample or two
// from one frame to the next, a pitch change of a few hundredths of a tone,
// and never by a jump that would click.
class SoundPacer {
  public:
    // 33 ms of queue at 48 kHz before each frame's samples are added: two
    // frames of play in hand against a late frame, and a latency (queue plus
    // the device's block) of about 45 ms. A loop slowed below 30 frames per
    // second keeps two of its longer frames in hand instead.
    static constexpr uint32_t kTargetSamples = 1600;
    // The queue's bound at the paced loop's rate: target, one frame and one
    // large device block.
    static constexpr uint32_t kBoundSamples = 4800;
    // Frames of play over which the drain is first measured.
    static constexpr int32_t kCalibrationFrames = 16;

    // nominalSamples: what a frame drains at the loop's intended rate, 800
    // at 60 frames per second; a loop slowed to 15 frames per second drains
    // 3200, one sped up to 240 drains 200. A frame's count stays within half
    // and three times that.
    explicit SoundPacer(int32_t nominalSamples)
        : nominal(nominalSamples), minimum(nominalSamples / 2), maximum(3 * nominalSamples) {}

    int32_t minSamples() const { return minimum; }
    int32_t maxSamples() const { return maximum; }
    // Where the queue stays at this loop's rate: its target (two frames at
    // least), one frame and one large device block; kBoundSamples at 60
    // frames per second.
    uint32_t boundSamples() const {
        return std::max(kBoundSamples, static_cast<uint32_t>(4 * nominal) + kTargetSamples);
    }

    // The count for the frame about to be queued, given the samples still
    // waiting in the device's queue.
    int32_t nextCount(uint32_t queued);

  private:
    void measureDrain(uint32_t queued);

    int32_t nominal;
    int32_t minimum;
    int32_t maximum;
    double smoothed = kTargetSamples;
    double learned = 0; // the device's drain per frame minus the nominal
    int64_t afterLastPush = -1;
    int32_t measuredFrames = 0;
    int64_t measuredDrain = 0;
};
