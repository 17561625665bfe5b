#include "engine/platform/win32/presenter.h"

#include "engine/platform/surround.h"

namespace platform::win32 {
namespace {

// One fill with a solid brush that lives for that fill, as a GDI brush must
// be deleted.
void fillBlack(HDC context, const RECT& area) {
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    if (black == nullptr) return;
    FillRect(context, &area, black);
    DeleteObject(black);
}

} // namespace

void Presenter::attach(HWND shown) {
    release();
    window = shown;
    windowDC = GetDC(window);
    font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Presenter::releaseBitmaps() {
    if (overlayDC != nullptr) {
        SelectObject(overlayDC, overlayDCBitmap);
        DeleteDC(overlayDC);
    }
    if (overlayBitmap != nullptr) DeleteObject(overlayBitmap);
    if (depthProbe != nullptr) DeleteObject(depthProbe);
    overlayDC = nullptr;
    overlayBitmap = nullptr;
    overlayDCBitmap = nullptr;
    depthProbe = nullptr;
    width = 0;
    height = 0;
}

void Presenter::release() {
    releaseBitmaps();
    if (windowDC != nullptr) ReleaseDC(window, windowDC);
    windowDC = nullptr;
    window = nullptr;
    font = nullptr;
}

// The overlay is cleared black with the font selected, as at the start of
// presentation and after every frame.
void Presenter::clearOverlay() {
    if (font != nullptr) SelectObject(overlayDC, font);
    fillBlack(overlayDC, RECT{0, 0, width, height});
}

// The designed presenter's objects, in its order: the memory context and
// its compatible bitmap, the text colour, the header of a 32-bit picture
// stored bottom row first, and the device-dependent bitmap made from it.
bool Presenter::fit(const Image& image) {
    if (windowDC == nullptr) return false;
    if (overlayDC != nullptr && width == image.width && height == image.height) return true;
    releaseBitmaps();
    overlayDC = CreateCompatibleDC(windowDC);
    overlayBitmap = CreateCompatibleBitmap(windowDC, image.width, image.height);
    if (overlayDC == nullptr || overlayBitmap == nullptr) {
        releaseBitmaps();
        return false;
    }
    overlayDCBitmap = SelectObject(overlayDC, overlayBitmap);
    width = image.width;
    height = image.height;
    bitmapInfo = BITMAPINFO{};
    SetTextColor(overlayDC, RGB(255, 255, 255));
    BITMAPINFOHEADER& header = bitmapInfo.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height; // positive: the bottom row comes first
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(((width + 3) & ~3) * height);
    depthProbe =
        CreateDIBitmap(windowDC, &header, CBM_INIT, image.pixels, &bitmapInfo, DIB_RGB_COLORS);
    clearOverlay();
    return true;
}

void Presenter::present(const Image& image, const Rect& destination, bool letterbox, Size client) {
    if (!fit(image)) return;
    // The picture is declared 32 bits per pixel whatever the window's
    // depth, and GDI adapts it, so the depth read here changes nothing.
    BITMAP depth{};
    GetObjectA(depthProbe, sizeof depth, &depth);
    if (letterbox && (surroundStale || destination != lastDestination || client != lastClient)) {
        Rect bands[4];
        const int32_t count = surroundBands(destination, client, bands);
        for (int32_t i = 0; i < count; ++i)
            fillBlack(windowDC, RECT{bands[i].left, bands[i].top, bands[i].right, bands[i].bottom});
        surroundStale = false;
    }
    lastDestination = destination;
    lastClient = client;
    // The engine hands the picture top row first, pitch words to a row: the
    // header says so with a negative height. Nearest neighbour when the
    // destination is larger: every pixel becomes a block of whole screen
    // pixels, with no blending.
    BITMAPINFO info = bitmapInfo;
    info.bmiHeader.biWidth = image.pitch;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(image.pitch * image.height * 4);
    SetStretchBltMode(windowDC, COLORONCOLOR);
    StretchDIBits(windowDC, destination.left, destination.top, destination.right - destination.left,
                  destination.bottom - destination.top, 0, 0, image.width, image.height,
                  image.pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    // The overlay keeps its own size at the picture's corner: what it would
    // carry is text, which stays sharp unscaled. Nothing draws into it, so
    // the OR leaves the window as it is.
    BitBlt(windowDC, destination.left, destination.top, width, height, overlayDC, 0, 0, SRCPAINT);
    clearOverlay();
}

} // namespace platform::win32
