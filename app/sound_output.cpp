#include "app/sound_output.h"

void SoundOutput::start() {
    device.startStream(FrameSound::kSampleRate, SoundPacer::kTargetSamples, kQueueCap);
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
