/*
 * Turns controller buttons, stick movement and unplugging into key-down and key-up changes. Each
 * key has a mask in held with one bit per pad and source, and every event ends in set, which flips
 * one bit and reports a change only when the mask becomes zero or stops being zero. The tables say
 * which key a control drives; controls they do not list yield no changes.
 */
#include "engine/platform/sdl/gamepad_keys.h"

#include <initializer_list>

namespace platform::sdl {
namespace {

// The keys a pad can hold, by index, as Windows virtual-key codes.
enum Key : int32_t { Left, Right, Up, Down, Coin, Start };
// Indexed by Key, so the two must keep the same order.
constexpr uint32_t kVirtualKeys[] = {37, 39, 38, 40, 32, 27};

// Sources of a key within one pad.
enum Source : int32_t { Button, StickNegative, StickPositive };

struct ButtonKey {
    SDL_GameControllerButton button;
    Key key;
};
constexpr ButtonKey kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Down},
    {SDL_CONTROLLER_BUTTON_A, Coin},         {SDL_CONTROLLER_BUTTON_START, Start},
};

// A stick axis drives one key towards each end (SDL's y grows downwards).
struct AxisKeys {
    SDL_GameControllerAxis axis;
    Key negative;
    Key positive;
};
constexpr AxisKeys kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, Left, Right},
    {SDL_CONTROLLER_AXIS_LEFTY, Up, Down},
};

bool validPad(int32_t pad) {
    return pad >= 0 && pad < GamepadKeys::kMaxPads;
}

} // namespace

void GamepadKeys::set(int32_t pad, int32_t key, int32_t source, bool on, Changes& changes) {
    // Pad 3's StickPositive is bit 3 * 8 + 2 = 26. Four pads of eight sources fill all 32 bits, so
    // more of either needs a wider mask.
    const uint32_t bit = 1u << (pad * kSourcesPerPad + source);
    const bool wasHeld = held[key] != 0;
    held[key] = on ? held[key] | bit : held[key] & ~bit;
    const bool isHeld = held[key] != 0;
    if (wasHeld != isHeld) changes.items[changes.count++] = {kVirtualKeys[key], isHeld};
}

GamepadKeys::Changes GamepadKeys::button(int32_t pad, SDL_GameControllerButton button, bool down) {
    Changes changes;
    if (!validPad(pad)) return changes;
    for (const ButtonKey& entry : kButtons)
        if (entry.button == button) set(pad, entry.key, Button, down, changes);
    return changes;
}

GamepadKeys::Changes GamepadKeys::axis(int32_t pad, SDL_GameControllerAxis axis, int32_t value) {
    Changes changes;
    if (!validPad(pad)) return changes;
    for (const AxisKeys& entry : kAxes) {
        if (entry.axis != axis) continue;
        const struct {
            Key key;
            Source source;
            int32_t deflection; // towards this key's end
        } ends[] = {{entry.negative, StickNegative, -value},
                    {entry.positive, StickPositive, value}};
        // Both ends are judged against the old masks before set alters any. A value of 10000 keeps
        // a held direction down (above 8192) but does not press a released one (not above 16384).
        bool on[2];
        for (int32_t i = 0; i < 2; ++i) {
            const uint32_t bit = 1u << (pad * kSourcesPerPad + ends[i].source);
            const bool wasOn = (held[ends[i].key] & bit) != 0;
            on[i] = ends[i].deflection > (wasOn ? kStickRelease : kStickPress);
        }
        // A stick flung from one end to the other lets go before it presses.
        for (const bool pass : {false, true})
            for (int32_t i = 0; i < 2; ++i)
                if (on[i] == pass) set(pad, ends[i].key, ends[i].source, on[i], changes);
    }
    return changes;
}

GamepadKeys::Changes GamepadKeys::unplugged(int32_t pad) {
    Changes changes;
    if (!validPad(pad)) return changes;
    // Clearing a bit that is not set changes nothing, and a key another pad still holds stays
    // down. Each key can reach zero only once here, which keeps the changes within the six items.
    for (int32_t key = 0; key < kKeys; ++key)
        for (int32_t source = 0; source < kSourcesPerPad; ++source)
            set(pad, key, source, false, changes);
    return changes;
}

} // namespace platform::sdl
