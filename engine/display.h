#pragma once

#include <cstdint>
#include <memory>

#include "engine/color.h"
#include "engine/platform/platform.h"
#include "engine/viewport.h"

// Copies the FrameBuffer into the main window once per frame: converts the
// RGB565 pixels into a 32-bit bottom-up image, blits it 1:1 to the top-left
// corner of the client area and ORs the overlay layer over it.
//
// Scaled, the picture instead fills the client area at the largest whole
// scale that fits, centred, every pixel an N x N block; the rest of the
// client area is painted black whenever its size changes or the window was
// exposed, not every frame. A program asks for that with setScaled; a full
// screen window is always shown so.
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

    // Scaled presentation for the whole run (a window made N times the
    // designed size, or one started full screen).
    void setScaled(bool on);
    // Asks the window to cover the desktop or to give it back; false when
    // the platform refused. Full screen is shown scaled even in a window
    // that was not; back in its frame such a window is the designed one again.
    bool setFullscreen(bool on);
    bool isFullscreen() const { return fullscreen; }
    bool isScaled() const { return scaled || fullscreen; }
    // The system has shown the window again: its border needs painting.
    void windowExposed() { bordersStale = true; }
    // Where the last scaled frame was drawn; scale 1 at (0, 0) unscaled.
    const Viewport& getViewport() const { return viewport; }
    // The FrameBuffer pixel under a client point of the window.
    FramePoint toFramePoint(int32_t clientX, int32_t clientY) const;

    bool isReady() const { return ready != 0; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

  private:
    void clearOverlay();
    void presentScaled();

    platform::Window window; // read for its client area when scaled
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
    bool scaled = false;
    bool fullscreen = false;
    bool bordersStale = true;
    int32_t clientWidth = -1; // the client area the viewport was fitted to
    int32_t clientHeight = -1;
    Viewport viewport;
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
