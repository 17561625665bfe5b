// The player's controls beside the cabinet's: the actions' keys, pause,
// save states and the volume. Rewind, fast-forward, frame advance and the
// speed are in app/game_time.cpp, screenshots in app/game_screenshot.cpp.
#include <algorithm>
#include <cstdio>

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
    slots.choose(slot);
    char text[16];
    std::snprintf(text, sizeof text, "Slot %d", static_cast<int>(slots.current()));
    showMessage(text);
}

void GameEngine::saveToSlot() {
    tellSaved(saveStateFile(slots.currentFile()));
}

void GameEngine::loadFromSlot() {
    // A movie holds inputs, not jumps: a state loaded in the middle would
    // leave the recording with nothing to replay it by.
    if (movieSession.recording()) {
        writeLog("Save state '%s' not loaded: a movie is being recorded\n",
                 slots.currentFile().c_str());
        char text[48];
        std::snprintf(text, sizeof text, "Slot %d not loaded: a movie is recording",
                      static_cast<int>(slots.current()));
        announce(text);
        return;
    }
    tellLoaded(loadStateFile(slots.currentFile()));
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

void GameEngine::changeVolume(int32_t delta) {
    const int32_t changed = std::clamp(volume + delta, 0, GameOptions::kMaxVolume);
    if (changed != volume) {
        volume = changed;
        sound.setVolume(volume);
        writeLog("Volume %d\n", volume);
    }
    // At either end the key changes nothing, but the player still sees where
    // the volume stands.
    char text[16];
    std::snprintf(text, sizeof text, "VOLUME %d", static_cast<int>(volume));
    announce(text);
}

void GameEngine::announce(std::string_view text) {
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
    if (problem != savestate::Problem::None) return problem;
    startsAtPowerOn = false;
    // The movie being played is left where the board now is not.
    if (movieSession.playing()) {
        movieSession.stopPlaying();
        writeLog("Movie '%s' stopped by a loaded state: the keys play on\n",
                 options.playPath.c_str());
    }
    // The loaded state is the newest frame: rewinding goes back to before it.
    if (history) history->push(*currentMachine);
    // Show the loaded screen now rather than on the next drawn frame, so a
    // load while paused is seen at once.
    drawPicture();
    return problem;
}
