#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/sound_recorder.h"

// A mono 16-bit PCM WAV file written as the samples come: a 44-byte RIFF
// header whose two sizes are filled in by finish, then the samples,
// little-endian whatever the host's order. A WAV's sizes are 32-bit, so a
// file stops taking samples just short of 4 GiB and finish reports it.
class WavWriter : public SoundRecorder {
  public:
    static constexpr uint32_t kHeaderSize = 44;

    WavWriter() = default;
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file and writes a header for no samples.
    bool open(const std::string& path, uint32_t sampleRate);
    void recordFrame(const int16_t* samples, int32_t count) override;
    // Fills in the sizes and closes; false when any write failed.
    bool finish();

  private:
    std::FILE* file = nullptr;
    uint32_t rate = 0;
    uint32_t dataBytes = 0;
    bool failed = false;
};
