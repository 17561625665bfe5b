#include <windows.h>

#include <cstddef>

#include "engine/platform/win32/win32.h"

// Device contexts, bitmaps and blits on GDI. A context remembers the bitmap
// it held before one of ours was selected into it, and a bitmap the context
// it is selected into: GDI refuses to delete a bitmap that is still selected,
// and a context must get its own bitmap back before it is deleted, so either
// may be released first.

static_assert(sizeof(platform::BitmapInfo) == sizeof(BITMAPINFO), "BITMAPINFO layout");
static_assert(offsetof(platform::BitmapInfo, bitCount) == offsetof(BITMAPINFOHEADER, biBitCount));
static_assert(offsetof(platform::BitmapInfo, sizeImage) == offsetof(BITMAPINFOHEADER, biSizeImage));
static_assert(offsetof(platform::BitmapInfo, colors) == offsetof(BITMAPINFO, bmiColors));

struct platform::DeviceContextObject {
    HDC handle = nullptr;
    HWND window = nullptr; // null for a memory context
    HGDIOBJ originalBitmap = nullptr;
    BitmapObject* selected = nullptr;
};

struct platform::BitmapObject {
    HBITMAP handle = nullptr;
    DeviceContextObject* selectedInto = nullptr;
};

namespace platform {
namespace {

// Gives a memory context its own bitmap back.
void deselect(DeviceContextObject* context) {
    if (context->selected == nullptr) return;
    SelectObject(context->handle, context->originalBitmap);
    context->selected->selectedInto = nullptr;
    context->selected = nullptr;
}

COLORREF colorOf(Brush brush) {
    return RGB((brush.rgb >> 16) & 0xFF, (brush.rgb >> 8) & 0xFF, brush.rgb & 0xFF);
}

const BITMAPINFO* infoOf(const BitmapInfo& info) {
    return reinterpret_cast<const BITMAPINFO*>(&info);
}

} // namespace

HDC win32::contextHandle(DeviceContext context) {
    return context != nullptr ? context->handle : nullptr;
}

HBITMAP win32::bitmapHandle(Bitmap bitmap) {
    return bitmap != nullptr ? bitmap->handle : nullptr;
}

DeviceContext getWindowDC(Window window) {
    if (window == nullptr) return nullptr;
    HDC handle = GetDC(win32::hwndOf(window));
    if (handle == nullptr) return nullptr;
    return new DeviceContextObject{handle, win32::hwndOf(window), nullptr, nullptr};
}

DeviceContext createCompatibleDC(DeviceContext reference) {
    HDC handle = CreateCompatibleDC(reference != nullptr ? reference->handle : nullptr);
    if (handle == nullptr) return nullptr;
    return new DeviceContextObject{handle, nullptr, nullptr, nullptr};
}

void releaseDC(DeviceContext context) {
    if (context == nullptr) return;
    if (context->window != nullptr) {
        ReleaseDC(context->window, context->handle);
    } else {
        deselect(context);
        DeleteDC(context->handle);
    }
    delete context;
}

Font getStockGuiFont() {
    return reinterpret_cast<Font>(GetStockObject(DEFAULT_GUI_FONT));
}

void selectFont(DeviceContext context, Font font) {
    if (context != nullptr && font != nullptr)
        SelectObject(context->handle, reinterpret_cast<HGDIOBJ>(font));
}

void setTextColor(DeviceContext context, uint8_t red, uint8_t green, uint8_t blue) {
    if (context != nullptr) SetTextColor(context->handle, RGB(red, green, blue));
}

Bitmap createCompatibleBitmap(DeviceContext reference, int32_t width, int32_t height) {
    if (reference == nullptr || width <= 0 || height <= 0) return nullptr;
    HBITMAP handle = CreateCompatibleBitmap(reference->handle, width, height);
    return handle != nullptr ? new BitmapObject{handle, nullptr} : nullptr;
}

Bitmap createDIBitmap(DeviceContext reference, const BitmapInfo& info, const void* bits) {
    if (reference == nullptr) return nullptr;
    HBITMAP handle =
        CreateDIBitmap(reference->handle, &infoOf(info)->bmiHeader, bits != nullptr ? CBM_INIT : 0,
                       bits, infoOf(info), DIB_RGB_COLORS);
    return handle != nullptr ? new BitmapObject{handle, nullptr} : nullptr;
}

void deleteBitmap(Bitmap bitmap) {
    if (bitmap == nullptr) return;
    if (bitmap->selectedInto != nullptr) deselect(bitmap->selectedInto);
    DeleteObject(bitmap->handle);
    delete bitmap;
}

void selectBitmap(DeviceContext context, Bitmap bitmap) {
    if (context == nullptr || context->window != nullptr || bitmap == nullptr) return;
    if (context->selected == bitmap) return;
    if (bitmap->selectedInto != nullptr) deselect(bitmap->selectedInto);
    const HGDIOBJ previous = SelectObject(context->handle, bitmap->handle);
    if (previous == nullptr || previous == HGDI_ERROR) return;
    if (context->selected != nullptr)
        context->selected->selectedInto = nullptr;
    else
        context->originalBitmap = previous;
    context->selected = bitmap;
    bitmap->selectedInto = context;
}

int32_t getBitmapDepth(Bitmap bitmap) {
    BITMAP description{};
    if (bitmap == nullptr || GetObjectA(bitmap->handle, sizeof description, &description) == 0)
        return 0;
    return description.bmBitsPixel;
}

Brush createSolidBrush(uint8_t red, uint8_t green, uint8_t blue) {
    return {static_cast<uint32_t>(blue) | static_cast<uint32_t>(green) << 8 |
            static_cast<uint32_t>(red) << 16};
}

void fillRect(DeviceContext context, const Rect& rect, Brush brush) {
    if (context == nullptr) return;
    // The brush lives for this one fill, as a GDI brush must be deleted.
    HBRUSH solid = CreateSolidBrush(colorOf(brush));
    if (solid == nullptr) return;
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    FillRect(context->handle, &area, solid);
    DeleteObject(solid);
}

void blitImage(DeviceContext destination, const Rect& destinationRect, const Rect& sourceRect,
               const void* bits, const BitmapInfo& info) {
    if (destination == nullptr || bits == nullptr) return;
    // Nearest neighbour when the destination is larger: every image pixel
    // becomes a block of whole screen pixels, with no blending.
    SetStretchBltMode(destination->handle, COLORONCOLOR);
    // StretchDIBits counts the source's y from the image's bottom row when
    // the rows are stored bottom row first; the seam counts from the top.
    const int32_t imageHeight = info.height < 0 ? -info.height : info.height;
    const int32_t sourceHeight = sourceRect.bottom - sourceRect.top;
    const int32_t sourceY = info.height > 0 ? imageHeight - sourceRect.bottom : sourceRect.top;
    StretchDIBits(destination->handle, destinationRect.left, destinationRect.top,
                  destinationRect.right - destinationRect.left,
                  destinationRect.bottom - destinationRect.top, sourceRect.left, sourceY,
                  sourceRect.right - sourceRect.left, sourceHeight, bits, infoOf(info),
                  DIB_RGB_COLORS, SRCCOPY);
}

void blitOr(DeviceContext destination, int32_t x, int32_t y, int32_t width, int32_t height,
            DeviceContext source, int32_t sourceX, int32_t sourceY) {
    if (destination == nullptr || source == nullptr) return;
    BitBlt(destination->handle, x, y, width, height, source->handle, sourceX, sourceY, SRCPAINT);
}

} // namespace platform
