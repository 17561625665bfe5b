#include "engine/event_batch.h"

namespace {

// Whether a change of one key or button may join: not when the batch holds
// its opposite, which this one would undo before any frame saw it.
template <size_t N>
bool admitChange(std::bitset<N>& same, const std::bitset<N>& opposite, size_t index) {
    if (index >= N) return true;
    if (opposite.test(index)) return false;
    same.set(index);
    return true;
}

} // namespace

void EventBatch::clear() {
    keysDown.reset();
    keysUp.reset();
    buttonsDown.reset();
    buttonsUp.reset();
}

bool EventBatch::admit(const platform::Event& event) {
    const auto key = static_cast<size_t>(event.key);
    const size_t button = event.button;
    switch (event.kind) {
    case platform::EventKind::KeyDown: return admitChange(keysDown, keysUp, key);
    case platform::EventKind::KeyUp: return admitChange(keysUp, keysDown, key);
    case platform::EventKind::MouseDown: return admitChange(buttonsDown, buttonsUp, button);
    case platform::EventKind::MouseUp: return admitChange(buttonsUp, buttonsDown, button);
    default: return true;
    }
}
