#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/platform/headless/headless.h"
#include "engine/platform/platform.h"
#include "engine/window.h"

// The main window, its context and the construction record, as the process
// entry builds them, on the scripted back end with a virtual clock.
class HeadlessWindow {
  public:
    explicit HeadlessWindow(uint32_t startMs = 1000) {
        platform::headless::resetScript();
        platform::headless::useVirtualClock(startMs);
        createMainWindow(1, window);
        windowOwner.reset(window);
        windowDC = platform::getWindowDC(window);
        dcOwner.reset(windowDC);
        font = platform::getStockGuiFont();
    }

    platform::Window window = nullptr;
    platform::DeviceContext windowDC = nullptr;
    platform::Font font = nullptr;
    int32_t width = kWindowWidth;
    int32_t height = kWindowHeight;
    EngineParams params{window, windowDC, font, width, height};

  private:
    platform::UniqueWindow windowOwner;
    platform::UniqueDC dcOwner;
};
