#include "engine/display.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t paddedWidth(int32_t width) {
    return (width + 3) & ~3;
}

} // namespace

Display::Display(platform::Window window, platform::DeviceContext windowDC, platform::Font font,
                 int32_t width, int32_t height)
    : window(window), windowDC(windowDC), font(font), width(width),
      height(height), viewport{1, 0, 0, width, height} {
    ready = 0;
    const size_t dibWords = static_cast<size_t>(paddedWidth(width)) * height;
    dibPixels = std::make_unique_for_overwrite<uint32_t[]>(dibWords);
    overlayDC.reset(platform::createCompatibleDC(windowDC));
    overlayBitmap.reset(platform::createCompatibleBitmap(windowDC, width, height));
    platform::selectBitmap(overlayDC.get(), overlayBitmap.get());
    std::memset(&bitmapInfo, 0, sizeof bitmapInfo);
    platform::setTextColor(overlayDC.get(), 255, 255, 255);
    bitmapInfo.headerSize = 40;
    bitmapInfo.width = width;
    bitmapInfo.height = height; // positive: the bottom row comes first
    bitmapInfo.planes = 1;
    bitmapInfo.bitCount = 32;
    bitmapInfo.compression = 0;
    bitmapInfo.sizeImage = static_cast<uint32_t>(dibWords);
    depthProbe.reset(platform::createDIBitmap(windowDC, bitmapInfo, dibPixels.get()));
    pixels = std::make_unique<Color[]>(static_cast<size_t>(width) * height);
}

Display::~Display() {
    pixels.reset();
    dibPixels.reset();
    depthProbe.reset();
    overlayBitmap.reset();
    overlayDC.reset();
}

void Display::clearOverlay() {
    if (font != nullptr) platform::selectFont(overlayDC.get(), font);
    const platform::Brush black = platform::createSolidBrush(0, 0, 0);
    platform::fillRect(overlayDC.get(), {0, 0, width, height}, black);
}

void Display::beginDisplay() {
    if (ready == 1) return;
    clearOverlay();
    ready = 1;
}

void Display::present() {
    if (ready == 0) return;
    // The image is declared 32 bits per pixel whatever the window's depth;
    // the blit adapts it, so the conversion is the same at every depth.
    (void)platform::getBitmapDepth(depthProbe.get());
    // Locals, so the compiler knows the stores cannot change the geometry.
    const int32_t w = width;
    const int32_t h = height;
    const Color* frame = pixels.get();
    uint32_t* dib = dibPixels.get();
    for (int32_t i = 0; i < h; ++i) {
        const Color* from = frame + static_cast<size_t>(h - 1 - i) * w;
        uint32_t* to = dib + static_cast<size_t>(i) * w;
        for (int32_t x = 0; x < w; ++x)
            to[x] = toBlitWord(from[x]);
    }
    ready = 0;
    if (isScaled()) {
        presentScaled();
    } else {
        platform::blitImage(windowDC, {0, 0, width, height}, {0, 0, width, height}, dibPixels.get(),
                            bitmapInfo);
        platform::blitOr(windowDC, 0, 0, width, height, overlayDC.get(), 0, 0);
    }
    clearOverlay();
    ready = 1;
}

// The client area is read every frame (a cheap query) rather than followed
// through resize messages, so a size the platform reports late still takes
// effect at the next frame. The overlay keeps its own size at the picture's
// corner: what it would carry is text, which stays sharp unscaled.
void Display::presentScaled() {
    platform::Rect client;
    if (platform::getClientRect(window, client)) {
        const int32_t w = client.right - client.left;
        const int32_t h = client.bottom - client.top;
        if (w != clientWidth || h != clientHeight) {
            clientWidth = w;
            clientHeight = h;
            viewport = fitViewport(w, h, width, height);
            bordersStale = true;
        }
    }
    if (bordersStale) {
        platform::Rect bands[4];
        const int32_t count = borderRects(viewport, clientWidth, clientHeight, bands);
        const platform::Brush black = platform::createSolidBrush(0, 0, 0);
        for (int32_t i = 0; i < count; ++i)
            platform::fillRect(windowDC, bands[i], black);
        bordersStale = false;
    }
    const Viewport& v = viewport;
    platform::blitImage(windowDC, {v.left, v.top, v.left + v.width, v.top + v.height},
                        {0, 0, width, height}, dibPixels.get(), bitmapInfo);
    platform::blitOr(windowDC, v.left, v.top, width, height, overlayDC.get(), 0, 0);
}

void Display::setScaled(bool on) {
    scaled = on;
    clientWidth = -1; // fit again at the next frame
}

bool Display::setFullscreen(bool on) {
    if (on == fullscreen) return true;
    if (!platform::setFullscreen(window, on)) return false;
    fullscreen = on;
    clientWidth = -1;
    if (!isScaled()) viewport = {1, 0, 0, width, height};
    return true;
}

FramePoint Display::toFramePoint(int32_t clientX, int32_t clientY) const {
    if (!isScaled()) return {clientX, clientY};
    return ::toFramePoint(viewport, clientX, clientY);
}

std::unique_ptr<Display> createDisplay(platform::Window window, platform::DeviceContext windowDC,
                                       platform::Font font, int32_t width, int32_t height) {
    return std::make_unique<Display>(window, windowDC, font, width, height);
}
