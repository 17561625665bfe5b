#include "engine/platform/gamepad_keys.h"

#include <initializer_list>
#include <iterator>

namespace platform {
namespace {

// The keys a pad can hold, by index, and the keyboard's codes for them.
enum PadKey : int32_t { Left, Right, Up, Down, Coin, Start };
constexpr Key kKeyCodes[GamepadKeys::kKeys] = {Key::Left, Key::Right, Key::Up,
                                               Key::Down, Key::Space, Key::Escape};

// Sources of a key within one pad.
enum Source : int32_t { Button, StickNegative, StickPositive };

// The key of each PadButton, in its order.
constexpr PadKey kButtonKeys[] = {Left, Right, Up, Down, Coin, Start};
static_assert(std::size(kButtonKeys) == static_cast<size_t>(PadButton::Start) + 1);

// A stick axis drives one key towards each end, in PadAxis order.
struct AxisKeys {
    PadKey negative;
    PadKey positive;
};
constexpr AxisKeys kAxisKeys[] = {{Left, Right}, {Up, Down}};
static_assert(std::size(kAxisKeys) == static_cast<size_t>(PadAxis::LeftY) + 1);

bool validPad(int32_t pad) {
    return pad >= 0 && pad < GamepadKeys::kMaxPads;
}

} // namespace

void GamepadKeys::Changes::add(Change change) {
    for (int32_t i = 0; i < size; ++i) {
        if (items[i].key != change.key) continue;
        // Back where it was before these changes: the two cancel.
        for (int32_t j = i + 1; j < size; ++j)
            items[j - 1] = items[j];
        --size;
        return;
    }
    items[size++] = change;
}

bool GamepadKeys::holds(int32_t pad, int32_t key, int32_t source) const {
    return (held[key] & 1u << (pad * kSourcesPerPad + source)) != 0;
}

void GamepadKeys::set(int32_t pad, int32_t key, int32_t source, bool on, Changes& changes) {
    const uint32_t bit = 1u << (pad * kSourcesPerPad + source);
    const bool wasHeld = held[key] != 0;
    held[key] = on ? held[key] | bit : held[key] & ~bit;
    const bool isHeld = held[key] != 0;
    if (wasHeld != isHeld) changes.add({kKeyCodes[key], isHeld});
}

void GamepadKeys::button(int32_t pad, PadButton button, bool down, Changes& changes) {
    const auto index = static_cast<uint32_t>(button);
    if (!validPad(pad) || index >= std::size(kButtonKeys)) return;
    set(pad, kButtonKeys[index], Button, down, changes);
}

void GamepadKeys::axis(int32_t pad, PadAxis axis, int32_t value, Changes& changes) {
    const auto index = static_cast<uint32_t>(axis);
    if (!validPad(pad) || index >= std::size(kAxisKeys)) return;
    const AxisKeys& keys = kAxisKeys[index];
    const struct {
        PadKey key;
        Source source;
        int32_t deflection; // towards this key's end
    } ends[] = {{keys.negative, StickNegative, -value}, {keys.positive, StickPositive, value}};
    bool on[2];
    for (int32_t i = 0; i < 2; ++i)
        on[i] = ends[i].deflection >
                (holds(pad, ends[i].key, ends[i].source) ? kStickRelease : kStickPress);
    // A stick flung from one end to the other lets go before it presses.
    for (const bool pass : {false, true})
        for (int32_t i = 0; i < 2; ++i)
            if (on[i] == pass) set(pad, ends[i].key, ends[i].source, on[i], changes);
}

void GamepadKeys::unplugged(int32_t pad, Changes& changes) {
    if (!validPad(pad)) return;
    for (int32_t key = 0; key < kKeys; ++key)
        for (int32_t source = 0; source < kSourcesPerPad; ++source)
            set(pad, key, source, false, changes);
}

} // namespace platform
