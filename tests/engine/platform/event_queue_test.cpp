/*
 * Posts events to an EventQueue and compares what comes out, in order, with a written list. key()
 * and mouse() build the events; drain() empties the queue through take() and reduces them to Taken
 * pairs, which compare with ==. Each test has its own queue, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/event_queue.h"

// The queue the back ends without a system queue of their own share: events
// in order, the pointer's motion collapsed into one pending move handed out
// last, a click behind the move that led to it, and a full queue that
// refuses rather than loses what it holds.

namespace {

using platform::Event;
using platform::EventKind;

Event key(platform::Key k) {
    Event e;
    e.kind = EventKind::KeyDown;
    e.key = k;
    return e;
}
Event mouse(EventKind kind, int32_t x, int32_t y) {
    Event e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

struct Taken {
    EventKind kind;
    int32_t x;
    bool operator==(const Taken&) const = default;
};

std::vector<Taken> drain(platform::EventQueue& queue) {
    std::vector<Taken> taken;
    Event e;
    // take() hands out the pending move too, so the queue is empty once it returns false. For a
    // key the x field carries the key code; y is not compared.
    while (queue.take(e))
        taken.push_back({e.kind, e.kind == EventKind::KeyDown ? static_cast<int32_t>(e.key) : e.x});
    return taken;
}

TEST(EventQueue, MotionWaitsAsOneMoveBehindEverythingElse) {
    platform::EventQueue queue;
    // Each move replaces the one before, so only x = 1000 is left, and the key posted after it
    // still comes out first.
    for (int32_t x = 1; x <= 1000; ++x)
        ASSERT_TRUE(queue.post(mouse(EventKind::MouseMove, x, x)));
    ASSERT_TRUE(queue.post(key(platform::Key::Left)));
    EXPECT_EQ(drain(queue),
              (std::vector<Taken>{{EventKind::KeyDown, static_cast<int32_t>(platform::Key::Left)},
                                  {EventKind::MouseMove, 1000}}));
    EXPECT_TRUE(queue.empty());
}

TEST(EventQueue, AClickGoesBehindTheMoveThatLedToIt) {
    platform::EventQueue queue;
    queue.post(mouse(EventKind::MouseMove, 5, 6));
    // Posting a button event first puts the pending move into the queue, so 5 stays ahead of 7 and
    // isn't overwritten by 9. The last move, 13, has no click after it and is still pending when
    // drained.
    queue.post(mouse(EventKind::MouseDown, 7, 8));
    queue.post(mouse(EventKind::MouseMove, 9, 10));
    queue.post(mouse(EventKind::MouseUp, 11, 12));
    queue.post(mouse(EventKind::MouseMove, 13, 14));
    EXPECT_EQ(drain(queue), (std::vector<Taken>{{EventKind::MouseMove, 5},
                                                {EventKind::MouseDown, 7},
                                                {EventKind::MouseMove, 9},
                                                {EventKind::MouseUp, 11},
                                                {EventKind::MouseMove, 13}}));
}

TEST(EventQueue, TakeQueuedLeavesTheMoveForLater) {
    platform::EventQueue queue;
    queue.post(mouse(EventKind::MouseMove, 3, 3));
    Event e;
    // takeQueued() fails here while empty() is also false: a loop that calls only takeQueued()
    // until empty() is true would never end.
    EXPECT_FALSE(queue.takeQueued(e));
    EXPECT_FALSE(queue.empty());
    ASSERT_TRUE(queue.take(e));
    EXPECT_EQ(e.kind, EventKind::MouseMove);
}

TEST(EventQueue, AFullQueueRefusesAndKeepsWhatItHolds) {
    platform::EventQueue queue;
    for (int32_t i = 0; i < platform::EventQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.post(mouse(EventKind::MouseDown, i, 0)));
    EXPECT_FALSE(queue.post(key(platform::Key::Space)));
    EXPECT_TRUE(queue.post(mouse(EventKind::MouseMove, 99, 0))) << "the move needs no room";
    // A click with a move pending needs two places. It is refused as a whole, and the move stays
    // pending, which is why 99 still comes out last.
    EXPECT_FALSE(queue.post(mouse(EventKind::MouseUp, 0, 0))) << "nor room for it and its move";
    const std::vector<Taken> taken = drain(queue);
    ASSERT_EQ(taken.size(), static_cast<size_t>(platform::EventQueue::kCapacity) + 1);
    for (int32_t i = 0; i < platform::EventQueue::kCapacity; ++i)
        EXPECT_EQ(taken[static_cast<size_t>(i)], (Taken{EventKind::MouseDown, i}));
    EXPECT_EQ(taken.back(), (Taken{EventKind::MouseMove, 99}));
    queue.post(key(platform::Key::Space));
    queue.clear();
    EXPECT_TRUE(queue.empty());
}

} // namespace
