#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fullscreen_keys.h"

namespace {

using platform::MessageKind;

struct KeyMessage {
    MessageKind kind;
    uint32_t virtualKey;
    bool toggles;
};

constexpr uint32_t kF11 = FullscreenKeys::kVirtualKeyF11;
constexpr uint32_t kEnter = FullscreenKeys::kVirtualKeyEnter;
constexpr uint32_t kAlt = 18;

struct Sequence {
    const char* name;
    std::vector<KeyMessage> messages;
};

const Sequence kSequences[] = {
    {"F11 toggles on its first down only, held or not",
     {{MessageKind::KeyDown, kF11, true},
      {MessageKind::KeyDown, kF11, false}, // auto-repeat
      {MessageKind::KeyDown, kF11, false},
      {MessageKind::KeyUp, kF11, false},
      {MessageKind::KeyDown, kF11, true},
      {MessageKind::KeyUp, kF11, false}}},
    {"Alt+Enter is a system key and toggles once per press",
     {{MessageKind::SysKeyDown, kAlt, false},
      {MessageKind::SysKeyDown, kEnter, true},
      {MessageKind::SysKeyDown, kEnter, false},
      {MessageKind::SysKeyUp, kEnter, false},
      {MessageKind::SysKeyDown, kEnter, true}}},
    {"Enter let go after Alt ends the press too",
     {{MessageKind::SysKeyDown, kEnter, true},
      {MessageKind::KeyUp, kAlt, false},
      {MessageKind::KeyUp, kEnter, false},
      {MessageKind::SysKeyDown, kEnter, true}}},
    {"plain Enter and Alt+F11 do nothing",
     {{MessageKind::KeyDown, kEnter, false},
      {MessageKind::KeyUp, kEnter, false},
      {MessageKind::SysKeyDown, kF11, false},
      {MessageKind::SysKeyUp, kF11, false}}},
    {"the two keys are held apart",
     {{MessageKind::KeyDown, kF11, true},
      {MessageKind::SysKeyDown, kEnter, true},
      {MessageKind::KeyDown, kF11, false},
      {MessageKind::KeyUp, kEnter, false},
      {MessageKind::KeyDown, kF11, false}}},
    {"other messages carrying the codes do nothing",
     {{MessageKind::MouseMove, kF11, false},
      {MessageKind::Paint, kEnter, false},
      {MessageKind::KeyDown, 121, false}}}, // F10
};

TEST(FullscreenKeys, ToggleOnTheFirstDownOfF11OrAltEnter) {
    for (const Sequence& sequence : kSequences) {
        FullscreenKeys keys;
        for (size_t i = 0; i < sequence.messages.size(); ++i) {
            const KeyMessage& m = sequence.messages[i];
            EXPECT_EQ(keys.toggles(m.kind, m.virtualKey), m.toggles)
                << sequence.name << ", message " << i;
        }
    }
}

} // namespace
