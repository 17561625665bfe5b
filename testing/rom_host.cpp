#include "testing/rom_host.h"

#include <cstdio>

#include "testing/temp_dir.h"

namespace fuzzcheck {

EngineHarness& romHost() {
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

std::string writeArchive(const uint8_t* data, size_t size) {
    romHost(); // in its directory
    std::FILE* file = std::fopen("PUCKMAN.PAC", "wb");
    if (file == nullptr) return "cannot write the archive";
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) return "cannot write the archive";
    return {};
}

} // namespace fuzzcheck
