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

// A key message that a game controller's change stands for: one per call,
// the first of the keys whose state changed. False when nothing changed or
// there is no controller.
bool nextGamepadKey(uint32_t& virtualKey, bool& down);

// Whether the multimedia timer runs at 1 ms periods for this process: asked
// for at the first use of the clock, released at exit.
bool timerPeriodHeld();

} // namespace platform::win32
