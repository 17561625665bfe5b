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
    : window(window), windowDC(windowDC), font(font), width(width), height(height) {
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
    platform::blitImage(windowDC, {0, 0, width, height}, {0, 0, width, height}, dibPixels.get(),
                        bitmapInfo);
    platform::blitOr(windowDC, 0, 0, width, height, overlayDC.get(), 0, 0);
    clearOverlay();
    ready = 1;
}

std::unique_ptr<Display> createDisplay(platform::Window window, platform::DeviceContext windowDC,
                                       platform::Font font, int32_t width, int32_t height) {
    return std::make_unique<Display>(window, windowDC, font, width, height);
}
