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
    stepBoard();
    showBoard(advanced);
}

void GameEngine::stepBoard() {
    // The designed frame maps the keys after the board's frame, which reads
    // them in the next; the low-latency one before as well, so the very
    // frame that took a key reads it. A movie holds the controls set after
    // each frame, so while one plays or records the keys keep the designed
    // timing: its frames replay exactly in either mode.
    if (options.timing.lowLatency && !movieSession.playing() && !movieSession.recording())
        mapInput();
    currentMachine->runFrame();
    playSound(currentMachine.get());
    finishBoardFrame();
}

void GameEngine::showBoard(bool advanced) {
    PacmanMachine& board = *currentMachine;
    int32_t ahead = runAhead.frames();
    // The designed frame rebuilds the picture on every second frame (30 per
    // second); in between the framebuffer keeps the previous one. Run ahead,
    // it shows what a plain run shows that many frames later: the picture of
    // the last odd frame up to there.
    const bool everyFrame = options.timing.lowLatency || advanced;
    if (!everyFrame && ahead > 0 && ((board.getFrameCount() + ahead) & 1) == 0) --ahead;
    runAhead.runAhead(board, ahead);
    if (everyFrame || (board.getFrameCount() & 1)) drawPicture();
    runAhead.restore(board);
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
