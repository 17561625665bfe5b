#pragma once

#include <cstdint>
#include <memory>

#include "engine/color.h"
#include "engine/messages.h"
#include "engine/platform/platform.h"
#include "engine/viewport.h"

// Shows the FrameBuffer in the main window once per frame: converts the
// RGB565 pixels into the 32-bit picture the window takes and presents it 1:1
// at the top-left corner of the client area.
//
// Scaled, the picture instead fills the client area at the largest whole
// scale that fits, centred on black, every pixel an N x N block. A program
// asks for that with setScaled; a full screen window is always shown so.
//
// The picture is the whole FrameBuffer, or the part of it from its top-left
// corner that setVisible names (a board whose picture is smaller than the
// FrameBuffer, shown alone). Messages are drawn over it on the way to the
// window, into the 32-bit picture only.
class Display {
  public:
    Display(platform::Window window, int32_t width, int32_t height);
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Allows presentation; nothing when already ready.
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
    // Shows only the top-left width x height of the FrameBuffer, from the
    // next frame on; 0 x 0, or a size beyond the FrameBuffer, shows all of it.
    void setVisible(platform::Size visible);
    // The part of the FrameBuffer that is the picture.
    platform::Size getVisible() const { return visible; }
    // The texts over the picture.
    Messages& getMessages() { return messages; }
    const Messages& getMessages() const { return messages; }
    // Where the last frame was drawn; scale 1 at (0, 0) unscaled.
    const Viewport& getViewport() const { return viewport; }
    // The FrameBuffer pixel under a client point of the window.
    FramePoint toFramePoint(int32_t clientX, int32_t clientY) const;
    // The 32-bit picture of the last present, top row first, the
    // FrameBuffer's width to a row, with the messages drawn over it.
    const uint32_t* getPresentedPixels() const { return image.get(); }

    bool isReady() const { return ready != 0; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

  private:
    void fitViewport();

    platform::Window window;
    std::unique_ptr<Color[]> pixels; // the FrameBuffer, top row first
    uint8_t ready = 0;
    std::unique_ptr<uint32_t[]> image; // what the window is handed, top row first
    int32_t width;
    int32_t height;
    platform::Size visible;
    bool scaled = false;
    bool fullscreen = false;
    Viewport viewport;
    Messages messages;
};

std::unique_ptr<Display> createDisplay(platform::Window window, int32_t width, int32_t height);

// The 32-bit word of one pixel as the window takes it:
// blue | green << 8 | red << 16, the components read back from RGB565
// (red() << 16 is the 5 red bits moved up by 8, and so on: three masks and
// shifts, which vectorise).
constexpr uint32_t toBlitWord(Color color) {
    const uint32_t v = color.value;
    return (v & 0xF800u) << 8 | (v & 0x07E0u) << 5 | (v & 0x001Fu) << 3;
}
