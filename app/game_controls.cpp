// The player's controls beside the cabinet's: pause and save states.
#include "app/game_engine.h"
#include "engine/log.h"

namespace {

using platform::Key;

constexpr Key kKeyPause = Key::P;
constexpr Key kKeySave = Key::F5;
constexpr Key kKeyLoad = Key::F9;
constexpr int32_t kSlotCount = SaveSlots::kSlotCount;

// The slot a digit key selects (1-9 of the main keyboard or of the numeric
// keypad), 0 for any other key.
int32_t slotOfKey(Key key) {
    const auto code = static_cast<int32_t>(key);
    for (const Key one : {Key::Digit1, Key::Keypad1}) {
        const auto first = static_cast<int32_t>(one);
        if (code >= first && code < first + kSlotCount) return code - first + 1;
    }
    return 0;
}

} // namespace

void GameEngine::keyEvent(Key key, bool down) {
    const auto code = static_cast<size_t>(key);
    if (code >= heldKeys.size()) return;
    const bool repeat = down && heldKeys.test(code);
    heldKeys.set(code, down);
    if (!down || repeat) return;

    switch (key) {
    case kKeyPause: setPaused(!paused); return;
    case kKeySave: saveStateFile(slots.currentFile()); return;
    case kKeyLoad: loadStateFile(slots.currentFile()); return;
    default: break;
    }
    if (const int32_t slot = slotOfKey(key); slot != 0) slots.choose(slot);
}

void GameEngine::setPaused(bool pause) {
    if (pause == paused) return;
    paused = pause;
    writeLog(paused ? "Paused\n" : "Resumed\n");
}

savestate::Problem GameEngine::saveStateFile(const std::string& path) {
    return slots.save(currentMachine.get(), romSetChecksum, path);
}

savestate::Problem GameEngine::loadStateFile(const std::string& path) {
    const savestate::Problem problem = slots.load(currentMachine.get(), romSetChecksum, path);
    // Show the loaded screen now rather than on the next drawn frame, so a
    // load while paused is seen at once.
    if (problem == savestate::Problem::None) drawPicture();
    return problem;
}
