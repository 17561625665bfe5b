#include "engine/window.h"

#include "engine/input.h"

namespace {
constexpr const char* kClassName = "kuvwin";
constexpr const char* kTitle = "kuvwin";
} // namespace

bool createMainWindow(int32_t showCode, platform::Window& window) {
    platform::registerWindowClass(kClassName, windowProc);
    window = platform::createWindow(kClassName, kTitle, 0, 0, kWindowWidth, kWindowHeight);
    if (window != nullptr)
        platform::moveWindow(window, 400, 300, kWindowWidth, kWindowHeight, true);
    if (window == nullptr) return false;
    platform::showWindow(window, showCode);
    platform::updateWindow(window);
    platform::showCursor(true);
    platform::setArrowCursor();

    // Grow the outer rectangle by what the frame takes from the client area.
    // Both rectangles have exclusive right and bottom edges, so widths are
    // plain differences; a frame-less window is left as it is.
    platform::Rect client;
    platform::Rect outer;
    if (platform::getClientRect(window, client) && platform::getWindowRect(window, outer)) {
        const int32_t clientWidth = client.right - client.left;
        if (clientWidth < kWindowWidth) outer.right += kWindowWidth - clientWidth;
        const int32_t clientHeight = client.bottom - client.top;
        if (clientHeight < kWindowHeight) outer.bottom += kWindowHeight - clientHeight;
        platform::moveWindow(window, outer.left, outer.top, outer.right - outer.left,
                             outer.bottom - outer.top, true);
    }
    return true;
}
