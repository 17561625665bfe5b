// The player's controls beside the cabinet's: pause and save states.
#include "app/game_engine.h"
#include "engine/log.h"

namespace {

// Windows virtual-key codes, as the key messages carry them.
constexpr uint32_t kKeyPause = 'P';
constexpr uint32_t kKeySave = 116; // F5
constexpr uint32_t kKeyLoad = 120; // F9
// The digits 1-9 of the main keyboard and of the numeric keypad.
constexpr uint32_t kDigitOne = '1';
constexpr uint32_t kKeypadOne = 97;
constexpr int32_t kSlotCount = SaveSlots::kSlotCount;

// The slot a digit key selects, 0 for any other key.
int32_t slotOfKey(uint32_t virtualKey) {
    for (const uint32_t one : {kDigitOne, kKeypadOne})
        if (virtualKey >= one && virtualKey < one + kSlotCount)
            return static_cast<int32_t>(virtualKey - one) + 1;
    return 0;
}

} // namespace

void GameEngine::keyEvent(uint32_t virtualKey, bool down) {
    if (virtualKey >= heldKeys.size()) return;
    const bool repeat = down && heldKeys.test(virtualKey);
    heldKeys.set(virtualKey, down);
    if (!down || repeat) return;

    switch (virtualKey) {
    case kKeyPause: setPaused(!paused); return;
    case kKeySave: saveStateFile(slots.currentFile()); return;
    case kKeyLoad: loadStateFile(slots.currentFile()); return;
    default: break;
    }
    if (const int32_t slot = slotOfKey(virtualKey); slot != 0) slots.choose(slot);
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
