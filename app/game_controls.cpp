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
}

void GameEngine::saveToSlot() {
    saveStateFile(slots.currentFile());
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
    loadStateFile(slots.currentFile());
}

void GameEngine::changeVolume(int32_t delta) {
    const int32_t changed = std::clamp(volume + delta, 0, GameOptions::kMaxVolume);
    if (changed == volume) return;
    volume = changed;
    sound.setVolume(volume);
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
