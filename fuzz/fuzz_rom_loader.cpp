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
#include <memory>
#include <string>
#include <unistd.h>

#include "app/game_engine.h"
#include "engine/platform/headless/headless.h"
#include "engine/platform/platform.h"
#include "engine/window.h"

namespace {

// One application object for the whole run, built once like the process
// entry builds it, on the headless back end. There is no log.kuvlog in the
// private directory, so the loader's log lines are searched for and dropped.
struct FuzzHost {
    platform::Window window = nullptr;
    platform::DeviceContext windowDC = nullptr;
    platform::Font font = nullptr;
    int32_t width = 240;
    int32_t height = 320;
    std::unique_ptr<GameEngine> engine;

    FuzzHost() {
        char pattern[] = "/tmp/kuvpac-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
        platform::headless::resetScript();
        platform::headless::useVirtualClock(0);
        if (!createMainWindow(1, window)) std::abort();
        windowDC = platform::getWindowDC(window);
        font = platform::getStockGuiFont();
        engine = std::make_unique<GameEngine>(EngineParams{window, windowDC, font, width, height});
    }
};

FuzzHost& host() {
    static FuzzHost* const instance = new FuzzHost(); // lives until the process ends
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameEngine& engine = *host().engine;
    std::FILE* file = std::fopen("PUCKMAN.PAC", "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    engine.loadGameROM(GameEngine::kPacmanSet);
    return 0;
}
