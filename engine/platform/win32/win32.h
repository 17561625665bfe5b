#pragma once

#include <windows.h>

#include "engine/platform/platform.h"

// What the Win32 back end's translation units share. Window and font
// handles cross the seam as the system's own handles.
namespace platform::win32 {

inline Window windowOf(HWND window) {
    return reinterpret_cast<Window>(window);
}
inline HWND hwndOf(Window window) {
    return reinterpret_cast<HWND>(window);
}

// The system's objects behind the seam's drawing handles.
HDC contextHandle(DeviceContext context);
HBITMAP bitmapHandle(Bitmap bitmap);

// Whether the multimedia timer runs at 1 ms periods for this process: asked
// for at the first use of the clock, released at exit.
bool timerPeriodHeld();

} // namespace platform::win32
