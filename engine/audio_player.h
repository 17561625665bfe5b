#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/platform/platform.h"

// The audio device of the engine: opened at start-up with the 16 kHz mono
// 16-bit format and held idle; nothing is ever played through it. Without a
// sound device it simply holds none and the program runs on.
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

    static constexpr platform::WaveFormat makeWaveFormat() {
        constexpr uint16_t channels = 1;
        constexpr uint16_t bitsPerSample = 16;
        constexpr uint32_t samplesPerSecond = 16000;
        constexpr uint16_t blockAlign = channels * bitsPerSample / 8;
        return {
            1, channels, samplesPerSecond, blockAlign * samplesPerSecond, blockAlign, bitsPerSample,
            0};
    }

  private:
    // A channel slot would hold one secondary buffer of samples.
    struct Channel {
        std::unique_ptr<int16_t[]> samples;
        int32_t length = 0;
    };

    int32_t masterVolume = 256;
    platform::UniqueAudioDevice soundDevice;
    std::array<Channel, kChannelCount> channels;
    platform::WaveFormat waveFormat{};
    int32_t channelCount = 0;
    bool playing = false;
};
