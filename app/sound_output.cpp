#include "app/sound_output.h"

#include <array>

namespace {

constexpr int32_t kNormalSpeed = 100;
const std::array<int16_t, FrameSound::kMaxSamples> kSilence{};

} // namespace

void SoundOutput::start(int32_t speedPercent) {
    pacer = SoundPacer(FrameSound::kNominalSamples * kNormalSpeed / speedPercent);
    device.startStream(FrameSound::kSampleRate, SoundPacer::kTargetSamples, queueCap());
}

void SoundOutput::playFrame(PacmanMachine* board) {
    const bool streaming = device.isStreaming();
    if (!streaming && recorder == nullptr) return;
    // A device is fed at the rate it really drains; a recording has the
    // board's own 800 samples per frame, for the same result on every run.
    const int32_t wanted =
        streaming ? pacer.nextCount(device.queuedSamples()) : FrameSound::kNominalSamples;
    const int16_t* samples = frameSound.render(board, wanted);
    const int32_t count = frameSound.lastCount();
    if (streaming) device.queueFrame(samples, count);
    if (recorder != nullptr) recorder->recordFrame(samples, count);
}

void SoundOutput::playMuted(PacmanMachine* board) {
    const bool streaming = device.isStreaming();
    if (!streaming && recorder == nullptr) return;
    frameSound.render(board, FrameSound::kNominalSamples);
    if (recorder != nullptr) recorder->recordFrame(kSilence.data(), FrameSound::kNominalSamples);
    if (!streaming) return;
    const uint32_t queued = device.queuedSamples();
    if (queued >= SoundPacer::kTargetSamples) return;
    device.queueFrame(kSilence.data(), static_cast<int32_t>(SoundPacer::kTargetSamples - queued));
}
