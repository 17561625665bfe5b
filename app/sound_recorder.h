#pragma once

#include <cstdint>

// Takes every engine frame's sound as the application produced it, in order:
// the headless runner's WAV file, or a test that looks at each frame.
class SoundRecorder {
  public:
    virtual ~SoundRecorder() = default;
    virtual void recordFrame(const int16_t* samples, int32_t count) = 0;
};
