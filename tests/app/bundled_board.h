#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/engine_harness.h"
#include "testing/temp_dir.h"

// The bundled game's board as the emulator loads it, in a working directory
// of its own, for tests that drive the board frame by frame with the
// cabinet's controls.
class BundledBoard {
  public:
    explicit BundledBoard(const std::string& archive, uint8_t dipSwitches = 201);

    bool loaded() const { return harness->engine().machine() != nullptr; }
    PacmanMachine& board() { return *harness->engine().machine(); }
    uint32_t romSet() const { return harness->engine().getRomSetChecksum(); }
    EngineHarness& engine() { return *harness; }
    const ScopedWorkDir& directory() const { return dir; }

    // One board frame, then the controls for the next, as the emulator's
    // frame applies them.
    void frame(uint8_t controls);
    // Frames until the frame count reaches `last`, with the scripted game's
    // controls (testing/scripted_game.h).
    void playUntil(uint32_t last);
    std::vector<uint8_t> snapshot();

  private:
    ScopedWorkDir dir;
    std::unique_ptr<EngineHarness> harness;
};
