#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

// State bits of a key or mouse-button byte.
enum : uint8_t {
    KEY_HELD = 0x01,
    KEY_PRESSED = 0x02,  // one frame, on the first press
    KEY_REPEAT = 0x04,   // every second auto-repeat, until the next down message
    KEY_RELEASED = 0x08, // one frame, on the release of a held key
};

// Logical key indices; index 0 is never produced.
enum : int32_t {
    KEY_LEFT = 1,
    KEY_RIGHT = 2,
    KEY_UP = 3,
    KEY_DOWN = 4,
    KEY_SPACE = 5,
    KEY_ESCAPE = 6,
    KEY_MULTIPLY = 7,
    KEY_SUBTRACT = 8,
    KEY_ENTER = 9,
    KEY_0 = 10,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9 = 19,
    KEY_COUNT = 20,
};

// Keyboard and mouse state as the window's events report it, with
// one-frame edges for presses and releases.
class Input {
  public:
    static constexpr int32_t kButtonCount = 3; // 0 is the left button

    Input();

    void clearInput();
    void keyDown(int32_t index);
    void keyUp(int32_t index);
    void mouseMove(int32_t x, int32_t y);
    void mouseButtonDown(int32_t button, int32_t x, int32_t y);
    void mouseButtonUp(int32_t button);
    // Drops the one-frame edges (pressed, released); held and repeat stay.
    void endInputFrame();
    bool isKeyHeld(int32_t index) const { return (keys[index] & KEY_HELD) != 0; }

    uint8_t keys[KEY_COUNT];
    uint8_t repeatCount[KEY_COUNT];
    uint8_t anyKey;
    uint8_t mouseButtons[kButtonCount];
    int32_t mouseX;
    int32_t mouseY;
};

// The engine's key code to key index: the arrows, Space, Escape, Enter, the
// numeric keypad's * and -, and the digits of the main keyboard and of the
// keypad, which share an index each. Every other key acts as Enter.
int32_t mapKey(platform::Key key);
