/*
 * Feeds scripted key events to FullscreenKeys and checks after each one whether it asks for a
 * fullscreen toggle. A table of named sequences pairs the events with the expected answers, and
 * one test walks the whole table. The answer depends on the events before it, so the order within
 * a sequence matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/fullscreen_keys.h"

namespace {

using platform::Key;

// A key event as the engine sees it: a system key is one pressed with Alt
// held, or F10.
struct KeyEvent {
    Key key;
    bool down;
    bool system;
    // The answer expected from toggles for this event, given what the sequence has already pressed
    // and let go.
    bool toggles;
};

struct Sequence {
    const char* name;
    std::vector<KeyEvent> events;
};

const Sequence kSequences[] = {
    {"F11 toggles on its first down only, held or not",
     {{Key::F11, true, false, true},
      {Key::F11, true, false, false}, // auto-repeat
      {Key::F11, true, false, false},
      {Key::F11, false, false, false},
      {Key::F11, true, false, true},
      {Key::F11, false, false, false}}},
    {"Alt+Enter is a system key and toggles once per press",
     {{Key::LeftAlt, true, true, false},
      {Key::Enter, true, true, true},
      {Key::Enter, true, true, false},
      {Key::Enter, false, true, false},
      {Key::Enter, true, true, true}}},
    {"Enter let go after Alt ends the press too",
     {{Key::Enter, true, true, true},
      {Key::LeftAlt, false, false, false},
      {Key::Enter, false, false, false},
      {Key::Enter, true, true, true}}},
    {"Alt and the keypad's Enter is the same press",
     {{Key::KeypadEnter, true, true, true},
      {Key::Enter, true, true, false},
      {Key::KeypadEnter, false, false, false},
      {Key::Enter, true, true, true}}},
    {"plain Enter and Alt+F11 do nothing",
     {{Key::Enter, true, false, false},
      {Key::Enter, false, false, false},
      {Key::KeypadEnter, true, false, false},
      {Key::F11, true, true, false},
      {Key::F11, false, true, false}}},
    {"the two keys are held apart",
     {{Key::F11, true, false, true},
      {Key::Enter, true, true, true},
      {Key::F11, true, false, false},
      {Key::Enter, false, false, false},
      {Key::F11, true, false, false}}},
    {"other keys do nothing", {{Key::F10, true, true, false}, {Key::F12, true, false, false}}},
};

TEST(FullscreenKeys, ToggleOnTheFirstDownOfF11OrAltEnter) {
    for (const Sequence& sequence : kSequences) {
        // Each sequence needs its own object, because some end with a key still down. The
        // Alt+Enter row leaves Enter held; carried over, that would make the first Enter of the
        // next row look like a repeat, and its expected toggle would fail.
        FullscreenKeys keys;
        for (size_t i = 0; i < sequence.events.size(); ++i) {
            const KeyEvent& e = sequence.events[i];
            EXPECT_EQ(keys.toggles(e.key, e.down, e.system), e.toggles)
                << sequence.name << ", event " << i;
        }
    }
}

} // namespace
