#include <algorithm>
#include <iterator>

#include "engine/platform/gamepad_keys.h"
#include "engine/platform/sdl/gamepad_map.h"
#include "engine/platform/sdl/key_map.h"
#include "engine/platform/sdl/sdl_window.h"

// SDL's events as the engine's. SDL queues every event as it happens,
// motion included, while the engine takes one event per pass: they go
// through the shared queue, whose rule collapses motion into one pending
// move. Game controllers are read here too and arrive as the keyboard's
// keys they stand for.

namespace platform {
namespace {

// Open controllers by slot, the keys they hold, and the keys their
// controls stand for.
SDL_GameController* pads[GamepadKeys::kMaxPads] = {};
GamepadKeys padKeys;
PadKeys padKeyMap = kDefaultPadKeys;

int32_t padSlot(SDL_JoystickID id) {
    for (int32_t slot = 0; slot < GamepadKeys::kMaxPads; ++slot)
        if (pads[slot] != nullptr &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads[slot])) == id)
            return slot;
    return -1;
}

// The pads' key changes go into the queue as key events, in order, as the
// keyboard's would.
void postKeys(const GamepadKeys::Changes& changes) {
    if (sdl::firstWindow() == nullptr) return;
    for (const GamepadKeys::Change& change : changes) {
        Event event;
        event.kind = change.down ? EventKind::KeyDown : EventKind::KeyUp;
        event.key = change.key;
        event.controller = true;
        sdl::eventQueue().post(event);
    }
}

void padAdded(int32_t deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || padSlot(id) >= 0) return; // announced twice: at start and when opened
    auto slot = std::find(std::begin(pads), std::end(pads), nullptr);
    if (slot != std::end(pads)) *slot = SDL_GameControllerOpen(deviceIndex);
}

void padRemoved(SDL_JoystickID id) {
    const int32_t slot = padSlot(id);
    if (slot < 0) return;
    GamepadKeys::Changes changes;
    padKeys.unplugged(slot, changes);
    postKeys(changes);
    SDL_GameControllerClose(pads[slot]);
    pads[slot] = nullptr;
}

Event eventOf(EventKind kind) {
    Event event;
    event.kind = kind;
    return event;
}

// The mouse buttons the engine numbers: 0 left, 1 right, 2 middle.
bool buttonOf(uint8_t sdlButton, uint8_t& button) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: button = 0; return true;
    case SDL_BUTTON_RIGHT: button = 1; return true;
    case SDL_BUTTON_MIDDLE: button = 2; return true;
    default: return false;
    }
}

// One SDL event as an engine event; false for events the engine ignores
// and for those that queued their events instead.
bool translate(const SDL_Event& sdlEvent, Event& event) {
    switch (sdlEvent.type) {
    case SDL_QUIT:
        if (sdl::firstWindow() == nullptr) return false;
        event = eventOf(EventKind::Close);
        return true;
    case SDL_WINDOWEVENT: {
        if (sdl::findWindow(sdlEvent.window.windowID) == nullptr) return false;
        switch (sdlEvent.window.event) {
        case SDL_WINDOWEVENT_CLOSE: event = eventOf(EventKind::Close); return true;
        case SDL_WINDOWEVENT_EXPOSED: event = eventOf(EventKind::Expose); return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            event = eventOf(EventKind::Resize);
            event.width = sdlEvent.window.data1;
            event.height = sdlEvent.window.data2;
            return true;
        default: return false;
        }
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (sdl::findWindow(sdlEvent.key.windowID) == nullptr) return false;
        // Auto-repeats arrive as further downs.
        event = eventOf(sdlEvent.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp);
        event.key = sdl::keyOf(sdlEvent.key.keysym.sym);
        event.modifiers = sdl::modifiersOf(sdlEvent.key.keysym.mod);
        return true;
    case SDL_MOUSEMOTION:
        if (sdl::findWindow(sdlEvent.motion.windowID) == nullptr) return false;
        event = eventOf(EventKind::MouseMove);
        event.x = sdlEvent.motion.x;
        event.y = sdlEvent.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint8_t button = 0;
        if (sdl::findWindow(sdlEvent.button.windowID) == nullptr ||
            !buttonOf(sdlEvent.button.button, button))
            return false;
        event = eventOf(sdlEvent.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown
                                                             : EventKind::MouseUp);
        event.button = button;
        event.x = sdlEvent.button.x;
        event.y = sdlEvent.button.y;
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED: padAdded(sdlEvent.cdevice.which); return false;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(sdlEvent.cdevice.which); return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const auto button =
            sdl::padButtonOf(static_cast<SDL_GameControllerButton>(sdlEvent.cbutton.button));
        if (!button) return false;
        GamepadKeys::Changes changes;
        padKeys.button(padSlot(sdlEvent.cbutton.which), *button,
                       sdlEvent.type == SDL_CONTROLLERBUTTONDOWN, changes);
        postKeys(changes);
        return false;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const auto axis = sdl::padAxisOf(static_cast<SDL_GameControllerAxis>(sdlEvent.caxis.axis));
        if (!axis) return false;
        GamepadKeys::Changes changes;
        padKeys.axis(padSlot(sdlEvent.caxis.which), *axis, sdlEvent.caxis.value, changes);
        postKeys(changes);
        return false;
    }
    default: return false;
    }
}

} // namespace

EventQueue& sdl::eventQueue() {
    static EventQueue queue;
    return queue;
}

void sdl::closePads() {
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    padKeys.setKeys(padKeyMap);
}

void setPadKeys(const PadKeys& keys) {
    padKeyMap = keys;
    padKeys.setKeys(keys);
}

bool pollEvent(Event& event) {
    EventQueue& queue = sdl::eventQueue();
    if (queue.takeQueued(event)) return true;
    if (sdl::firstWindow() == nullptr) return queue.take(event);
    // A pad's keys are queued while its event is translated, so the queue
    // is looked at after every event; the pending move goes out only once
    // SDL has nothing more.
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent) != 0) {
        Event translated;
        if (translate(sdlEvent, translated)) queue.post(translated);
        if (queue.takeQueued(event)) return true;
    }
    return queue.take(event);
}

} // namespace platform
