#include "engine/window.h"

#include "engine/input.h"

namespace {
constexpr const char* kClassName = "kuvwin";
constexpr const char* kTitle = "kuvwin";
} // namespace

bool createMainWindow(int32_t showCode, platform::Window& window, int32_t clientWidth,
                      int32_t clientHeight) {
    platform::registerWindowClass(kClassName, windowProc);
    window = platform::createWindow(kClassName, kTitle, 0, 0, clientWidth, clientHeight);
    if (window != nullptr) platform::moveWindow(window, 400, 300, clientWidth, clientHeight, true);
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
        const int32_t shownWidth = client.right - client.left;
        if (shownWidth < clientWidth) outer.right += clientWidth - shownWidth;
        const int32_t shownHeight = client.bottom - client.top;
        if (shownHeight < clientHeight) outer.bottom += clientHeight - shownHeight;
        platform::moveWindow(window, outer.left, outer.top, outer.right - outer.left,
                             outer.bottom - outer.top, true);
    }
    return true;
}
