/*
 * Keeps events in a ring whose oldest entry is at head, with the newest mouse move held outside it
 * until take finds the ring empty or a click pushes it in.
 */
#include "engine/platform/event_queue.h"

namespace platform {

bool EventQueue::push(const Event& event) {
    if (count == kCapacity) return false;
    // With head 60 and 10 events waiting, the next goes into slot 6.
    items[(head + count) % kCapacity] = event;
    ++count;
    return true;
}

bool EventQueue::post(const Event& event) {
    switch (event.kind) {
    case EventKind::MouseMove:
        pendingMove = event; // a newer position replaces the older
        movePending = true;
        return true;
    case EventKind::MouseDown:
    case EventKind::MouseUp:
        if (movePending) {
            // With 63 slots taken the click is refused and the move stays pending.
            if (count + 2 > kCapacity) return false;
            push(pendingMove);
            movePending = false;
        }
        return push(event);
    default: return push(event);
    }
}

bool EventQueue::takeQueued(Event& event) {
    if (count == 0) return false;
    event = items[head];
    head = (head + 1) % kCapacity;
    --count;
    return true;
}

bool EventQueue::take(Event& event) {
    if (takeQueued(event)) return true;
    if (!movePending) return false;
    event = pendingMove;
    movePending = false;
    return true;
}

void EventQueue::clear() {
    head = 0;
    count = 0;
    movePending = false;
}

} // namespace platform
