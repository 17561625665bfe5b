#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

// The main window: class and title "kuvwin", resizable, its client area
// fitted to 240 x 320, or to the size asked for (a scaled window). False when
// no window could be made.
constexpr int32_t kWindowWidth = 240;
constexpr int32_t kWindowHeight = 320;
bool createMainWindow(int32_t showCode, platform::Window& window,
                      int32_t clientWidth = kWindowWidth, int32_t clientHeight = kWindowHeight);
