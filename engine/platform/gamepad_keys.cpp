/*
 * Tracks which controls each pad holds as bits and turns them into key presses and releases.
 * Single changes, from buttons and stick alike, go through set, which compares the key's state
 * over all pads before and after flipping one bit. An unplugged pad drops its bits at once and
 * reports the keys nobody else holds.
 */
#include "engine/platform/gamepad_keys.h"

#include <iterator>

namespace platform {
namespace {

constexpr int32_t kButtons = static_cast<int32_t>(kPadButtonCount);
// The stick's directions follow the buttons among a pad's controls.
enum StickControl : int32_t {
    StickLeft = kButtons,
    StickRight,
    StickUp,
    StickDown,
};
static_assert(StickDown + 1 == GamepadKeys::kControls);

// A stick axis drives one control towards each end, in PadAxis order.
struct AxisControls {
    int32_t negative;
    int32_t positive;
};
constexpr AxisControls kAxisControls[] = {{StickLeft, StickRight}, {StickUp, StickDown}};
static_assert(std::size(kAxisControls) == static_cast<size_t>(PadAxis::LeftY) + 1);

bool validPad(int32_t pad) {
    return pad >= 0 && pad < GamepadKeys::kMaxPads;
}

} // namespace

void GamepadKeys::Changes::add(Change change) {
    // A key is reported only when its state flips, so a second entry for the same key is the
    // opposite of the first: down then up leaves nothing.
    for (int32_t i = 0; i < size; ++i) {
        if (items[i].key != change.key) continue;
        // Back where it was before these changes: the two cancel.
        for (int32_t j = i + 1; j < size; ++j)
            items[j - 1] = items[j];
        --size;
        return;
    }
    if (size < kControls) items[size++] = change;
}

void GamepadKeys::setKeys(const PadKeys& keys) {
    for (int32_t i = 0; i < kButtons; ++i)
        keyOf[i] = keys.buttons[i];
    // The stick's keys come in the order left, right, up, down, as in StickControl.
    for (int32_t i = 0; i < 4; ++i)
        keyOf[kButtons + i] = keys.stick[i];
    for (uint32_t& bits : held)
        bits = 0;
}

bool GamepadKeys::holds(int32_t pad, int32_t control) const {
    return (held[pad] & 1u << control) != 0;
}

bool GamepadKeys::keyHeld(Key key) const {
    for (int32_t pad = 0; pad < kMaxPads; ++pad)
        for (int32_t control = 0; control < kControls; ++control)
            if (keyOf[control] == key && holds(pad, control)) return true;
    return false;
}

void GamepadKeys::set(int32_t pad, int32_t control, bool on, Changes& changes) {
    const Key key = keyOf[control];
    // Read before the bit changes, since the flip is found by comparison. A control without a key
    // still records its bit, because axis needs it to choose the threshold.
    const bool wasHeld = key != Key::Unknown && keyHeld(key);
    const uint32_t bit = 1u << control;
    held[pad] = on ? held[pad] | bit : held[pad] & ~bit;
    if (key == Key::Unknown) return;
    const bool isHeld = keyHeld(key);
    if (wasHeld != isHeld) changes.add({key, isHeld});
}

void GamepadKeys::button(int32_t pad, PadButton button, bool down, Changes& changes) {
    const auto index = static_cast<int32_t>(button);
    if (!validPad(pad) || index < 0 || index >= kButtons) return;
    set(pad, index, down, changes);
}

void GamepadKeys::axis(int32_t pad, PadAxis axis, int32_t value, Changes& changes) {
    const auto index = static_cast<uint32_t>(axis);
    if (!validPad(pad) || index >= std::size(kAxisControls)) return;
    const AxisControls& controls = kAxisControls[index];
    const struct {
        int32_t control;
        int32_t deflection; // towards this control's end
    } ends[] = {{controls.negative, -value}, {controls.positive, value}};
    // At most one end can be on. A LeftX value of -20000 presses left, as 20000 is beyond 16384;
    // at -10000 left stays held, being above 8192, and at -8192 it lets go.
    bool on[2];
    for (int32_t i = 0; i < 2; ++i)
        on[i] = ends[i].deflection > (holds(pad, ends[i].control) ? kStickRelease : kStickPress);
    // A stick flung from one end to the other lets go before it presses.
    for (const bool pass : {false, true})
        for (int32_t i = 0; i < 2; ++i)
            if (on[i] == pass) set(pad, ends[i].control, on[i], changes);
}

void GamepadKeys::unplugged(int32_t pad, Changes& changes) {
    if (!validPad(pad)) return;
    // Gathered by key, so two controls standing for the same key give one release.
    bool wasHeld[kKeyCount] = {};
    for (int32_t control = 0; control < kControls; ++control)
        if (holds(pad, control)) wasHeld[static_cast<size_t>(keyOf[control])] = true;
    // Cleared before keyHeld is asked below, so that only other pads can still hold a key.
    held[pad] = 0;
    // The keys let go in the order of their codes.
    for (size_t code = 1; code < kKeyCount; ++code)
        if (wasHeld[code] && !keyHeld(static_cast<Key>(code)))
            changes.add({static_cast<Key>(code), false});
}

} // namespace platform
