#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/platform/platform.h"

// The audio device of the engine: opened at start-up with the 16 kHz mono
// 16-bit format and held idle. Without a sound device it simply holds none
// and the program runs on.
//
// An application that plays sound switches it to a stream: the idle device
// gives way to one in the stream's format, and every frame the application
// hands it that frame's samples. The stream starts playing once a small
// reserve is queued, so the first block does not run dry at once; the queue
// is capped so that a device which stops taking samples cannot make it grow
// without bound. A device that is missing, vanishes or refuses samples ends
// the stream with one log line, and the program runs on silently.
class AudioPlayer {
  public:
    static constexpr int32_t kChannelCount = 8;

    explicit AudioPlayer(platform::Window window);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void setMasterVolume(int32_t value) { masterVolume = value; }
    int32_t getMasterVolume() const { return masterVolume; }
    void startHook() {}
    void stopHook() {}
    bool hasDevice() const { return soundDevice != nullptr; }
    const platform::WaveFormat& getWaveFormat() const { return waveFormat; }

    // Mono signed 16-bit PCM at the given rate.
    static constexpr platform::WaveFormat makeWaveFormat(uint32_t samplesPerSecond = 16000) {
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

  private:
    // A channel slot would hold one secondary buffer of samples.
    struct Channel {
        std::unique_ptr<int16_t[]> samples;
        int32_t length = 0;
    };

    void endStream(const char* logLine);

    int32_t masterVolume = 256;
    platform::UniqueAudioDevice soundDevice;
    std::array<Channel, kChannelCount> channels;
    platform::WaveFormat waveFormat{};
    int32_t channelCount = 0;
    bool playing = false;
    bool streaming = false;
    uint32_t startThreshold = 0;
    uint32_t queueCap = 0;
    uint32_t leftOut = 0;
};
