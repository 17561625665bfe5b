#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/platform.h"

// The script of the headless back end. There is no window on screen:
// events come from this script, presented pictures are recorded and the
// clock is virtual or real.
//
// Ticks count passes of the main loop, 1-based: the main loop looks for
// events once per pass, before that pass's frame, so an event posted
// "before tick N" is waiting when pass N looks. The designed loop takes one
// event per pass: two events posted for the same tick are taken in two
// passes. A loop that takes every pending event looks again and again in
// one pass: its looks belong to one pass until one finds nothing or a
// picture is presented.
namespace platform::headless {

// The desktop a full screen window covers.
constexpr int32_t kDesktopWidth = 1920;
constexpr int32_t kDesktopHeight = 1080;

// Empties the script, the queue and the recorded picture; virtual clock at
// 0, audio device available, window creation succeeds.
void resetScript();

// Keys; modifiers are the kMod* bits held with the key (Alt makes it a
// system key). A held key's auto-repeat is a further down.
void postKeyDown(uint32_t beforeTick, Key key, uint8_t modifiers = 0);
void postKeyUp(uint32_t beforeTick, Key key, uint8_t modifiers = 0);
// A button of the one game controller: pressed or let go before the tick,
// it gives the key events of the key it stands for then (setPadKeys).
void postPadButton(uint32_t beforeTick, PadButton button, bool down);
// What the controls stand for, as the program last set it.
PadKeys padKeys();
// The system shows the window again after hiding part of it.
void postExpose(uint32_t beforeTick);
void postMouseMove(uint32_t beforeTick, int32_t x, int32_t y);
void postMouseDown(uint32_t beforeTick, int32_t x, int32_t y, uint8_t button = 0);
void postMouseUp(uint32_t beforeTick, int32_t x, int32_t y, uint8_t button = 0);
// The user closes the main window once tick N has run, so the loop ends
// after exactly N ticks (0: before the first tick).
void closeWindowAfter(uint32_t tick);
// The user has resized the main window: its client area is width x height
// from now on, and a Resize event says so at the next pass.
void resizeWindow(int32_t clientWidth, int32_t clientHeight);

// The monitor windows open on: its usable area and the frame a window gets
// (screenRoom). By default the scripted system cannot say (an empty area),
// so windows go exactly where they are asked to.
void setScreenRoom(const ScreenRoom& room);
// Whether the system gives full screen (a desktop with a window manager
// that does it); it does by default.
void setFullscreenAvailable(bool available);

// The main window as the program left it.
struct WindowState {
    bool open;
    bool shown;
    bool fullscreen;
    bool pointerHidden;
    const char* title;
    int32_t x, y; // where it was opened, or placed before it was shown
    Size client;
};
WindowState mainWindow();

// Virtual clock: sleeping advances it at once, without a real wait, and a
// yield (a fine sleep of 0) by one microsecond. It counts microseconds: the
// millisecond timer reads its whole milliseconds, the precise clock all.
void useVirtualClock(uint32_t startMs);
void useRealClock();
void advanceClock(uint32_t milliseconds); // virtual clock only
void advanceClockMicros(uint64_t micros); // virtual clock only
uint32_t clockMs();

struct SleepStats {
    uint32_t calls; // of the whole-millisecond sleep
    uint32_t lastMs;
    uint64_t totalMs;
    uint32_t preciseCalls; // of the fine sleep, yields (0) included
    uint64_t preciseTotalMicros;
};
SleepStats sleepStats();

// The last picture presented, copied (width x height words, top row first,
// blue | green << 8 | red << 16), where it went and the client area it went
// into. pixels is null before the first present.
struct PresentedImage {
    const uint32_t* pixels;
    int32_t width;
    int32_t height;
    Rect destination;
    bool letterbox;
    Size client;
};
PresentedImage lastPresented();
uint32_t presentCount();

uint32_t passCount(); // how many passes of the main loop have looked for events
void setAudioAvailable(bool available);
bool audioDeviceOpen();

// The audio device: every sample queued is kept in order (capturedAudio),
// and a playing device drains its queue on the clock, in blocks, the way a
// sound card's driver does. The rate defaults to the stream's own; a
// different one stands for a sound card whose clock runs off, and 0 blocks
// per second for one that has stopped taking samples. Takes effect for
// streams opened afterwards.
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
