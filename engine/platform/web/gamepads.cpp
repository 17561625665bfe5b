/*
 * Samples the browser's pads once per poll, then walks the slots the shared mapping has room for.
 * A usable pad hands over its current button states and left stick, held or not; a slot that was
 * usable at the last poll and no longer is gets released through the same changes list.
 */
#include "engine/platform/web/gamepads.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

namespace platform::web {
namespace {

// The standard mapping's numbers of the buttons the shared mapping follows
// (6 and 7 are the triggers, 16 the guide button).
struct ButtonOf {
    int index;
    PadButton button;
};
constexpr ButtonOf kButtons[] = {
    {0, PadButton::A},
    {1, PadButton::B},
    {2, PadButton::X},
    {3, PadButton::Y},
    {4, PadButton::LeftShoulder},
    {5, PadButton::RightShoulder},
    {8, PadButton::Back},
    {9, PadButton::Start},
    {10, PadButton::LeftStick},
    {11, PadButton::RightStick},
    {12, PadButton::DpadUp},
    {13, PadButton::DpadDown},
    {14, PadButton::DpadLeft},
    {15, PadButton::DpadRight},
};
constexpr int kLeftX = 0;
constexpr int kLeftY = 1; // growing downwards, as the shared mapping wants

// An axis from -1 to 1 in the shared mapping's 16-bit range.
int32_t axisValue(double value) {
    const double clamped = value < -1.0 ? -1.0 : value > 1.0 ? 1.0 : value;
    // The range is symmetric: -1.0 gives -32767, never -32768, and 0.5 gives 16384, as lround
    // rounds halves away from zero.
    return static_cast<int32_t>(std::lround(clamped * 32767.0));
}

} // namespace

void Gamepads::poll(GamepadKeys::Changes& changes) {
    // Without a fresh sample nothing is touched, so held keys stay held until a later poll
    // succeeds.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    for (int32_t pad = 0; pad < GamepadKeys::kMaxPads; ++pad) {
        EmscriptenGamepadEvent state;
        // The order matters: state is uninitialised until the status call succeeds, so its fields
        // are tested last.
        const bool present =
            pad < count &&
            emscripten_get_gamepad_status(pad, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
            state.connected && std::strcmp(state.mapping, "standard") == 0;
        if (!present) {
            if (connected[pad]) keys.unplugged(pad, changes);
            connected[pad] = false;
            continue;
        }
        connected[pad] = true;
        for (const ButtonOf& entry : kButtons)
            if (entry.index < state.numButtons)
                keys.button(pad, entry.button, state.digitalButton[entry.index] != 0, changes);
        // More than one axis means both 0 and 1 exist; a pad with fewer moves neither.
        if (state.numAxes > kLeftY) {
            keys.axis(pad, PadAxis::LeftX, axisValue(state.axis[kLeftX]), changes);
            keys.axis(pad, PadAxis::LeftY, axisValue(state.axis[kLeftY]), changes);
        }
    }
}

} // namespace platform::web
