#include <array>
#include <cstdio>

#include "app/game_engine.h"
#include "engine/entry.h"
#include "engine/log.h"

void GameEngine::startSound() {
    if (!audio->startStream(FrameSound::kSampleRate, SoundPacer::kTargetSamples, kSoundQueueCap))
        soundLost();
}

void GameEngine::playFrameSound(PacmanMachine* board) {
    const bool streaming = audio->isStreaming();
    if (!streaming && soundRecorder == nullptr) return;
    // A device is fed at the rate it really drains; a recording has the
    // board's own 800 samples per frame, for the same result on every run.
    const int32_t wanted =
        streaming ? soundPacer.nextCount(audio->queuedSamples()) : FrameSound::kNominalSamples;
    const int16_t* samples = frameSound.render(board, wanted);
    const int32_t count = frameSound.lastCount();
    // The speaker hears the board through the cabinet's amplifier; a
    // recording keeps the board's own samples.
    if (streaming) {
        audio->queueFrame(amplifier.amplify(samples, count), count);
        if (!audio->isStreaming()) soundLost();
    }
    if (soundRecorder != nullptr) soundRecorder->recordFrame(samples, count);
}

// The sound asked for cannot be had, or the device failed while playing:
// the log has its line already, and the player is told too, once.
void GameEngine::soundLost() {
    const std::string& problem = audio->streamProblem();
    std::fprintf(stderr, "%s: cannot play sound, %s; the game runs on silently\n", programName(),
                 problem.c_str());
    announce("No sound: " + problem);
}

void GameEngine::loadSoundProm() {
    std::array<uint8_t, kSoundPromSize> table{};
    uint32_t length = 0;
    switch (readQuietly(kSoundPromMember, table.data(), kSoundPromSize, length)) {
    case MemberRead::Absent: return;
    case MemberRead::Read:
        currentMachine->wsg.setWaveforms(table.data());
        writeLog("Sound PROM '%s' loaded: the board's own waveforms\n", kSoundPromMember);
        return;
    case MemberRead::WrongSize:
        writeLog("Sound PROM '%s' has %u bytes, not %d: built-in waveforms kept\n",
                 kSoundPromMember, length, kSoundPromSize);
        return;
    case MemberRead::Unreadable:
        writeLog("Sound PROM '%s' cannot be read: built-in waveforms kept\n", kSoundPromMember);
        return;
    }
}
