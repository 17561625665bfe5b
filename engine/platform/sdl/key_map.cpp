/*
 * Translates SDL key codes and modifier state into the engine's own. Keys that form consecutive
 * runs are converted by their offset from the run's first key, and the rest are looked up in a
 * table. The two functions are independent and keep no state.
 */
#include "engine/platform/sdl/key_map.h"

namespace platform::sdl {
namespace {

struct KeyCode {
    SDL_Keycode sdl;
    Key key;
};

// The keys outside the runs of digits, letters and function keys.
constexpr KeyCode kNamedKeys[] = {
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_SPACE, Key::Space},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Enter},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab},
    {SDLK_INSERT, Key::Insert},
    {SDLK_DELETE, Key::Delete},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftCtrl},
    {SDLK_RCTRL, Key::RightCtrl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
    {SDLK_KP_0, Key::Keypad0},
    {SDLK_KP_1, Key::Keypad1},
    {SDLK_KP_2, Key::Keypad2},
    {SDLK_KP_3, Key::Keypad3},
    {SDLK_KP_4, Key::Keypad4},
    {SDLK_KP_5, Key::Keypad5},
    {SDLK_KP_6, Key::Keypad6},
    {SDLK_KP_7, Key::Keypad7},
    {SDLK_KP_8, Key::Keypad8},
    {SDLK_KP_9, Key::Keypad9},
    {SDLK_KP_MULTIPLY, Key::KeypadMultiply},
    {SDLK_KP_MINUS, Key::KeypadMinus},
    {SDLK_KP_PLUS, Key::KeypadPlus},
    {SDLK_KP_DIVIDE, Key::KeypadDivide},
    {SDLK_KP_PERIOD, Key::KeypadPeriod},
    {SDLK_KP_ENTER, Key::KeypadEnter},
};

} // namespace

Key keyOf(SDL_Keycode key) {
    // SDL's digits and letters are their ASCII characters (letters in
    // lower case), its function keys F1-F12 a run of their own.
    if (key >= SDLK_0 && key <= SDLK_9) return keyAt(Key::Digit0, key - SDLK_0);
    // SDLK_c is 2 past SDLK_a, so it asks keyAt for offset 2 from Key::A. The range test keeps the
    // offset within 0 to 25.
    if (key >= SDLK_a && key <= SDLK_z) return keyAt(Key::A, key - SDLK_a);
    // SDL numbers F13 and later apart from this run, so they fall through to Unknown.
    if (key >= SDLK_F1 && key <= SDLK_F12) return keyAt(Key::F1, key - SDLK_F1);
    for (const KeyCode& entry : kNamedKeys)
        if (entry.sdl == key) return entry.key;
    return Key::Unknown;
}

// Each KMOD mask covers the left and right key, so either one, or both, sets the same single bit.
// Other state, such as Caps Lock or Num Lock, is dropped.
uint8_t modifiersOf(uint16_t sdlModifiers) {
    uint8_t bits = 0;
    if ((sdlModifiers & KMOD_SHIFT) != 0) bits |= kModShift;
    if ((sdlModifiers & KMOD_CTRL) != 0) bits |= kModCtrl;
    if ((sdlModifiers & KMOD_ALT) != 0) bits |= kModAlt;
    return bits;
}

} // namespace platform::sdl
