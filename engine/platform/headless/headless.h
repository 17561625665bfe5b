#pragma once

#include <cstdint>
#include <vector>

// The script of the headless back end. There is no window on screen:
// messages come from this script, presented frames are captured and the
// clock is virtual or real.
//
// Ticks count passes of the main loop, 1-based: the main loop looks at the
// queue once per pass, before that pass's tick, so a message posted "before
// tick N" is in the queue when pass N looks. The loop takes one message per
// pass: two messages posted for the same tick are taken in two passes.
namespace platform::headless {

// The desktop a full screen window covers; it has no frame there.
constexpr int32_t kDesktopWidth = 1920;
constexpr int32_t kDesktopHeight = 1080;

// Empties the script, the queue and the captured frame; virtual clock at 0,
// audio device available, window creation succeeds.
void resetScript();

void postKeyDown(uint32_t beforeTick, uint32_t virtualKey);
void postKeyUp(uint32_t beforeTick, uint32_t virtualKey);
// Keys pressed with Alt held (and F10), which the window procedure gets as
// system-key messages.
void postSysKeyDown(uint32_t beforeTick, uint32_t virtualKey);
void postSysKeyUp(uint32_t beforeTick, uint32_t virtualKey);
// The system asks for the window to be drawn again (it was uncovered).
void postPaint(uint32_t beforeTick);
void postMouseMove(uint32_t beforeTick, int32_t x, int32_t y);
void postLeftButtonDown(uint32_t beforeTick, int32_t x, int32_t y);
void postLeftButtonUp(uint32_t beforeTick, int32_t x, int32_t y);
// Destroys the main window once tick N has run, so the loop ends after
// exactly N ticks (0: before the first tick).
void closeWindowAfter(uint32_t tick);

// Virtual clock: sleeping advances it at once, without a real wait.
void useVirtualClock(uint32_t startMs);
void useRealClock();
void advanceClock(uint32_t milliseconds); // virtual clock only
uint32_t clockMs();

struct SleepStats {
    uint32_t calls;
    uint32_t lastMs;
    uint64_t totalMs;
};
SleepStats sleepStats();

// The last image handed to a window blit: 32-bit words (blue | green << 8 |
// red << 16), rows in the order the blit received them (bottom row first for
// a positive height). pixels is null before the first present.
struct PresentedImage {
    const uint32_t* pixels;
    int32_t width;
    int32_t height;
};
PresentedImage lastPresented();
uint32_t presentCount();
// The main window's contents after all blits, top row first (width x height
// of the client area); null when no window exists.
const uint32_t* windowPixels();

uint32_t passCount(); // how often the main loop has looked at the queue
void setAudioAvailable(bool available);
bool audioDeviceOpen();

// The audio device: every sample queued is kept in order (capturedAudio),
// and a playing device drains its queue on the clock, in blocks, the way a
// sound card's driver does. The rate defaults to the device's own; a
// different one stands for a sound card whose clock runs off, and 0 blocks
// per second for one that has stopped taking samples. Takes effect for
// devices opened afterwards.
void setAudioConsumption(uint32_t samplesPerSecond, uint32_t block = 512);
// Every queueAudio fails while set: a device that refuses or has vanished.
void setAudioRefuses(bool refuses);
struct AudioStats {
    uint32_t pushes;        // successful queueAudio calls
    uint32_t underruns;     // blocks that found the queue short
    uint64_t silentSamples; // samples of silence those blocks played
};
AudioStats audioStats();
const std::vector<int16_t>& capturedAudio();
void setWindowCreationFails(bool fails);

} // namespace platform::headless
