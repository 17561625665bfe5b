#pragma once

#include <cstdint>
#include <memory>

#include "engine/color.h"
#include "engine/platform/platform.h"

// Copies the FrameBuffer into the main window once per frame: converts the
// RGB565 pixels into a 32-bit bottom-up image, blits it 1:1 to the top-left
// corner of the client area and ORs the overlay layer over it.
class Display {
  public:
    Display(platform::Window window, platform::DeviceContext windowDC, platform::Font font,
            int32_t width, int32_t height);
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Clears the overlay and allows presentation; nothing when already ready.
    void beginDisplay();
    void endDisplay() {}
    Color* getDisplayPixels() const { return pixels.get(); }
    void present();

    bool isReady() const { return ready != 0; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

  private:
    void clearOverlay();

    [[maybe_unused]] platform::Window window; // kept with the presenter, never read by it
    platform::DeviceContext windowDC;
    platform::Font font;
    std::unique_ptr<Color[]> pixels; // the FrameBuffer, top row first
    uint8_t ready = 0;
    platform::UniqueDC overlayDC;
    platform::UniqueBitmap depthProbe; // only its colour depth is read
    platform::UniqueBitmap overlayBitmap;
    std::unique_ptr<uint32_t[]> dibPixels; // bottom row first
    platform::BitmapInfo bitmapInfo;
    int32_t width;
    int32_t height;
};

std::unique_ptr<Display> createDisplay(platform::Window window, platform::DeviceContext windowDC,
                                       platform::Font font, int32_t width, int32_t height);

// The 32-bit word of one pixel as the window blit takes it:
// blue | green << 8 | red << 16, the components read back from RGB565
// (red() << 16 is the 5 red bits moved up by 8, and so on: three masks and
// shifts, which vectorise).
constexpr uint32_t toBlitWord(Color color) {
    const uint32_t v = color.value;
    return (v & 0xF800u) << 8 | (v & 0x07E0u) << 5 | (v & 0x001Fu) << 3;
}
