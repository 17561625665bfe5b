#pragma once

#include <string>

#include "app/game_options.h"
#include "engine/entry.h"

// The command line of kuvpac: what the emulator plays and how the window
// shows it. Without arguments both halves keep their defaults, the designed
// program.
struct KuvpacOptions {
    GameOptions game;
    DisplayOptions display;
};

extern const char* const kKuvpacUsage;
// The --help text after the usage line: the options and the keys.
extern const char* const kKuvpacHelp;

// Parses the command line (argv[0] is the program name). Each option may be
// given once; every value must be well formed and in range. On any fault it
// returns false and says why in `error`. --help and --version are answered
// before this parser runs (infoRequest), so here they are unknown arguments.
bool parseKuvpacOptions(int argc, const char* const* argv, KuvpacOptions& options,
                        std::string& error);
