// A ROM archive of any bytes, loaded the way the process loads it. The
// archive is untrusted input: whatever it holds, loading must end in a clean
// failure that leaves the board as it was, or in a new board that runs.

#include <cstdio>
#include <string>

#include "testing/engine_harness.h"
#include "testing/fuzz_checks.h"
#include "testing/temp_dir.h"

namespace fuzzcheck {
namespace {

// One application object for the whole process, built like the process
// entry builds it, on the headless back end, in a private working directory
// (so a caller's paths must be absolute). There is no log.kuvlog there, so
// the loader's log lines are searched for and dropped.
EngineHarness& host() {
    static const ScopedWorkDir directory; // removed when the process ends
    static EngineHarness* const instance = [] {
        auto* harness = new EngineHarness(); // lives until the process ends
        // Start-up as the process entry does it; with no archive here yet it
        // only prepares the framebuffer and the index picture.
        harness->engine().init();
        return harness;
    }();
    return *instance;
}

} // namespace

std::string romLoader(const uint8_t* data, size_t size) {
    TestGameEngine& engine = host().engine();
    std::FILE* file = std::fopen("PUCKMAN.PAC", "wb");
    if (file == nullptr) return "cannot write the archive";
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) return "cannot write the archive";

    const PacmanMachine* before = engine.machine();
    const int32_t typeBefore = engine.getGameType();
    if (!engine.loadGameROM(GameEngine::kPacmanSet)) {
        if (engine.machine() != before || engine.getGameType() != typeBefore)
            return "a failed load changed the loaded board";
        return {};
    }
    // The new board is built while the old one still exists, so a new
    // board never has the old one's address.
    if (engine.machine() == nullptr || engine.machine() == before ||
        engine.getGameType() != GameEngine::kPacmanSet)
        return "a load that succeeded installed no new board";
    // A set that loads is hostile input too: run it for a drawn frame.
    host().tick();
    host().tick();
    return {};
}

} // namespace fuzzcheck
