/*
 * Pins down the state Input keeps for keys and mouse buttons, and the index mapKey picks for each
 * platform key. A key goes through mapKey to a logical index, keyDown and keyUp change the byte
 * and repeat counter there, and endInputFrame drops the bits that last one frame. Key scripts run
 * through play, which checks the state after every step, so each expected value depends on the
 * steps before it.
 */
#include <gtest/gtest.h>

#include "engine/input.h"

namespace {

using platform::Key;

TEST(MapKey, FollowsTheKeyTableAndSendsEverythingElseToEnter) {
    // Filled with the fallback first, so a key that mapKey sends elsewhere fails the loop below
    // unless it is listed here.
    int32_t expected[platform::kKeyCount];
    for (int32_t& index : expected)
        index = KEY_ENTER;
    const auto at = [&expected](Key key) -> int32_t& { return expected[static_cast<size_t>(key)]; };
    at(Key::Left) = KEY_LEFT;
    at(Key::Right) = KEY_RIGHT;
    at(Key::Up) = KEY_UP;
    at(Key::Down) = KEY_DOWN;
    at(Key::Space) = KEY_SPACE;
    at(Key::Escape) = KEY_ESCAPE;
    at(Key::KeypadMultiply) = KEY_MULTIPLY;
    at(Key::KeypadMinus) = KEY_SUBTRACT;
    // The two keys for a digit share an index: with d = 5, Digit5 and Keypad5 both expect KEY_0 +
    // 5.
    for (int32_t d = 0; d < 10; ++d)
        at(platform::keyAt(Key::Digit0, d)) = at(platform::keyAt(Key::Keypad0, d)) = KEY_0 + d;
    for (size_t code = 0; code < platform::kKeyCount; ++code)
        EXPECT_EQ(mapKey(static_cast<Key>(code)), expected[code])
            << platform::keyName(static_cast<Key>(code));
    EXPECT_EQ(mapKey(Key::Count), KEY_ENTER);
    EXPECT_EQ(mapKey(static_cast<Key>(0xFF)), KEY_ENTER);
}

// One step of a key script and the state after it.
enum class Op { Down, Up, EndFrame };
struct Step {
    Op op;
    Key key;
    int32_t index; // the byte to check
    // Bits of the byte: 1 held, 2 pressed, 4 repeat, 8 released. So 3 is a fresh press and 5 is a
    // held key with the repeat bit set.
    uint8_t state;
    // The first repeated down makes this 1; the second sets the repeat bit and brings it back to
    // 0.
    uint8_t repeat;
    uint8_t anyKey;
};

// Runs all steps on one Input. The index checked need not belong to the key acted on, which lets a
// step show that one key leaves another's byte alone.
void play(const std::vector<Step>& steps) {
    Input input;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        switch (s.op) {
        case Op::Down: input.keyDown(mapKey(s.key)); break;
        case Op::Up: input.keyUp(mapKey(s.key)); break;
        case Op::EndFrame: input.endInputFrame(); break;
        }
        EXPECT_EQ(input.keys[s.index], s.state) << "step " << i;
        EXPECT_EQ(input.repeatCount[s.index], s.repeat) << "step " << i;
        EXPECT_EQ(input.anyKey, s.anyKey) << "step " << i;
    }
}

constexpr Key kLeft = Key::Left;
constexpr Key kRight = Key::Right;

TEST(InputKeys, PressHoldWithRepeatsAndRelease) {
    play({
        {Op::Down, kLeft, KEY_LEFT, 3, 0, 1},
        {Op::EndFrame, Key::Unknown, KEY_LEFT, 1, 0, 1},
        {Op::Down, kLeft, KEY_LEFT, 1, 1, 1},            // first auto-repeat
        {Op::Down, kLeft, KEY_LEFT, 5, 0, 1},            // second: KEY_REPEAT
        {Op::EndFrame, Key::Unknown, KEY_LEFT, 5, 0, 1}, // the repeat bit outlives the frame
        {Op::Down, kLeft, KEY_LEFT, 1, 1, 1},
        {Op::Down, kLeft, KEY_LEFT, 5, 0, 1},
        {Op::Down, kLeft, KEY_LEFT, 1, 1, 1},
        {Op::Up, kLeft, KEY_LEFT, 8, 0, 0},
        {Op::EndFrame, Key::Unknown, KEY_LEFT, 0, 0, 0},
        {Op::Down, kLeft, KEY_LEFT, 3, 0, 1}, // pressed afresh
    });
}

// anyKey follows the latest key event, not the set of held keys: letting go of Right makes it 0
// while Left's byte still reads 3.
TEST(InputKeys, AReleaseClearsAnyKeyEvenWithOtherKeysHeld) {
    play({
        {Op::Down, kLeft, KEY_LEFT, 3, 0, 1},
        {Op::Down, kRight, KEY_LEFT, 3, 0, 1},
        {Op::Up, kRight, KEY_LEFT, 3, 0, 0},
    });
}

TEST(InputKeys, AReleaseOfAKeyNeverPressedOnlyResetsTheCounterAndAnyKey) {
    // The second down of Left comes with no endInputFrame between, and still turns 3 into 1: a
    // repeat drops the pressed bit by itself.
    play({
        {Op::Down, Key::A, KEY_ENTER, 3, 0, 1},
        {Op::Up, kLeft, KEY_LEFT, 0, 0, 0},
        {Op::Down, kLeft, KEY_LEFT, 3, 0, 1},
        {Op::Down, kLeft, KEY_LEFT, 1, 1, 1},
        {Op::Up, kLeft, KEY_LEFT, 8, 0, 0},
        {Op::Up, kLeft, KEY_LEFT, 8, 0, 0}, // not held any more: unchanged
    });
}

TEST(InputKeys, KeysSharingAnIndexActOnOneByte) {
    play({
        {Op::Down, Key::Digit5, KEY_5, 3, 0, 1},
        {Op::Down, Key::Keypad5, KEY_5, 1, 1, 1}, // keypad 5 while 5 is held: a repeat
        {Op::Up, Key::Keypad5, KEY_5, 8, 0, 0},   // releasing either releases the index
    });
}

// All these keys share one index, so the downs of Enter and F1 count as the first and second
// repeat of A, giving 3, 1, 5, and releasing Unknown ends the press with 8.
TEST(InputKeys, UnmappedKeysActAsEnter) {
    play({
        {Op::Down, Key::A, KEY_ENTER, 3, 0, 1},
        {Op::Down, Key::Enter, KEY_ENTER, 1, 1, 1},
        {Op::Down, Key::F1, KEY_ENTER, 5, 0, 1},
        {Op::Up, Key::Unknown, KEY_ENTER, 8, 0, 0},
    });
}

TEST(InputMouse, LeftButtonEdgesAndPosition) {
    Input input;
    input.mouseMove(3, 4);
    EXPECT_EQ(input.mouseX, 3);
    EXPECT_EQ(input.mouseY, 4);
    input.mouseButtonDown(0, 10, 20);
    EXPECT_EQ(input.mouseButtons[0], 3);
    EXPECT_EQ(input.mouseX, 10);
    EXPECT_EQ(input.mouseY, 20);
    // A second down without a release drops the pressed bit, as for a key, but still moves the
    // position.
    input.mouseButtonDown(0, 11, 21);
    EXPECT_EQ(input.mouseButtons[0], 1);
    input.mouseButtonUp(0);
    EXPECT_EQ(input.mouseButtons[0], 8);
    EXPECT_EQ(input.mouseX, 11) << "a release keeps the position";
    input.endInputFrame();
    EXPECT_EQ(input.mouseButtons[0], 0);
    // The button is no longer held, so this release leaves 0 and does not set the released bit
    // again.
    input.mouseButtonUp(0);
    EXPECT_EQ(input.mouseButtons[0], 0);
    EXPECT_EQ(input.mouseButtons[1], 0);
    EXPECT_EQ(input.mouseButtons[2], 0);
}

TEST(InputState, ClearInputKeepsAnyKey) {
    Input input;
    input.keyDown(KEY_UP);
    // The repeated down leaves the counter at 1, so clearInput has a count to reset.
    input.keyDown(KEY_UP);
    input.mouseButtonDown(0, 7, 8);
    input.clearInput();
    for (int32_t k = 0; k < KEY_COUNT; ++k) {
        EXPECT_EQ(input.keys[k], 0);
        EXPECT_EQ(input.repeatCount[k], 0);
    }
    EXPECT_EQ(input.mouseButtons[0], 0);
    EXPECT_EQ(input.mouseX, 0);
    EXPECT_EQ(input.mouseY, 0);
    EXPECT_EQ(input.anyKey, 1);
}

} // namespace
