// kuvpac: the emulator in a desktop window. Without arguments it plays the
// PUCKMAN.PAC of the working directory 1:1 in a 240 x 320 window.
#include <cstdio>

#include "app/command_line.h"
#include "app/game_engine.h"
#include "app/kuvpac_options.h"
#include "app/utf8_arguments.h"
#include "engine/entry.h"
#ifdef _WIN32
#include "app/parent_console.h"
#endif

namespace {
constexpr int kBadArguments = 2;
} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    useParentConsole();
#endif
    // --rom takes a UTF-8 name, whatever the system's code page.
    const Utf8Arguments arguments(argc, argv);
    const int count = arguments.count();
    const char* const* values = arguments.values();
    if (answerInfoRequest(count, values, "kuvpac", kKuvpacUsage, kKuvpacHelp)) return 0;
    KuvpacOptions options;
    std::string error;
    if (!parseKuvpacOptions(count, values, options, error)) {
        std::fprintf(stderr, "kuvpac: %s\n%s\n", error.c_str(), kKuvpacUsage);
        return kBadArguments;
    }
    const GameOptions& game = options.game;
    return runEngine([&game](const EngineParams& params) { return new GameEngine(params, game); },
                     options.display);
}
