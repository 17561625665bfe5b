#pragma once

#include <bitset>
#include <cstdint>

#include "engine/platform/platform.h"

// The events one frame takes when the main loop takes every pending event
// at once (EventTiming::AllAfterWait): all of them, up to the first that
// would undo a change the batch already holds, a key or a mouse button let
// go that went down in it, or pressed again after it was let go there.
// That event and all behind it wait for the next frame, so a tap shorter
// than a frame is still held for a whole frame, as the one-event loop
// gives it; auto-repeats of a held key join the batch.
class EventBatch {
  public:
    // A new frame's batch, empty.
    void clear();
    // True when the event joins this frame's batch (and is counted in it);
    // false when it must wait for the next frame.
    bool admit(const platform::Event& event);

  private:
    static constexpr size_t kButtons = 3;
    std::bitset<platform::kKeyCount> keysDown; // went down in this batch
    std::bitset<platform::kKeyCount> keysUp;   // went up in this batch
    std::bitset<kButtons> buttonsDown;
    std::bitset<kButtons> buttonsUp;
};
