#include "engine/engine.h"
#include "engine/input.h"

// The main window's events as the designed window procedure took its
// messages: keys and the left mouse button update Input, one event between
// two ticks, and the application hears every key by its own code, with the
// modifiers held.

void Engine::handleEvent(const platform::Event& event) {
    using platform::EventKind;
    switch (event.kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp: return handleKey(event);
    // Mouse positions go to Input in FrameBuffer pixels, whatever the scale.
    // Only the left button is followed.
    case EventKind::MouseMove: {
        const FramePoint point = display->toFramePoint(event.x, event.y);
        return input->mouseMove(point.x, point.y);
    }
    case EventKind::MouseDown: {
        const FramePoint point = display->toFramePoint(event.x, event.y);
        if (event.button == 0) input->mouseButtonDown(0, point.x, point.y);
        return;
    }
    case EventKind::MouseUp:
        if (event.button == 0) input->mouseButtonUp(0);
        return;
    // Every frame is presented whole, fitted to the client area of that
    // moment, so an exposed or resized window needs nothing here. Quit and
    // Close end the main loop before they would get here.
    default: return;
    }
}

void Engine::handleKey(const platform::Event& event) {
    const bool down = event.kind == platform::EventKind::KeyDown;
    // Keys pressed with Alt, and F10, are the system's menu keys: they never
    // reach Input, and a key that goes up while Alt is held stays down there.
    // The application hears them with their modifiers, so that it can bind a
    // chord with Alt and let go of its own actions whatever is held.
    const bool system =
        (event.modifiers & platform::kModAlt) != 0 || event.key == platform::Key::F10;
    if (fullscreenKeys.toggles(event.key, down, system) && engineFullscreenKeys) toggleFullscreen();
    // Input sees the key first, under its logical index; the application
    // then gets the key's own code for the keys Input does not tell apart.
    if (!system) {
        if (down) {
            input->keyDown(keyIndex(event.key));
        } else {
            input->keyUp(keyIndex(event.key));
        }
    }
    keyEvent(event.key, event.modifiers, down);
}
