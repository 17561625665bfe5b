#pragma once

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/event_batch.h"
#include "engine/platform/platform.h"

// Builds the application object from the construction record; nullptr when
// it cannot be made. A function object, so a program can hand its parsed
// command line to the application it builds.
using EngineFactory = std::function<Engine*(const EngineParams& params)>;

// How the main window shows the FrameBuffer. The default is the designed
// window: a 240 x 320 client area with the picture 1:1 at its top-left.
// A scale of 1 to 8 makes the client area 240N x 320N with every pixel an
// N x N block, on the screen as a whole (a window too large for it gets the
// largest scale that fits); full screen fills the desktop at the largest
// whole scale that fits. With either, a resized window is redrawn at the
// largest whole scale that fits, centred on black. A visible size shows
// only that part of the FrameBuffer, from its top-left corner, as the
// picture: the window is made its size (times the scale), and scaled it is
// centred the same way.
struct DisplayOptions {
    static constexpr int32_t kMaxScale = 8;
    int32_t scale = 0; // 0: the designed window, never scaled; kMaxScale at most, 0 below 0
    bool fullscreen = false;
    platform::Size visible{}; // 0 x 0: the whole FrameBuffer
};

// The process entry, a pass at a time: a host that drives the passes
// itself (the browser's animation frames) calls begin, then pass once per
// turn until it returns false, then finish. runEngine does exactly that in
// one go.
class MainLoop {
  public:
    MainLoop() = default;
    ~MainLoop() { finish(); }
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // Creates the main window, builds the EngineParams, constructs the
    // application, init, start. False when there is nothing to run: no
    // window could be made (a line on stderr says why), no application, or
    // init failed.
    bool begin(const EngineFactory& create, const DisplayOptions& display = {});
    // One pass: at most one event, then one tick; or, where the
    // application takes its events after the wait (AllAfterWait), the wait,
    // every pending event, then the frame. False, without a frame, once the
    // loop has ended: a quit or close event was taken, or the application
    // asked to quit in the pass before.
    bool pass();
    // stop, destroy the application, close the window. Returns the exit
    // code: the quit event's code (0 when the window was closed), 1 when
    // init failed or no window could be made.
    int finish();

  private:
    bool end(int code);
    // Hands an event to the application; false when it ended the loop.
    bool dispatch(const platform::Event& event);
    // Every pending event up to the first that must wait for the next
    // frame, which is kept for it; false when one ended the loop.
    bool takePendingEvents();

    platform::UniqueWindow window;
    EventBatch batch;
    platform::Event waiting; // taken, but for the next frame
    bool haveWaiting = false;
    std::unique_ptr<Engine> application;
    bool running = false;
    int exitCode = 0;
};

// Runs the whole process entry: main window, application, init, start, the
// main loop (at most one event, then one tick, per pass) until the quit or
// close event, stop, destroy.
int runEngine(const EngineFactory& create, const DisplayOptions& display = {});

// The running program's own name, for the lines it puts on stderr.
const char* programName();

// The process-wide application pointer; set while the process entry holds
// an application.
extern Engine* gApplication;
