#include "engine/platform/sdl/key_map.h"

namespace platform::sdl {
namespace {

struct KeyCode {
    SDL_Keycode key;
    uint8_t virtualKey;
};

constexpr KeyCode kNamedKeys[] = {
    {SDLK_LEFT, 37},         {SDLK_UP, 38},        {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},
    {SDLK_SPACE, 32},        {SDLK_ESCAPE, 27},    {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13},
    {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_MINUS, 109}, {SDLK_KP_PLUS, 107}, {SDLK_KP_DIVIDE, 111},
    {SDLK_KP_PERIOD, 110},   {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},       {SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, 16},       {SDLK_LCTRL, 17},     {SDLK_RCTRL, 17},    {SDLK_LALT, 18},
    {SDLK_RALT, 18},         {SDLK_PAGEUP, 33},    {SDLK_PAGEDOWN, 34}, {SDLK_END, 35},
    {SDLK_HOME, 36},         {SDLK_INSERT, 45},    {SDLK_DELETE, 46},   {SDLK_KP_0, 96},
    {SDLK_KP_1, 97},         {SDLK_KP_2, 98},      {SDLK_KP_3, 99},     {SDLK_KP_4, 100},
    {SDLK_KP_5, 101},        {SDLK_KP_6, 102},     {SDLK_KP_7, 103},    {SDLK_KP_8, 104},
    {SDLK_KP_9, 105},
};

constexpr uint32_t kUnnamed = 0xFF;

} // namespace

uint32_t virtualKeyOf(SDL_Keycode key) {
    // Digits and letters carry their ASCII codes in both schemes (letters in
    // capitals on the Windows side).
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>(key);
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>(key - SDLK_a + 'A');
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint32_t>(112 + (key - SDLK_F1));
    for (const KeyCode& entry : kNamedKeys)
        if (entry.key == key) return entry.virtualKey;
    return kUnnamed;
}

} // namespace platform::sdl
