#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/platform/platform.h"

namespace platform::win32 {

// The GDI side of a window, as the designed presenter does it: the window's
// device context, obtained once and held, and the stock GUI font; a memory
// device context holding a compatible bitmap the size of the picture (the
// overlay, white text on black, ORed over every frame); a device-dependent
// bitmap whose colour depth is read every frame; the picture copied into
// the window with StretchDIBits. The memory objects are made for the first
// picture, when its size is known, and again if the size changes.
//
// Scaled, the picture is stretched by nearest neighbour and the black
// surround is painted only when it may have been spoilt: the window was
// painted over (WM_PAINT), resized, or the picture moved. The window keeps
// its pixels in between.
class Presenter {
  public:
    Presenter() = default;
    ~Presenter() { release(); }
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The window's device context and the font, once the window is shown.
    void attach(HWND window);
    void release();
    void present(const Image& image, const Rect& destination, bool letterbox, Size client);
    void surroundSpoilt() { surroundStale = true; }
    HDC windowContext() const { return windowDC; }

  private:
    bool fit(const Image& image);
    void releaseBitmaps();
    void clearOverlay();

    HWND window = nullptr;
    HDC windowDC = nullptr;
    HFONT font = nullptr; // a stock object: never deleted
    HDC overlayDC = nullptr;
    HBITMAP overlayBitmap = nullptr;
    HGDIOBJ overlayDCBitmap = nullptr; // the memory context's own, given back before it goes
    HBITMAP depthProbe = nullptr;      // only its colour depth is ever read
    BITMAPINFO bitmapInfo{};
    int32_t width = 0;
    int32_t height = 0;
    bool surroundStale = true;
    Rect lastDestination;
    Size lastClient;
};

} // namespace platform::win32
