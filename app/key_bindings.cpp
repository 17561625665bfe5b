/*
 * Builds the default bindings and turns key events into the player's actions. An action is known
 * by its index in actions(): Bindings keeps one entry for each index, KeyActions copies the index
 * beside each chord, and onKey hands it back. onKey also remembers which keys are down, so one
 * KeyActions has to see both the downs and the ups.
 */
#include "app/key_bindings.h"

namespace {

using platform::Key;
using platform::PadButton;

// A controller's code for each button, in PadButton order.
constexpr Key kPadCodes[platform::kPadButtonCount] = {
    Key::PadLeft,
    Key::PadRight,
    Key::PadUp,
    Key::PadDown,
    Key::PadA,
    Key::PadB,
    Key::PadX,
    Key::PadY,
    Key::PadBack,
    Key::PadStart,
    Key::PadLeftShoulder,
    Key::PadRightShoulder,
    Key::PadLeftStick,
    Key::PadRightStick,
};

bool bound(const Bindings& bindings, Key padKey) {
    for (const ActionKeys& keys : bindings.byAction)
        for (const Key key : keys.pad)
            if (key == padKey) return true;
    return false;
}

} // namespace

Bindings Bindings::defaults() {
    Bindings bindings;
    for (const Action& action : actions()) {
        ActionKeys keys;
        for (const std::string_view name : action.keys) {
            KeyChord chord;
            // A name that is empty or does not parse is left out, but the action still gets its
            // entry, which keeps the indices aligned.
            if (!name.empty() && parseKeyChord(name, chord)) keys.keys.push_back(chord);
        }
        const Key pad = platform::padKeyNamed(action.pad);
        if (pad != Key::Unknown) keys.pad.push_back(pad);
        bindings.byAction.push_back(keys);
    }
    return bindings;
}

platform::PadKeys padKeysOf(const Bindings& bindings) {
    platform::PadKeys keys{};
    for (size_t i = 0; i < platform::kPadButtonCount; ++i)
        keys.buttons[i] = bound(bindings, kPadCodes[i]) ? kPadCodes[i] : Key::Unknown;
    // The stick's left, right, up and down: the d-pad's first four buttons.
    for (size_t i = 0; i < 4; ++i)
        keys.stick[i] = keys.buttons[i];
    return keys;
}

KeyActions::KeyActions(const Bindings& bindings) {
    const auto table = actions();
    for (size_t action = 0; action < bindings.byAction.size() && action < table.size(); ++action) {
        if (table[action].kind != ActionKind::Player) continue;
        const ActionKeys& keys = bindings.byAction[action];
        for (const KeyChord& chord : keys.keys)
            chords.push_back({chord, static_cast<int32_t>(action)});
        for (const Key pad : keys.pad)
            chords.push_back({{pad, 0}, static_cast<int32_t>(action)});
    }
}

KeyActions::Step KeyActions::onKey(Key key, uint8_t modifiers, bool down) {
    const auto code = static_cast<size_t>(key);
    if (code >= held.size()) return {};
    if (!down) {
        // Stored as action + 1: action 4 is kept as 5 and comes back as 4, and a key that began
        // nothing gives -1.
        const int32_t began = started[code] - 1;
        held.reset(code);
        started[code] = 0;
        return {began, false};
    }
    if (held.test(code)) return {}; // an auto-repeat
    // Marked before the search, so a key that matched nothing cannot start an action by
    // auto-repeat when a modifier is pressed later.
    held.set(code);
    const ChordAction* best = nullptr;
    // Only a strictly more specific chord replaces the best, so on a tie the earlier action wins.
    for (const ChordAction& entry : chords)
        if (entry.chord.matches(key, modifiers) &&
            (best == nullptr || entry.chord.specificity() > best->chord.specificity()))
            best = &entry;
    if (best == nullptr) return {};
    // An int8_t ends at 127, so the highest action index that fits is 126.
    started[code] = static_cast<int8_t>(best->action + 1);
    return {best->action, true};
}
