#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/platform/sdl/key_map.h"

// The SDL back end's keys: every engine key of the keyboard is the SDL key
// of the same name, so the engine's table of names is SDL's, and keys the
// engine has no code for are Unknown. No display is needed: SDL names its
// keys itself. A controller's codes are not the keyboard's.

namespace {

using platform::Key;

TEST(SdlKeys, EveryEngineKeyIsTheSdlKeyOfItsName) {
    for (size_t code = 1; code < platform::kKeyCount; ++code) {
        const Key key = static_cast<Key>(code);
        if (platform::isPadKey(key)) continue;
        const char* name = platform::keyName(key);
        SCOPED_TRACE(name);
        const SDL_Keycode sdl = SDL_GetKeyFromName(name);
        ASSERT_NE(sdl, SDLK_UNKNOWN) << "SDL has no key of that name";
        EXPECT_STREQ(SDL_GetKeyName(sdl), name);
        EXPECT_EQ(platform::sdl::keyOf(sdl), key);
    }
}

TEST(SdlKeys, KeysWithoutACodeAreUnknown) {
    for (const SDL_Keycode sdl : {SDLK_UNKNOWN, SDLK_F13, SDLK_MINUS, SDLK_CAPSLOCK, SDLK_LGUI,
                                  SDLK_KP_EQUALS, SDLK_PRINTSCREEN, SDLK_SEMICOLON})
        EXPECT_EQ(platform::sdl::keyOf(sdl), Key::Unknown) << SDL_GetKeyName(sdl);
}

TEST(SdlKeys, ModifiersOfEitherSideAreOneBit) {
    const struct {
        uint16_t sdl;
        uint8_t bits;
    } cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, platform::kModShift},
        {KMOD_RSHIFT, platform::kModShift},
        {KMOD_LCTRL, platform::kModCtrl},
        {KMOD_RALT, platform::kModAlt},
        {KMOD_LALT | KMOD_RCTRL | KMOD_NUM, platform::kModAlt | platform::kModCtrl},
        {KMOD_CAPS | KMOD_GUI, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::sdl::modifiersOf(c.sdl), c.bits) << c.sdl;
}

} // namespace
