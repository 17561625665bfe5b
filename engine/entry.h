#pragma once

#include "engine/engine.h"

// Builds the application object from the construction record; nullptr when
// it cannot be made.
using EngineFactory = Engine* (*)(const EngineParams& params);

// The process entry: creates the main window, builds the EngineParams,
// constructs the application, init, start, then the main loop (at most one
// message, then one tick, per pass) until the quit message, stop, destroy.
// Returns the quit message's exit code (0 when the window was closed), 0 when
// no window could be made and 1 when init failed.
int runEngine(EngineFactory create);

// The process-wide application pointer through which the window procedure
// reaches Input; set while runEngine holds an application.
extern Engine* gApplication;
