#pragma once

#include <functional>

#include "engine/engine.h"

// Builds the application object from the construction record; nullptr when
// it cannot be made. A function object, so a program can hand its parsed
// command line to the application it builds.
using EngineFactory = std::function<Engine*(const EngineParams& params)>;

// How the main window shows the FrameBuffer. The default is the designed
// window: a 240 x 320 client area with the picture 1:1 at its top-left.
// A scale of 1 to 8 makes the client area 240N x 320N with every pixel an
// N x N block; full screen fills the desktop at the largest whole scale that
// fits. With either, a resized window is redrawn at the largest whole scale
// that fits, centred on black.
struct DisplayOptions {
    static constexpr int32_t kMaxScale = 8;
    int32_t scale = 0; // 0: the designed window, never scaled; kMaxScale at most, 0 below 0
    bool fullscreen = false;
};

// The process entry: creates the main window, builds the EngineParams,
// constructs the application, init, start, then the main loop (at most one
// message, then one tick, per pass) until the quit message, stop, destroy.
// Returns the quit message's exit code (0 when the window was closed), 1 when
// init failed, and 1 with a line on stderr saying why when no window could
// be made (no display).
int runEngine(const EngineFactory& create, const DisplayOptions& display = {});

// The running program's own name, for the lines it puts on stderr.
const char* programName();

// The process-wide application pointer through which the window procedure
// reaches Input; set while runEngine holds an application.
extern Engine* gApplication;
