/*
 * Checks how a gamepad's state becomes key presses and releases. heldPadKeys turns the buttons and
 * stick position into a mask whose bits index kPadKeys, and nextPadChange compares such a mask
 * with the one already reported and hands out one difference per call. The first test decodes
 * masks back into virtual keys; the second carries one reported mask through a press and a
 * release.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/win32/gamepad_map.h"

namespace {

using namespace platform::win32;

constexpr uint32_t kLeft = 0x25, kRight = 0x27, kUp = 0x26, kDown = 0x28, kSpace = 0x20,
                   kEscape = 0x1B;

// The virtual keys a held mask stands for.
std::vector<uint32_t> keysOf(uint32_t held) {
    std::vector<uint32_t> keys;
    // The shift binds before the &, so this tests bit i. Keys come out in table order, and the
    // lists expected below must keep that order to compare equal.
    for (uint32_t i = 0; i < kPadKeyCount; ++i)
        if ((held & 1u << i) != 0) keys.push_back(kPadKeys[i].virtualKey);
    return keys;
}

TEST(GamepadMap, ButtonsAndTheStickHoldTheKeysTheyStandFor) {
    struct Case {
        const char* name;
        uint16_t buttons;
        int16_t x, y;
        std::vector<uint32_t> keys;
    };
    // Positive y is up. The rest zone still covers 7849 and ends at 7850, and a key held by both
    // stick and d-pad is one bit, so it is listed once.
    const Case cases[] = {
        {"at rest", 0, 0, 0, {}},
        {"d-pad left and up", pad::kDpadLeft | pad::kDpadUp, 0, 0, {kLeft, kUp}},
        {"d-pad right and down", pad::kDpadRight | pad::kDpadDown, 0, 0, {kRight, kDown}},
        {"A is the coin, Start starts", pad::kA | pad::kStart, 0, 0, {kSpace, kEscape}},
        {"other buttons are nothing", 0x0020 | 0x2000 | 0x0100, 0, 0, {}},
        {"the stick inside its rest zone", 0, 7849, -7849, {}},
        {"the stick just outside it", 0, 7850, -7850, {kRight, kDown}},
        {"the stick to the far top left", 0, -32768, 32767, {kLeft, kUp}},
        {"stick and d-pad on the same key", pad::kDpadLeft, -20000, 0, {kLeft}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(heldPadKeys(c.buttons, c.x, c.y)), c.keys);
    }
}

TEST(GamepadMap, ChangesComeOneKeyMessageAtATime) {
    // Left and A pressed together arrive as two downs, in table order; then
    // nothing until the state changes; releasing A is one up.
    uint32_t reported = 0;
    const uint32_t both = heldPadKeys(pad::kDpadLeft | pad::kA, 0, 0);
    uint32_t key = 0;
    bool down = false;
    ASSERT_TRUE(nextPadChange(reported, both, key, down));
    EXPECT_EQ(key, kLeft);
    EXPECT_TRUE(down);
    ASSERT_TRUE(nextPadChange(reported, both, key, down));
    EXPECT_EQ(key, kSpace);
    EXPECT_TRUE(down);
    EXPECT_FALSE(nextPadChange(reported, both, key, down));
    const uint32_t left = heldPadKeys(pad::kDpadLeft, 0, 0);
    ASSERT_TRUE(nextPadChange(reported, left, key, down));
    EXPECT_EQ(key, kSpace);
    EXPECT_FALSE(down);
    EXPECT_FALSE(nextPadChange(reported, left, key, down));
    // Each change was recorded in reported as it was handed out, so the mask has caught up with
    // the state.
    EXPECT_EQ(reported, left);
}

} // namespace
