#pragma once

#include <cstdint>
#include <string>

#include "app/output_file.h"
#include "app/sound_recorder.h"

// A mono 16-bit PCM WAV file written strictly front to back, so that it can
// go to a pipe or standard output as well as to a file: the 44-byte RIFF
// header first, announcing the number of samples the run will give, then
// the samples, little-endian whatever the host's order. A WAV's sizes are
// 32-bit, so a file holds just under 2^31 samples; a longer run is refused
// before it starts.
class WavWriter : public SoundRecorder {
  public:
    static constexpr uint32_t kHeaderSize = 44;
    static constexpr uint64_t kMaxSamples = (0xFFFFFFFFull - kHeaderSize + 8) / 2;

    // Opens the output (a file, or "-" for standard output) and writes the
    // header for `samples` samples at sampleRate; false with the reason.
    bool open(const std::string& path, uint32_t sampleRate, uint64_t samples, std::string& why);
    // Samples beyond the announced count are dropped, and finish says so.
    void recordFrame(const int16_t* samples, int32_t count) override;
    // Closes the output; false when a write failed or the run gave another
    // number of samples than the header announced.
    bool finish();

  private:
    OutputFile out;
    uint32_t announced = 0; // bytes of samples the header promises
    uint32_t dataBytes = 0;
    bool failed = false;
};
