// The player's controls beside the cabinet's: pause, save states, rewind,
// fast-forward, frame advance and screenshots.
#include "app/game_engine.h"
#include "engine/log.h"

namespace {

using platform::Key;

constexpr Key kKeyPause = Key::P;
constexpr Key kKeySave = Key::F5;
constexpr Key kKeyLoad = Key::F9;
// Held, not pressed: the game goes back, or faster, while they are down.
constexpr Key kKeyRewind = Key::Backspace;
constexpr Key kKeyFastForward = Key::Tab;
constexpr Key kKeyFrameAdvance = Key::F6;
constexpr Key kKeyScreenshot = Key::F12;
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
    if (key == kKeyRewind) setRewinding(down);
    if (key == kKeyFastForward) setFastForwarding(down);
    if (!down || repeat) return;

    switch (key) {
    case kKeyPause: setPaused(!paused); return;
    case kKeySave: saveStateFile(slots.currentFile()); return;
    case kKeyLoad:
        // A movie holds inputs, not jumps: a state loaded in the middle
        // would leave the recording with nothing to replay it by.
        if (movieSession.recording()) {
            writeLog("Save state '%s' not loaded: a movie is being recorded\n",
                     slots.currentFile().c_str());
            return;
        }
        loadStateFile(slots.currentFile());
        return;
    case kKeyFrameAdvance: advanceFrame(); return;
    case kKeyScreenshot: takeScreenshot(); return;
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
