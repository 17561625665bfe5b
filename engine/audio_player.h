#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/platform.h"

// The format record of a PCM stream, as the audio device of the designed
// program describes its sound: tag 1 (PCM), channels, rate, and the sizes
// computed from them.
struct WaveFormat {
    uint16_t formatTag; // 1: PCM
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

// The audio device of the engine: opened at start-up with the 16 kHz mono
// 16-bit format and held idle. Without a sound device it simply holds none
// and the program runs on.
//
// An application that plays sound switches it to a stream: the idle device
// gives way to one at the stream's rate, and every frame the application
// hands it that frame's samples. The stream starts playing once a small
// reserve is queued, so the first block does not run dry at once; the queue
// is capped so that a device which stops taking samples cannot make it grow
// without bound. A device that is missing, vanishes or refuses samples ends
// the stream with one log line, and the program runs on silently.
class AudioPlayer {
  public:
    explicit AudioPlayer(platform::Window window);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void setMasterVolume(int32_t value) { masterVolume = value; }
    int32_t getMasterVolume() const { return masterVolume; }
    void startHook() {}
    void stopHook() {}
    bool hasDevice() const { return soundDevice != nullptr; }
    const WaveFormat& getWaveFormat() const { return waveFormat; }

    // Mono signed 16-bit PCM at the given rate.
    static constexpr WaveFormat makeWaveFormat(uint32_t samplesPerSecond = 16000) {
        constexpr uint16_t channels = 1;
        constexpr uint16_t bitsPerSample = 16;
        constexpr uint16_t blockAlign = channels * bitsPerSample / 8;
        return {
            1, channels, samplesPerSecond, blockAlign * samplesPerSecond, blockAlign, bitsPerSample,
            0};
    }

    // Replaces the idle device by a mono 16-bit stream at sampleRate that
    // starts playing once startAfter samples are queued and never holds more
    // than maxQueued. False (after its log line) when no device opens.
    bool startStream(uint32_t sampleRate, uint32_t startAfter, uint32_t maxQueued);
    bool isStreaming() const { return streaming; }
    // Queues one frame's samples; a frame that would lift the queue over its
    // cap is left out whole (the device is not taking samples).
    void queueFrame(const int16_t* samples, int32_t count);
    // Samples queued and not yet played; 0 without a stream.
    uint32_t queuedSamples() const;
    uint32_t framesLeftOut() const { return leftOut; }
    // Why the last stream ended or never began ("no audio device: ..." or
    // "the audio device refused samples"); empty while one plays, or
    // before the first.
    const std::string& streamProblem() const { return problem; }

  private:
    void endStream(const char* logLine, std::string why);

    platform::Window window; // the one the sound belongs to
    int32_t masterVolume = 256;
    platform::UniqueAudioStream soundDevice;
    WaveFormat waveFormat{};
    bool playing = false;
    bool streaming = false;
    uint32_t startThreshold = 0;
    uint32_t queueCap = 0;
    uint32_t leftOut = 0;
    std::string problem;
};
