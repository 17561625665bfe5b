#include "engine/window.h"

platform::Window createMainWindow(int32_t clientWidth, int32_t clientHeight) {
    platform::WindowSpec spec;
    spec.title = "kuvwin";
    spec.x = 400;
    spec.y = 300;
    spec.clientWidth = clientWidth;
    spec.clientHeight = clientHeight;
    platform::Window window = platform::openWindow(spec);
    if (window != nullptr) platform::showWindow(window);
    return window;
}
