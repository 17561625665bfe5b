#pragma once

#include <cstdint>

#include "app/frame_sound.h"
#include "app/sound_pacer.h"
#include "app/sound_recorder.h"
#include "engine/audio_player.h"
#include "machine/pacman_machine.h"

// The board's sound on its way out: every engine frame's samples, rendered
// and handed to the audio stream (as many as the device really plays, so
// the queue stays small) and to a recorder.
class SoundOutput {
  public:
    // The queue's hard cap: far above where the pacer keeps it, reached only
    // when the device stops taking samples.
    static constexpr uint32_t kQueueCap = 2 * SoundPacer::kBoundSamples;

    explicit SoundOutput(AudioPlayer& device) : device(device) {}

    // Switches the device from idle to the board's 48 kHz stream.
    void start();
    // Every frame's sound also goes to the recorder (null: none). Without a
    // stream to feed, each frame then has exactly 800 samples.
    void record(SoundRecorder* to) { recorder = to; }
    // Renders this frame's sound of the board (none: silence) and hands it
    // to the stream and the recorder.
    void playFrame(PacmanMachine* board);
    // The number of samples the last frame had.
    int32_t lastCount() const { return frameSound.lastCount(); }

  private:
    AudioPlayer& device;
    FrameSound frameSound;
    SoundPacer pacer{FrameSound::kNominalSamples};
    SoundRecorder* recorder = nullptr;
};
