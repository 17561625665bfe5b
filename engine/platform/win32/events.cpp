#include "engine/platform/win32/win32.h"

// The thread's message queue as the designed main loop takes it: at most
// one message per call, peeked with removal, translated and dispatched, so
// the window procedure (window.cpp) runs and turns it into the engine's
// event. The quit message ends the loop. With the queue empty, a game
// controller's change arrives as the key it stands for, one per call, like
// a key.

namespace platform {

EventQueue& win32::pendingEvents() {
    static EventQueue events;
    return events;
}

bool pollEvent(Event& event) {
    EventQueue& pending = win32::pendingEvents();
    // A dispatch can make more than one event (a message the procedure
    // sends on while it handles another); the rest wait here.
    if (pending.take(event)) return true;
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            event = Event{};
            event.kind = EventKind::Quit;
            event.code = static_cast<int32_t>(message.wParam);
            return true;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        return pending.take(event);
    }
    // Only for the window in front, when it is one of ours.
    Key key = Key::Unknown;
    bool down = false;
    if (win32::windowOf(GetForegroundWindow()) == nullptr || !win32::nextGamepadKey(key, down))
        return false;
    event = Event{};
    event.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
    event.key = key;
    event.controller = true;
    return true;
}

} // namespace platform
