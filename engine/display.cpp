#include "engine/display.h"

#include <algorithm>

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
    if (!tracking) {
        convertRows(0, height);
        fresh = true;
    } else {
        // The rows of the last message box hold the message, which is in
        // the 32-bit picture only: they come from the FrameBuffer again.
        framebufferChanged(messageTop, messageBottom);
        if (staleFirst < staleEnd) {
            convertRows(staleFirst, staleEnd);
            fresh = true;
        }
    }
    staleFirst = staleEnd = 0;
    messageTop = messageBottom = 0;
    // Over the converted picture, and its rows converted again at the next
    // present: no message stays behind when it is gone.
    if (!messages.empty()) {
        const platform::Rect box = messages.box(visible.width, visible.height);
        messages.draw(image.get(), visible.width, visible.height, width);
        messageTop = box.top;
        messageBottom = box.bottom;
        fresh = true;
    }
    ready = 0;
    const platform::Image picture{image.get(), visible.width, visible.height, width, !fresh};
    fresh = false;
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

void Display::convertRows(int32_t first, int32_t end) {
    // Locals, so the compiler knows the stores cannot change the geometry.
    const size_t begin = static_cast<size_t>(first) * width;
    const size_t count = static_cast<size_t>(end - first) * width;
    const Color* frame = pixels.get() + begin;
    uint32_t* to = image.get() + begin;
    for (size_t i = 0; i < count; ++i)
        to[i] = toBlitWord(frame[i]);
}

void Display::trackChanges() {
    tracking = true;
    framebufferChanged(0, height);
}

void Display::framebufferChanged(int32_t firstRow, int32_t endRow) {
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, height);
    if (firstRow >= endRow) return;
    if (staleFirst >= staleEnd) {
        staleFirst = firstRow;
        staleEnd = endRow;
    } else {
        staleFirst = std::min(staleFirst, firstRow);
        staleEnd = std::max(staleEnd, endRow);
    }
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
