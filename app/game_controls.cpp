// The player's controls beside the cabinet's: pause and save states.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/game_engine.h"
#include "engine/input.h"
#include "engine/log.h"

void GameEngine::keyEvent(platform::Key key, uint8_t modifiers, bool down) {
    const KeyActions::Step step = keyActions.onKey(key, modifiers, down);
    if (step.action < 0) return;
    const Action& action = actions()[static_cast<size_t>(step.action)];
    const ActionHandler handler = step.press ? action.press : action.release;
    if (handler != nullptr) handler(*this);
}

void GameEngine::applyBindings() {
    const Bindings& bindings = options.bindings;
    // Keys that play a cabinet control unless told otherwise act as every
    // unnamed key does, then the bound ones take their controls.
    const auto table = actions();
    for (size_t code = 0; code < platform::kKeyCount; ++code) {
        const auto key = static_cast<platform::Key>(code);
        for (const Action& action : table)
            if (action.kind == ActionKind::Cabinet && mapKey(key) == action.inputKey)
                bindKeyIndex(key, KEY_ENTER);
    }
    for (size_t i = 0; i < table.size() && i < bindings.byAction.size(); ++i) {
        if (table[i].kind != ActionKind::Cabinet) continue;
        for (const KeyChord& chord : bindings.byAction[i].keys)
            bindKeyIndex(chord.key, table[i].inputKey);
        for (const platform::Key pad : bindings.byAction[i].pad)
            bindKeyIndex(pad, table[i].inputKey);
    }
    setPadKeys(padKeysOf(bindings));
    useFullscreenKeys(false);
    keyActions = KeyActions(bindings);
}

void GameEngine::chooseSlot(int32_t slot) {
    saveSlot = slot;
    writeLog("Save state slot %d\n", slot);
}

void GameEngine::saveToSlot() {
    saveStateFile(slotFileName(saveSlot));
}

void GameEngine::loadFromSlot() {
    loadStateFile(slotFileName(saveSlot));
}

void GameEngine::changeVolume(int32_t delta) {
    const int32_t changed = std::clamp(volume + delta, 0, 100);
    if (changed == volume) return;
    volume = changed;
    amplifier.setVolume(volume);
    writeLog("Volume %d\n", volume);
    char text[16];
    std::snprintf(text, sizeof text, "VOLUME %d", static_cast<int>(volume));
    announce(text);
}

void GameEngine::announce(std::string_view /*text*/) {}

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
