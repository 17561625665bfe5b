#include "app/sound_output.h"

#include <array>

namespace {

constexpr int32_t kNormalSpeed = 100;
const std::array<int16_t, FrameSound::kMaxSamples> kSilence{};

} // namespace

bool SoundOutput::start(int32_t speedPercent) {
    pacer = SoundPacer(FrameSound::kNominalSamples * kNormalSpeed / speedPercent);
    return device.startStream(FrameSound::kSampleRate, SoundPacer::kTargetSamples, queueCap());
}

bool SoundOutput::playFrame(PacmanMachine* board) {
    const bool streaming = device.isStreaming();
    if (!streaming && recorder == nullptr) return true;
    // A device is fed at the rate it really drains; a recording has the
    // board's own 800 samples per frame, for the same result on every run.
    const int32_t wanted =
        streaming ? pacer.nextCount(device.queuedSamples()) : FrameSound::kNominalSamples;
    const int16_t* samples = frameSound.render(board, wanted);
    const int32_t count = frameSound.lastCount();
    // The speaker hears the board through the cabinet's amplifier; a
    // recording keeps the board's own samples.
    if (streaming) device.queueFrame(amplifier.amplify(samples, count), count);
    if (recorder != nullptr) recorder->recordFrame(samples, count);
    return !streaming || device.isStreaming();
}

bool SoundOutput::playMuted(PacmanMachine* board) {
    const bool streaming = device.isStreaming();
    if (!streaming && recorder == nullptr) return true;
    frameSound.render(board, FrameSound::kNominalSamples);
    if (recorder != nullptr) recorder->recordFrame(kSilence.data(), FrameSound::kNominalSamples);
    if (!streaming) return true;
    const uint32_t queued = device.queuedSamples();
    if (queued < SoundPacer::kTargetSamples)
        device.queueFrame(kSilence.data(),
                          static_cast<int32_t>(SoundPacer::kTargetSamples - queued));
    return device.isStreaming();
}
