#pragma once

#include <cstdint>

#include "engine/platform/gamepad_keys.h"

namespace platform::win32 {

// An XInput controller's reading as the shared pad mapping's calls. Kept
// free of the system's headers so that every build tests it; the button
// bits are checked against XInput's own where the back end is built.
namespace pad {
constexpr uint16_t kDpadUp = 0x0001;
constexpr uint16_t kDpadDown = 0x0002;
constexpr uint16_t kDpadLeft = 0x0004;
constexpr uint16_t kDpadRight = 0x0008;
constexpr uint16_t kStart = 0x0010;
constexpr uint16_t kBack = 0x0020;
constexpr uint16_t kLeftThumb = 0x0040;
constexpr uint16_t kRightThumb = 0x0080;
constexpr uint16_t kLeftShoulder = 0x0100;
constexpr uint16_t kRightShoulder = 0x0200;
constexpr uint16_t kA = 0x1000;
constexpr uint16_t kB = 0x2000;
constexpr uint16_t kX = 0x4000;
constexpr uint16_t kY = 0x8000;
} // namespace pad

struct PadButtonBit {
    uint16_t bit;
    PadButton button;
};
constexpr PadButtonBit kPadButtonBits[] = {
    {pad::kDpadLeft, PadButton::DpadLeft},
    {pad::kDpadRight, PadButton::DpadRight},
    {pad::kDpadUp, PadButton::DpadUp},
    {pad::kDpadDown, PadButton::DpadDown},
    {pad::kA, PadButton::A},
    {pad::kB, PadButton::B},
    {pad::kX, PadButton::X},
    {pad::kY, PadButton::Y},
    {pad::kBack, PadButton::Back},
    {pad::kStart, PadButton::Start},
    {pad::kLeftShoulder, PadButton::LeftShoulder},
    {pad::kRightShoulder, PadButton::RightShoulder},
    {pad::kLeftThumb, PadButton::LeftStick},
    {pad::kRightThumb, PadButton::RightStick},
};

// One poll of a connected controller: each button's state and the left
// stick's two axes. XInput's stick y points up; the mapping's grows
// downwards, so it is turned over (full down, -32768, becomes 32768).
inline void readPad(GamepadKeys& keys, int32_t pad, uint16_t buttons, int16_t stickX,
                    int16_t stickY, GamepadKeys::Changes& changes) {
    for (const PadButtonBit& entry : kPadButtonBits)
        keys.button(pad, entry.button, (buttons & entry.bit) != 0, changes);
    keys.axis(pad, PadAxis::LeftX, stickX, changes);
    keys.axis(pad, PadAxis::LeftY, -static_cast<int32_t>(stickY), changes);
}

} // namespace platform::win32
