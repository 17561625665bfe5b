#pragma once

#include <array>
#include <cstdint>

#include "machine/pacman_machine.h"

// The board a few frames ahead of itself, to be shown rather than lived:
// runAhead saves the whole board, runs it on with the input it holds, and
// restore puts it back exactly as it was, its frame count too. Between the
// two the board is the future; before and after, the real timeline, which
// is all that sound, save states and recordings ever see. The snapshot
// lives here, so a frame allocates nothing.
class RunAhead {
  public:
    static constexpr int32_t kMaxFrames = 4;

    // 0 to kMaxFrames frames ahead; 0 leaves the board alone.
    explicit RunAhead(int32_t frames);

    int32_t frames() const { return count; }
    // Saves the board and runs it `frames` frames on, at most frames();
    // none leaves it alone.
    void runAhead(PacmanMachine& board, int32_t frames);
    // The board as it was before runAhead.
    void restore(PacmanMachine& board);

  private:
    int32_t count;
    bool ahead = false;
    int32_t savedFrameCount = 0;
    std::array<uint8_t, PacmanMachine::kStateSize> snapshot{};
};
