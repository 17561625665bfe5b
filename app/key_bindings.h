#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "app/actions.h"
#include "engine/key_chord.h"
#include "engine/platform/platform.h"

// Which keys and controller buttons play each action of actions().
struct ActionKeys {
    std::vector<KeyChord> keys;
    std::vector<platform::Key> pad; // a controller's codes (platform::isPadKey)
    bool operator==(const ActionKeys&) const = default;
};

struct Bindings {
    std::vector<ActionKeys> byAction; // in the order of actions()
    bool operator==(const Bindings&) const = default;

    // The table's own keys and buttons.
    static Bindings defaults();
};

// What the controller's controls stand for under the bindings: each
// button that plays an action stands for its own code (platform::Key::PadA
// ...), any other for nothing; the left stick goes with the d-pad, so it
// plays whatever the d-pad's directions play.
platform::PadKeys padKeysOf(const Bindings& bindings);

// The player's actions from key events. A key's first down plays the most
// specific chord it matches (KeyChord::matches); its auto-repeats play
// nothing; its going up ends what its down began, whatever modifiers are
// held by then. The cabinet's controls are not here: they reach the board
// through Input.
class KeyActions {
  public:
    KeyActions() = default;
    explicit KeyActions(const Bindings& bindings);

    struct Step {
        int32_t action = -1; // in actions(); -1 when the event plays none
        bool press = false;  // else the release
    };
    Step onKey(platform::Key key, uint8_t modifiers, bool down);

  private:
    struct ChordAction {
        KeyChord chord;
        int32_t action;
    };
    std::vector<ChordAction> chords;
    std::bitset<platform::kKeyCount> held;
    int8_t started[platform::kKeyCount] = {}; // the action + 1 a held key began, 0 none
};
