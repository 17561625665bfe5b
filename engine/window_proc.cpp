#include "engine/engine.h"
#include "engine/entry.h"
#include "engine/input.h"

namespace {

// Mouse positions arrive as two unsigned 16-bit halves of lParam.
int32_t lowWord(intptr_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFF);
}
int32_t highWord(intptr_t value) {
    return static_cast<int32_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFF);
}

} // namespace

intptr_t windowProc(platform::Window window, platform::MessageKind kind, uintptr_t wParam,
                    intptr_t lParam) {
    using platform::MessageKind;
    Input* input = gApplication != nullptr ? gApplication->input.get() : nullptr;
    switch (kind) {
    case MessageKind::Destroy: platform::postQuitMessage(0); return 0;
    case MessageKind::Paint: return 0; // the presenter draws every frame
    default: break;
    }
    if (input == nullptr) return platform::defWindowProc(window, kind, wParam, lParam);
    switch (kind) {
    // Input sees the key first, under its logical index; the application
    // then gets the raw virtual key for the keys Input does not tell apart.
    case MessageKind::KeyDown:
        input->keyDown(mapVirtualKey(static_cast<uint32_t>(wParam)));
        gApplication->keyEvent(static_cast<uint32_t>(wParam), true);
        return 0;
    case MessageKind::KeyUp:
        input->keyUp(mapVirtualKey(static_cast<uint32_t>(wParam)));
        gApplication->keyEvent(static_cast<uint32_t>(wParam), false);
        return 0;
    case MessageKind::MouseMove: input->mouseMove(lowWord(lParam), highWord(lParam)); return 0;
    case MessageKind::LeftButtonDown:
        input->mouseButtonDown(0, lowWord(lParam), highWord(lParam));
        return 0;
    case MessageKind::LeftButtonUp: input->mouseButtonUp(0); return 0;
    default: return platform::defWindowProc(window, kind, wParam, lParam);
    }
}
