#pragma once

#include <windows.h>

#include "engine/platform/event_queue.h"
#include "engine/platform/platform.h"
#include "engine/platform/win32/presenter.h"

// What the Win32 back end's translation units share: the window behind a
// platform::Window, the events its window procedure has turned out, the
// controllers and the timer.

struct platform::WindowObject {
    HWND hwnd = nullptr;
    WindowSpec spec;
    win32::Presenter presenter;
    bool fullscreen = false;
    // What a full screen window gives back when it leaves full screen.
    LONG windowedStyle = 0;
    WINDOWPLACEMENT windowedPlacement{};
};

namespace platform::win32 {

inline HWND hwndOf(Window window) {
    return window != nullptr ? window->hwnd : nullptr;
}

// The window of ours behind a system window, or null.
WindowObject* windowOf(HWND window);

// The events the window procedure made of the messages dispatched to it,
// waiting for pollEvent.
EventQueue& pendingEvents();

// A key event that a game controller's change stands for: one per call,
// the first of the keys whose state changed. False when nothing changed or
// there is no controller.
bool nextGamepadKey(Key& key, bool& down);

// Whether the multimedia timer runs at 1 ms periods for this process: asked
// for at the first use of the clock, released at exit.
bool timerPeriodHeld();
// Whether the system has the high-resolution waitable timers that the fine
// sleep waits on (else it sleeps whole milliseconds).
bool highResolutionTimer();

} // namespace platform::win32
