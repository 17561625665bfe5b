#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

// The main window: titled "kuvwin", its outer corner placed at (400, 300),
// resizable, shown with its client area fitted to 240 x 320, or to the
// size asked for. None when no window could be made.
constexpr int32_t kWindowWidth = 240;
constexpr int32_t kWindowHeight = 320;
constexpr int32_t kWindowX = 400;
constexpr int32_t kWindowY = 300;
platform::Window createMainWindow(int32_t clientWidth = kWindowWidth,
                                  int32_t clientHeight = kWindowHeight);

// A scaled main window on the room its monitor has: where it goes, and at
// what scale. It keeps the designed place when all of it, frame included,
// lies in the usable area there, and is centred on the usable area
// otherwise; one larger than the usable area gets the largest scale, down
// to 1, at which it fits. A room the system cannot name changes nothing.
struct WindowPlace {
    int32_t x = kWindowX;
    int32_t y = kWindowY;
    int32_t scale = 1;
    constexpr bool operator==(const WindowPlace&) const = default;
};
WindowPlace placeScaledWindow(platform::Size picture, int32_t scale,
                              const platform::ScreenRoom& room);

// The main window `scale` times the picture (scale 1 and more), placed as
// placeScaledWindow says. A window that had to be made smaller says so in
// one line on stderr; scale is then the scale it got.
platform::Window createScaledWindow(platform::Size picture, int32_t& scale);
