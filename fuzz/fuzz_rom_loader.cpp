// libFuzzer target: every input is written as PUCKMAN.PAC and loaded as the
// ROM set. The archive is untrusted input: whatever it holds, loading must
// end in a clean failure or a loaded board, never in a read or write outside
// a buffer, undefined behaviour or a leak.
//
// The target moves into a private directory before the first input, so the
// corpus, dictionary and artifact paths it is given must be absolute.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "testing/engine_harness.h"
#include "testing/temp_dir.h"

namespace {

// One application object for the whole run, built like the process entry
// builds it, on the headless back end. There is no log.kuvlog in the private
// directory, so the loader's log lines are searched for and dropped.
EngineHarness& host() {
    static EngineHarness* const instance = [] {
        // The private directory goes when the run ends normally.
        static const ScopedWorkDir directory;
        auto* harness = new EngineHarness(); // lives until the process ends
        // Start-up as the process entry does it; with no archive here yet it
        // only prepares the framebuffer and the index picture.
        if (harness->engine().init() != 0) std::abort();
        return harness;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen("PUCKMAN.PAC", "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    // A set that loads is hostile input too: run it for a drawn frame.
    EngineHarness& h = host();
    if (h.engine().loadGameROM(GameEngine::kPacmanSet)) {
        h.tick();
        h.tick();
    }
    return 0;
}
