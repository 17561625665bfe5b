#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

// The main window: titled "kuvwin", placed at (400, 300), resizable, shown
// with its client area fitted to 240 x 320, or to the size asked for (a
// scaled window). None when no window could be made.
constexpr int32_t kWindowWidth = 240;
constexpr int32_t kWindowHeight = 320;
platform::Window createMainWindow(int32_t clientWidth = kWindowWidth,
                                  int32_t clientHeight = kWindowHeight);
