/*
 * Loads a game through the engine's start-up, then drives its board directly, one frame at a time.
 */
#include "tests/app/bundled_board.h"

#include "app/cabinet_controls.h"
#include "testing/scripted_game.h"

BundledBoard::BundledBoard(const std::string& archive, uint8_t dipSwitches) {
    GameOptions options;
    options.archivePath = archive;
    options.dipSwitches = dipSwitches;
    harness = std::make_unique<EngineHarness>(options);
    harness->engine().init();
}

void BundledBoard::frame(uint8_t controls) {
    board().runFrame();
    applyControls(board(), controls);
}

void BundledBoard::playUntil(uint32_t last) {
    // At count 9 the script is asked for 10 before the board runs; those controls go in after that
    // frame.
    while (board().getFrameCount() < last)
        frame(scriptedGameControls(board().getFrameCount() + 1));
}

std::vector<uint8_t> BundledBoard::snapshot() {
    std::vector<uint8_t> bytes(PacmanMachine::kStateSize);
    board().saveState(bytes.data());
    return bytes;
}
