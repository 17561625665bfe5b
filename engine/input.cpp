/*
 * Turns key and mouse events into state bytes that can be read at any time in a frame. mapKey
 * reduces a platform key to a small index, the event methods set the bits under that index, and
 * endInputFrame drops the one-frame edges, so it belongs after the frame's readers and before the
 * next events.
 */
#include "engine/input.h"

#include <algorithm>
#include <array>

namespace {

using platform::Key;

// Key code to key index, built by rule: the named keys, then the two rows
// of digits; 0 marks a key outside the table.
constexpr std::array<uint8_t, platform::kKeyCount> buildKeyTable() {
    // Starts as all zeros, so a key not set below stays marked as outside the table.
    std::array<uint8_t, platform::kKeyCount> table{};
    const auto set = [&table](Key key, int32_t index) {
        table[static_cast<size_t>(key)] = static_cast<uint8_t>(index);
    };
    set(Key::Left, KEY_LEFT);
    set(Key::Right, KEY_RIGHT);
    set(Key::Up, KEY_UP);
    set(Key::Down, KEY_DOWN);
    set(Key::Space, KEY_SPACE);
    set(Key::Escape, KEY_ESCAPE);
    set(Key::KeypadMultiply, KEY_MULTIPLY);
    set(Key::KeypadMinus, KEY_SUBTRACT);
    set(Key::Enter, KEY_ENTER);
    // Relies on KEY_0 to KEY_9 being consecutive, 10 to 19.
    for (int32_t digit = 0; digit < 10; ++digit) {
        set(platform::keyAt(Key::Digit0, digit), KEY_0 + digit);
        set(platform::keyAt(Key::Keypad0, digit), KEY_0 + digit);
    }
    return table;
}
constexpr std::array<uint8_t, platform::kKeyCount> kKeyTable = buildKeyTable();

bool validKey(int32_t index) {
    return index >= 0 && index < KEY_COUNT;
}
bool validButton(int32_t button) {
    return button >= 0 && button < Input::kButtonCount;
}

} // namespace

int32_t mapKey(platform::Key key) {
    const auto code = static_cast<size_t>(key);
    const uint8_t index = code < kKeyTable.size() ? kKeyTable[code] : 0;
    // The fallback means the result is a valid index for any key: F11, for one, gives KEY_ENTER.
    return index != 0 ? static_cast<int32_t>(index) : static_cast<int32_t>(KEY_ENTER);
}

Input::Input() {
    // Set here because clearInput leaves anyKey as it is.
    anyKey = 0;
    clearInput();
}

void Input::clearInput() {
    mouseX = 0;
    mouseY = 0;
    std::fill(std::begin(keys), std::end(keys), 0);
    std::fill(std::begin(mouseButtons), std::end(mouseButtons), 0);
    std::fill(std::begin(repeatCount), std::end(repeatCount), 0);
}

void Input::keyDown(int32_t k) {
    if (!validKey(k)) return;
    if ((keys[k] & KEY_HELD) == 0) {
        keys[k] = KEY_HELD | KEY_PRESSED;
    } else {
        // An auto-repeat of the held key: every second one raises KEY_REPEAT.
        keys[k] = KEY_HELD;
        // Downs without a release give 0x03, 0x01, 0x05, 0x01, 0x05 when each falls in its own
        // frame.
        if (++repeatCount[k] >= 2) {
            keys[k] |= KEY_REPEAT;
            repeatCount[k] = 0;
        }
    }
    anyKey = 1;
}

void Input::keyUp(int32_t k) {
    if (!validKey(k)) return;
    // A release without a press before it raises no edge.
    if ((keys[k] & KEY_HELD) != 0) keys[k] = KEY_RELEASED;
    // anyKey follows the latest key event, so it drops to 0 even while another key is held.
    anyKey = 0;
    repeatCount[k] = 0;
}

void Input::mouseMove(int32_t x, int32_t y) {
    mouseX = x;
    mouseY = y;
}

void Input::mouseButtonDown(int32_t button, int32_t x, int32_t y) {
    if (!validButton(button)) return;
    // Buttons have no repeat bit; a second down only ends the pressed edge.
    mouseButtons[button] =
        (mouseButtons[button] & KEY_HELD) == 0 ? KEY_HELD | KEY_PRESSED : KEY_HELD;
    mouseX = x;
    mouseY = y;
}

void Input::mouseButtonUp(int32_t button) {
    if (!validButton(button)) return;
    if ((mouseButtons[button] & KEY_HELD) != 0) mouseButtons[button] = KEY_RELEASED;
}

void Input::endInputFrame() {
    // The mask is 0xF5: 0x03 becomes 0x01, and 0x08 becomes 0.
    constexpr uint8_t kKeep = static_cast<uint8_t>(~(KEY_PRESSED | KEY_RELEASED));
    for (uint8_t& state : keys)
        state &= kKeep;
    for (uint8_t& state : mouseButtons)
        state &= kKeep;
}
