#include "app/run_ahead.h"

#include <algorithm>

RunAhead::RunAhead(int32_t frames) : count(std::clamp(frames, 0, kMaxFrames)) {}

void RunAhead::runAhead(PacmanMachine& board, int32_t frames) {
    frames = std::min(frames, count);
    if (frames <= 0) return;
    board.saveState(snapshot.data());
    // The snapshot leaves the frame count out: it decides which frames the
    // picture is drawn on, so it comes back by hand.
    savedFrameCount = board.frameCount;
    ahead = true;
    for (int32_t i = 0; i < frames; ++i)
        board.runFrame();
}

void RunAhead::restore(PacmanMachine& board) {
    if (!ahead) return;
    board.loadState(snapshot.data());
    board.frameCount = savedFrameCount;
    ahead = false;
}
