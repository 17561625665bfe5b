#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/platform/headless/headless.h"
#include "engine/platform/platform.h"
#include "engine/window.h"

// The main window and the construction record, as the process entry builds
// them, on the scripted back end with a virtual clock.
class HeadlessWindow {
  public:
    explicit HeadlessWindow(uint32_t startMs = 1000) {
        platform::headless::resetScript();
        platform::headless::useVirtualClock(startMs);
        window = createMainWindow();
        windowOwner.reset(window);
    }

    platform::Window window = nullptr;
    int32_t width = kWindowWidth;
    int32_t height = kWindowHeight;
    EngineParams params{window, width, height};

  private:
    platform::UniqueWindow windowOwner;
};
