#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// Game controllers as the keyboard keys the board is played with: the d-pad
// and the left stick are the four arrows, A is the coin (Space) and Start
// the start button (Escape). A key goes down when the first of its sources
// (on any pad) is pressed and up when the last one lets go, so the d-pad
// and the stick, or two pads, never release each other's arrow.
//
// The stick has a dead zone and hysteresis: a direction is pressed beyond
// kStickPress and let go only inside kStickRelease, so a stick resting near
// the threshold does not chatter.
class GamepadKeys {
  public:
    static constexpr int32_t kMaxPads = 4;
    static constexpr int32_t kStickPress = 16384;  // half way
    static constexpr int32_t kStickRelease = 8192; // the dead zone

    struct Change {
        uint32_t virtualKey;
        bool down;
    };
    // The key changes one event makes; an unplugged pad can let go of all
    // six keys at once.
    struct Changes {
        Change items[6];
        int32_t count = 0;
    };

    Changes button(int32_t pad, SDL_GameControllerButton button, bool down);
    Changes axis(int32_t pad, SDL_GameControllerAxis axis, int32_t value);
    // The pad is gone: whatever it held is let go.
    Changes unplugged(int32_t pad);

  private:
    // One bit per source: pad * kSourcesPerPad + source.
    static constexpr int32_t kSourcesPerPad = 8;
    static constexpr int32_t kKeys = 6;
    void set(int32_t pad, int32_t key, int32_t source, bool on, Changes& changes);

    uint32_t held[kKeys] = {};
};

} // namespace platform::sdl
