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
    case MessageKind::Paint:
        // The presenter draws the picture every frame; a scaled one also
        // repaints its black border after the window was exposed.
        if (gApplication != nullptr) gApplication->display->windowExposed();
        return 0;
    default: break;
    }
    if (input == nullptr) return platform::defWindowProc(window, kind, wParam, lParam);
    const auto virtualKey = static_cast<uint32_t>(wParam);
    if (gApplication->fullscreenKeys.toggles(kind, virtualKey)) {
        Display& display = *gApplication->display;
        display.setFullscreen(!display.isFullscreen());
        // Alt+Enter is taken here: the default procedure would treat it as
        // a menu key and beep. F11 goes on to Input as every unnamed key.
        if (kind == MessageKind::SysKeyDown) return 0;
    }
    // Mouse positions go to Input in FrameBuffer pixels, whatever the scale.
    const FramePoint point = gApplication->display->toFramePoint(lowWord(lParam), highWord(lParam));
    switch (kind) {
    // Input sees the key first, under its logical index; the application
    // then gets the raw virtual key for the keys Input does not tell apart.
    case MessageKind::KeyDown:
        input->keyDown(mapVirtualKey(virtualKey));
        gApplication->keyEvent(virtualKey, true);
        return 0;
    case MessageKind::KeyUp:
        input->keyUp(mapVirtualKey(virtualKey));
        gApplication->keyEvent(virtualKey, false);
        return 0;
    case MessageKind::MouseMove: input->mouseMove(point.x, point.y); return 0;
    case MessageKind::LeftButtonDown: input->mouseButtonDown(0, point.x, point.y); return 0;
    case MessageKind::LeftButtonUp: input->mouseButtonUp(0); return 0;
    default: return platform::defWindowProc(window, kind, wParam, lParam);
    }
}
