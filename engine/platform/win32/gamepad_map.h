#pragma once

#include <cstdint>

namespace platform::win32 {

// A game controller as the keys it stands for: the d-pad and the left stick
// are the arrow keys, A inserts a coin (Space) and Start starts (Escape).
// The board sees a controller exactly as it sees the keyboard.
namespace pad {
// The controller's button bits and the stick's rest zone, as XInput reports
// them.
constexpr uint16_t kDpadUp = 0x0001;
constexpr uint16_t kDpadDown = 0x0002;
constexpr uint16_t kDpadLeft = 0x0004;
constexpr uint16_t kDpadRight = 0x0008;
constexpr uint16_t kStart = 0x0010;
constexpr uint16_t kA = 0x1000;
constexpr int32_t kStickDeadZone = 7849;
} // namespace pad

struct PadKey {
    uint32_t virtualKey;
    uint16_t button; // the button that holds it; the stick holds the arrows too
};
constexpr PadKey kPadKeys[] = {
    {0x25, pad::kDpadLeft}, {0x27, pad::kDpadRight}, {0x26, pad::kDpadUp},
    {0x28, pad::kDpadDown}, {0x20, pad::kA},         {0x1B, pad::kStart},
};
constexpr uint32_t kPadKeyCount = sizeof kPadKeys / sizeof kPadKeys[0];

// Which of kPadKeys the controller holds, one bit each in table order.
constexpr uint32_t heldPadKeys(uint16_t buttons, int16_t stickX, int16_t stickY) {
    // The stick counts as the d-pad once it leaves its rest zone; up is
    // positive on the stick's y axis.
    if (stickX < -pad::kStickDeadZone) buttons |= pad::kDpadLeft;
    if (stickX > pad::kStickDeadZone) buttons |= pad::kDpadRight;
    if (stickY > pad::kStickDeadZone) buttons |= pad::kDpadUp;
    if (stickY < -pad::kStickDeadZone) buttons |= pad::kDpadDown;
    uint32_t held = 0;
    for (uint32_t i = 0; i < kPadKeyCount; ++i)
        if ((buttons & kPadKeys[i].button) != 0) held |= 1u << i;
    return held;
}

// One key message that brings what was reported towards what is held: the
// first key in table order whose state differs. False when they agree.
constexpr bool nextPadChange(uint32_t& reported, uint32_t held, uint32_t& virtualKey, bool& down) {
    for (uint32_t i = 0; i < kPadKeyCount; ++i) {
        const uint32_t bit = 1u << i;
        if (((reported ^ held) & bit) == 0) continue;
        reported ^= bit;
        virtualKey = kPadKeys[i].virtualKey;
        down = (held & bit) != 0;
        return true;
    }
    return false;
}

} // namespace platform::win32
