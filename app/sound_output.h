#pragma once

#include <cstdint>

#include "app/amplifier.h"
#include "app/frame_sound.h"
#include "app/sound_pacer.h"
#include "app/sound_recorder.h"
#include "engine/audio_player.h"
#include "machine/pacman_machine.h"

// The board's sound on its way out: every engine frame's samples, rendered
// and handed to the audio stream (as many as the device really plays, so
// the queue stays small) through the cabinet's amplifier, and to a
// recorder as the board made them.
class SoundOutput {
  public:
    explicit SoundOutput(AudioPlayer& device) : device(device) {}

    // Switches the device from idle to the board's 48 kHz stream, for a
    // loop that runs speedPercent of 60 frames per second (25-400): each
    // board frame's sound then lasts as long as the frame is shown, slowed
    // and lowered or sped up and raised like a tape. False when no device
    // opens (AudioPlayer::streamProblem says why).
    bool start(int32_t speedPercent = 100);
    // The volume of what the stream gets, 0 to 100.
    void setVolume(int32_t percent) { amplifier.setVolume(percent); }
    // Every frame's sound also goes to the recorder (null: none). Without a
    // stream to feed, each frame then has exactly 800 samples.
    void record(SoundRecorder* to) { recorder = to; }
    // Renders this frame's sound of the board (none: silence) and hands it
    // to the stream and the recorder. False when the stream ended in this
    // very frame: the device refused the samples or has gone.
    bool playFrame(PacmanMachine* board);
    // A frame that is not heard (a fast-forward): the board's generator
    // runs on as in a recording, the recorder gets the frame's 800 samples
    // as silence, and the stream only as much silence as keeps its queue
    // at the target, however fast the loop runs. False as playFrame.
    bool playMuted(PacmanMachine* board);
    // The number of samples the last frame had.
    int32_t lastCount() const { return frameSound.lastCount(); }
    // The queue's hard cap: far above where the pacer keeps it, reached only
    // when the device stops taking samples.
    uint32_t queueCap() const { return 2 * pacer.boundSamples(); }

  private:
    AudioPlayer& device;
    FrameSound frameSound;
    Amplifier amplifier;
    SoundPacer pacer{FrameSound::kNominalSamples};
    SoundRecorder* recorder = nullptr;
};
