#include <array>

#include "app/cabinet_controls.h"
#include "app/game_engine.h"
#include "app/picture.h"
#include "engine/input.h"
#include "engine/log.h"

namespace {

// The six keys of the cabinet and the controls they work, in the order the
// controls drive the board's input bits (app/cabinet_controls.h).
struct KeyControl {
    int32_t key;
    CabinetControl control;
};

constexpr std::array<KeyControl, 6> kKeyControls{{
    {KEY_SPACE, kControlCoin},
    {KEY_ESCAPE, kControlStart},
    {KEY_LEFT, kControlLeft},
    {KEY_RIGHT, kControlRight},
    {KEY_UP, kControlUp},
    {KEY_DOWN, kControlDown},
}};

} // namespace

void GameEngine::update() {
    if (!boIsActive) {
        writeLog("boIsActive is false\n");
        return;
    }
    // Without a board, or paused, the frame still has its samples: silent
    // ones, so the device stays fed and a recording keeps its length.
    if (!currentMachine) {
        playSound(nullptr);
        return;
    }
    if (rewinding) {
        rewindFrame();
        return;
    }
    if (paused && !advancing) {
        playSound(nullptr);
        return;
    }
    // A frame advanced by hand shows its picture whatever its number.
    const bool advanced = advancing;
    advancing = false;

    currentMachine->runFrame();
    playSound(currentMachine.get());
    // The picture is rebuilt on every second frame (30 per second); in
    // between the framebuffer keeps the previous one.
    if ((currentMachine->getFrameCount() & 1) != 0 || advanced) drawPicture();
    finishBoardFrame();
}

void GameEngine::drawPicture() {
    currentMachine->renderScreen(indexBuffer.get());
    convertPicture(indexBuffer.get(), currentMachine->getPalette(), framebuffer);
}

uint8_t GameEngine::controlsOfKeys() const {
    uint8_t controls = 0;
    for (const KeyControl& wiring : kKeyControls)
        if (input->isKeyHeld(wiring.key)) controls |= wiring.control;
    return controls;
}

void GameEngine::mapInput() {
    if (!currentMachine) return;
    applyControls(*currentMachine, controlsOfKeys());
}

void GameEngine::finishBoardFrame() {
    // The controls a movie plays stand in for the keys; either way they
    // reach the board after its frame, so the program reads them in the next.
    const uint8_t controls = movieSession.controls(controlsOfKeys());
    applyControls(*currentMachine, controls);
    const MovieSession::Playback playback = movieSession.afterFrame(*currentMachine, controls);
    if (playback == MovieSession::Playback::Finished ||
        playback == MovieSession::Playback::Desynced)
        movieEnded(playback, movieSession.playedFrames());
    if (history) history->push(*currentMachine);
}
