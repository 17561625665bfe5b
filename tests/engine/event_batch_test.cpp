/*
 * Checks how a run of pending input events is split between frames. The helpers build shared
 * constant events, and the tests offer them in order to an EventBatch, whose admit says whether
 * each one still fits the frame. A refusal ends the frame's share, and clear starts the next one.
 * The rule under test is that a press and a release of the same key or button never share a batch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_batch.h"

namespace {

using platform::Event;
using platform::EventKind;
using platform::Key;

Event key(EventKind kind, Key which) {
    Event event;
    event.kind = kind;
    event.key = which;
    return event;
}

Event button(EventKind kind, uint8_t which) {
    Event event;
    event.kind = kind;
    event.button = which;
    return event;
}

const Event kSpaceDown = key(EventKind::KeyDown, Key::Space);
const Event kSpaceUp = key(EventKind::KeyUp, Key::Space);
const Event kLeftDown = key(EventKind::KeyDown, Key::Left);
const Event kLeftUp = key(EventKind::KeyUp, Key::Left);
const Event kClickDown = button(EventKind::MouseDown, 0);
const Event kClickUp = button(EventKind::MouseUp, 0);
const Event kRightClickUp = button(EventKind::MouseUp, 1);

Event plain(EventKind kind) {
    Event event;
    event.kind = kind;
    return event;
}

// Each row: the events pending after a wait, in order, and how many of them
// the frame takes (the rest wait for the next frame).
struct Case {
    const char* what;
    std::vector<Event> pending;
    size_t taken;
};

TEST(EventBatch, TakesEverythingUpToTheFirstEventThatUndoesOneItHolds) {
    const std::vector<Case> cases = {
        {"a chord: two keys down", {kSpaceDown, kLeftDown}, 2},
        {"a tap within one frame: the release waits", {kSpaceDown, kSpaceUp}, 1},
        {"let go and pressed again: the new press waits", {kSpaceUp, kSpaceDown}, 1},
        {"auto-repeats of a held key join", {kSpaceDown, kSpaceDown, kSpaceDown, kLeftDown}, 4},
        {"another key's release does not stop the batch", {kSpaceDown, kLeftUp, kSpaceDown}, 3},
        {"all behind the one that waits wait too", {kLeftDown, kLeftUp, kSpaceDown}, 1},
        {"a click within one frame", {kClickDown, kClickUp}, 1},
        {"another button's release joins", {kClickDown, kRightClickUp}, 2},
        {"motion, exposes and resizes always join",
         {kSpaceDown, plain(EventKind::MouseMove), plain(EventKind::Expose),
          plain(EventKind::Resize), kSpaceUp},
         4},
        {"a key and a button with the same number are apart",
         {kClickDown, key(EventKind::KeyUp, Key::Unknown)},
         2},
    };
    // The count stops at the first refusal, so later events are not even offered. With Left down,
    // Left up, Space down, the first is admitted, the second refused, and taken stays 1 although
    // Space alone would have fitted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventBatch batch;
        batch.clear();
        size_t taken = 0;
        while (taken < c.pending.size() && batch.admit(c.pending[taken]))
            ++taken;
        EXPECT_EQ(taken, c.taken);
    }
}

TEST(EventBatch, TheNextFrameTakesWhatWaited) {
    EventBatch batch;
    batch.clear();
    ASSERT_TRUE(batch.admit(kSpaceDown));
    ASSERT_FALSE(batch.admit(kSpaceUp));
    // clear must forget the held press, or the release would be refused again. Afterwards the
    // batch holds the release instead, so the roles swap and a new press is the one refused.
    batch.clear();
    EXPECT_TRUE(batch.admit(kSpaceUp));
    EXPECT_FALSE(batch.admit(kSpaceDown));
}

} // namespace
