// The player's controls beside the cabinet's: pause and save states.
#include <cstdio>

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
    case kKeySave: return tellSaved(saveStateFile(slots.currentFile()));
    case kKeyLoad: return tellLoaded(loadStateFile(slots.currentFile()));
    default: break;
    }
    if (const int32_t slot = slotOfKey(key); slot != 0) {
        slots.choose(slot);
        char text[16];
        std::snprintf(text, sizeof text, "Slot %d", static_cast<int>(slots.current()));
        showMessage(text);
    }
}

// What F5 and F9 did, over the picture: a save into a folder that cannot
// be written, or a slot with nothing in it, is otherwise seen nowhere.
void GameEngine::tellSaved(savestate::Problem problem) {
    char text[64];
    if (problem == savestate::Problem::None) {
        std::snprintf(text, sizeof text, "Saved to slot %d", static_cast<int>(slots.current()));
    } else {
        std::snprintf(text, sizeof text, "Slot %d not saved: %s", static_cast<int>(slots.current()),
                      savestate::describe(problem));
    }
    showMessage(text);
}

void GameEngine::tellLoaded(savestate::Problem problem) {
    char text[64];
    if (problem == savestate::Problem::None) {
        std::snprintf(text, sizeof text, "Loaded slot %d", static_cast<int>(slots.current()));
    } else {
        std::snprintf(text, sizeof text, "Slot %d not loaded: %s",
                      static_cast<int>(slots.current()), savestate::describe(problem));
    }
    showMessage(text);
}

void GameEngine::setPaused(bool pause) {
    if (pause == paused) return;
    paused = pause;
    writeLog(paused ? "Paused\n" : "Resumed\n");
    // Without a board there is nothing to pause, and why stays shown.
    holdMessage(paused && failedSetText.empty() ? "PAUSED" : failedSetText);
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
