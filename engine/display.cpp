#include "engine/display.h"

Display::Display(platform::Window window, int32_t width, int32_t height)
    : window(window), width(width),
      height(height), visible{width, height}, viewport{1, 0, 0, width, height} {
    ready = 0;
    const size_t count = static_cast<size_t>(width) * height;
    // Zeroed once, at start-up: the C++ library of the browser build has
    // no make_unique_for_overwrite.
    image = std::make_unique<uint32_t[]>(count);
    pixels = std::make_unique<Color[]>(count);
}

Display::~Display() {
    pixels.reset();
    image.reset();
}

void Display::beginDisplay() {
    ready = 1;
}

void Display::present() {
    if (ready == 0) return;
    // Locals, so the compiler knows the stores cannot change the geometry.
    const size_t count = static_cast<size_t>(width) * height;
    const Color* frame = pixels.get();
    uint32_t* to = image.get();
    for (size_t i = 0; i < count; ++i)
        to[i] = toBlitWord(frame[i]);
    // Over the converted picture, which is made afresh every frame: no
    // message stays behind when it is gone.
    if (!messages.empty()) messages.draw(to, visible.width, visible.height, width);
    ready = 0;
    const platform::Image picture{image.get(), visible.width, visible.height, width};
    if (isScaled()) {
        fitViewport();
        const Viewport& v = viewport;
        platform::present(window, picture, {v.left, v.top, v.left + v.width, v.top + v.height},
                          true);
    } else {
        platform::present(window, picture, {0, 0, visible.width, visible.height}, false);
    }
    messages.advance();
    ready = 1;
}

// The client area is read every frame (a cheap query) rather than followed
// through resize events, so a size the platform reports late still takes
// effect at the next frame.
void Display::fitViewport() {
    const platform::Size client = platform::clientSize(window);
    viewport = ::fitViewport(client.width, client.height, visible.width, visible.height);
}

void Display::setVisible(platform::Size part) {
    const bool inside =
        part.width > 0 && part.height > 0 && part.width <= width && part.height <= height;
    visible = inside ? part : platform::Size{width, height};
    if (!isScaled()) viewport = {1, 0, 0, visible.width, visible.height};
}

void Display::setScaled(bool on) {
    scaled = on;
}

bool Display::setFullscreen(bool on) {
    if (on == fullscreen) return true;
    if (!platform::setFullscreen(window, on)) return false;
    fullscreen = on;
    if (!isScaled()) viewport = {1, 0, 0, visible.width, visible.height};
    return true;
}

FramePoint Display::toFramePoint(int32_t clientX, int32_t clientY) const {
    if (!isScaled()) return {clientX, clientY};
    return ::toFramePoint(viewport, clientX, clientY);
}

std::unique_ptr<Display> createDisplay(platform::Window window, int32_t width, int32_t height) {
    return std::make_unique<Display>(window, width, height);
}
