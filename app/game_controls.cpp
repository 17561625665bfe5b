// The player's controls beside the cabinet's: pause and save states.
#include <cstdio>
#include <vector>

#include "app/game_engine.h"
#include "engine/log.h"

namespace {

using platform::Key;

constexpr Key kKeyPause = Key::P;
constexpr Key kKeySave = Key::F5;
constexpr Key kKeyLoad = Key::F9;
constexpr int32_t kSlotCount = 9;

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
    case kKeySave: saveStateFile(slotFileName(saveSlot)); return;
    case kKeyLoad: loadStateFile(slotFileName(saveSlot)); return;
    default: break;
    }
    if (const int32_t slot = slotOfKey(key); slot != 0) {
        saveSlot = slot;
        writeLog("Save state slot %d\n", slot);
    }
}

void GameEngine::setPaused(bool pause) {
    if (pause == paused) return;
    paused = pause;
    writeLog(paused ? "Paused\n" : "Resumed\n");
}

std::string GameEngine::slotFileName(int32_t slot) {
    char name[32];
    std::snprintf(name, sizeof name, "kuvpac-%d.state", static_cast<int>(slot));
    return name;
}

savestate::Problem GameEngine::saveStateFile(const std::string& path) {
    savestate::Problem problem = savestate::Problem::None;
    if (!currentMachine) {
        problem = savestate::Problem::NoMachine;
    } else {
        std::array<uint8_t, savestate::kFileSize> file{};
        savestate::encode(*currentMachine, romSetChecksum, file);
        if (!savestate::writeFileWhole(path, file.data(), file.size()))
            problem = savestate::Problem::Unwritable;
    }
    if (problem == savestate::Problem::None) {
        writeLog("Save state saved to '%s'\n", path.c_str());
    } else {
        writeLog("Save state '%s' not saved: %s\n", path.c_str(), savestate::describe(problem));
    }
    return problem;
}

savestate::Problem GameEngine::loadStateFile(const std::string& path) {
    std::vector<uint8_t> file;
    uint32_t frameCount = 0;
    savestate::Problem problem = savestate::Problem::NoMachine;
    if (currentMachine) problem = savestate::readFile(path, file);
    if (problem == savestate::Problem::None)
        problem = savestate::check(file, romSetChecksum, frameCount);
    if (problem != savestate::Problem::None) {
        writeLog("Save state '%s' refused: %s\n", path.c_str(), savestate::describe(problem));
        return problem;
    }

    currentMachine->loadState(file.data() + savestate::kHeaderSize);
    // The snapshot leaves the frame count out; restoring it keeps the frames
    // the picture is drawn on where they were in the saved run.
    currentMachine->frameCount = static_cast<int32_t>(frameCount);
    // Show the loaded screen now rather than on the next drawn frame, so a
    // load while paused is seen at once.
    drawPicture();
    writeLog("Save state loaded from '%s'\n", path.c_str());
    return problem;
}
