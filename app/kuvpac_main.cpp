// kuvpac: the emulator in a desktop window. Without arguments and without
// a settings file it plays the PUCKMAN.PAC of the working directory 1:1 in
// a 240 x 320 window.
#include "app/game_engine.h"
#include "app/kuvpac_startup.h"
#include "app/utf8_arguments.h"
#include "engine/entry.h"
#ifdef _WIN32
#include "app/parent_console.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    useParentConsole();
#endif
    // --rom and --config take UTF-8 names, whatever the system's code page.
    const Utf8Arguments arguments(argc, argv);
    const KuvpacStart start = startKuvpac(arguments.count(), arguments.values());
    if (!start.run) return start.status;
    const GameOptions& game = start.options.game;
    return runEngine([&game](const EngineParams& params) { return new GameEngine(params, game); },
                     start.options.display);
}
