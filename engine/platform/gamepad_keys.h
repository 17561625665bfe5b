#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

namespace platform {

// The left stick's axes. They run from -32768 to 32767 (an end may reach
// 32768 when a back end flips an axis), x growing to the right and y
// growing downwards.
enum class PadAxis : uint8_t { LeftX, LeftY };

// Game controllers as the keys their controls stand for (PadKeys; by
// default the d-pad and the left stick are the four arrows, A is the coin
// (Space) and Start the start button (Escape)). A key goes down when the
// first of its controls (on any pad) is pressed and up when the last one
// lets go, so the d-pad and the stick, or two pads, never release each
// other's arrow.
//
// The stick has a dead zone and hysteresis: a direction is pressed beyond
// kStickPress and let go only inside kStickRelease, so a stick resting near
// the threshold does not chatter.
//
// A back end that is told of each control's change (SDL's events) makes one
// call per change; one that polls (XInput) makes the calls of a whole
// reading into one Changes, which then reports each key at most once.
class GamepadKeys {
  public:
    static constexpr int32_t kMaxPads = 4;
    static constexpr int32_t kStickPress = 16384;  // half way
    static constexpr int32_t kStickRelease = 8192; // the dead zone
    // The controls of one pad: its buttons, then the stick's directions.
    static constexpr int32_t kControls = static_cast<int32_t>(kPadButtonCount) + 4;

    struct Change {
        Key key;
        bool down;
    };
    // The key changes of one event or one reading, in the order they
    // happened. A key that went down and up again within them did not
    // change, so it is not reported; that bounds them at one per control.
    class Changes {
      public:
        void add(Change change);
        int32_t count() const { return size; }
        const Change& operator[](int32_t i) const { return items[i]; }
        const Change* begin() const { return items; }
        const Change* end() const { return items + size; }

      private:
        Change items[kControls] = {};
        int32_t size = 0;
    };

    GamepadKeys() { setKeys(kDefaultPadKeys); }

    // The keys the controls stand for from now on. Whatever the pads hold
    // is let go without a change: the new keys start at rest.
    void setKeys(const PadKeys& keys);

    // A pad outside 0 to kMaxPads - 1 changes nothing.
    void button(int32_t pad, PadButton button, bool down, Changes& changes);
    void axis(int32_t pad, PadAxis axis, int32_t value, Changes& changes);
    // The pad is gone: whatever it held is let go.
    void unplugged(int32_t pad, Changes& changes);

  private:
    void set(int32_t pad, int32_t control, bool on, Changes& changes);
    bool holds(int32_t pad, int32_t control) const;
    bool keyHeld(Key key) const;

    Key keyOf[kControls] = {};
    uint32_t held[kMaxPads] = {}; // one bit per control
};

} // namespace platform
