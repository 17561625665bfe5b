/*
 * Translates SDL's controller buttons and axes into the shared mapping's own controls, giving an
 * empty optional for whatever is not listed so that the caller can drop the event.
 */
#include "engine/platform/sdl/gamepad_map.h"

namespace platform::sdl {

std::optional<PadButton> padButtonOf(SDL_GameControllerButton button) {
    struct Entry {
        SDL_GameControllerButton sdl;
        PadButton pad;
    };
    // Pairs are matched by name, so the two enums need not share an order or numbering. A button
    // left out of this table is ignored.
    static constexpr Entry kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    };
    for (const Entry& entry : kButtons)
        if (entry.sdl == button) return entry.pad;
    return std::nullopt;
}

// An axis passes only its identity through here; its value needs no conversion, as both sides have
// y growing downwards.
std::optional<PadAxis> padAxisOf(SDL_GameControllerAxis axis) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) return PadAxis::LeftX;
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) return PadAxis::LeftY;
    return std::nullopt;
}

} // namespace platform::sdl
