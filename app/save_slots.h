#pragma once

#include <cstdint>
#include <string>

#include "app/save_state.h"
#include "machine/pacman_machine.h"

// The player's save states: the slot that F5 and F9 use (1 to 9, the files
// "kuvpac-N.state" of the working directory), and the saving and loading of
// a board's state file. Each save, load and refusal writes one log line.
class SaveSlots {
  public:
    static constexpr int32_t kSlotCount = 9;

    static std::string fileName(int32_t slot);
    int32_t current() const { return slot; }
    std::string currentFile() const { return fileName(slot); }
    // Chooses a slot from 1 to kSlotCount, with its log line; any other
    // number changes nothing.
    void choose(int32_t chosen);

    // Writes the board's state (none: nothing to save) whole or not at all.
    savestate::Problem save(PacmanMachine* board, uint32_t romSet, const std::string& path) const;
    // Checks the file completely before it touches the board, so a refused
    // file changes nothing. A loaded state brings its frame count along.
    savestate::Problem load(PacmanMachine* board, uint32_t romSet, const std::string& path) const;

  private:
    int32_t slot = 1;
};
