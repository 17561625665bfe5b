#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

namespace platform {

// The event queue of a back end whose system reports every event as it
// happens (SDL, the browser, a script), kept the way the desktop API keeps
// its own: there is no queue of mouse moves, only the pointer's newest
// position waiting as one pending move, handed out when nothing else is
// waiting; a click goes behind the move that led to it, so the position it
// leaves is the newest one. Fixed in size, so nothing allocates.
class EventQueue {
  public:
    static constexpr int32_t kCapacity = 64;

    // False, and nothing queued, when there is no room for it.
    bool post(const Event& event);
    // The oldest queued event, else the pending move; false when neither.
    bool take(Event& event);
    // The oldest queued event, leaving the pending move: for a back end
    // that hands the move out only once its system has nothing more either.
    bool takeQueued(Event& event);
    void clear();
    bool empty() const { return count == 0 && !movePending; }
    // How many more events fit (the pending move needs none).
    int32_t room() const { return kCapacity - count; }

  private:
    bool push(const Event& event);

    Event items[kCapacity];
    int32_t head = 0;
    int32_t count = 0;
    bool movePending = false;
    Event pendingMove;
};

} // namespace platform
