#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/game_options.h"
#include "engine/platform/platform.h"

// One scripted key press of the headless runner: the key goes down before
// engine frame `frame` (1-based) and up `count` frames later.
struct ScriptedPress {
    int32_t frame;
    platform::Key key;
    int32_t count;
};

struct HeadlessOptions {
    int32_t frames = 0;
    std::vector<ScriptedPress> presses;
    std::string rawPath;       // empty: no raw picture
    std::string pngPath;       // empty: no PNG picture
    std::string loadStatePath; // empty: start from the reset board
    std::string saveStatePath; // empty: no save state at the end
    std::string wavPath;       // empty: no sound file
    std::string recordPath;    // empty: no movie recorded
    std::string playPath;      // empty: no movie played
    bool bench = false;
    // --low-latency and --run-ahead; the runner is never paced, so the
    // true rate stays off.
    FrameTiming timing;
};

// The file name of --raw, --png and --wav that stands for standard output.
inline constexpr const char* kStandardOutputName = "-";

extern const char* const kHeadlessUsage;
// The --help text after the usage line.
extern const char* const kHeadlessHelp;

// Parses the command line (argv[0] is the program name). Every number must be
// plain decimal digits within range and every key one of the six the board
// reads or one of the player's keys p, f5, f9, backspace, tab, f6 and f12;
// --play and --load-state exclude each other; at most one output is
// standard output, and not beside --bench. On any fault it returns
// false and says why in `error`. --help and --version are answered before
// this parser runs (infoRequest), so here they are unknown arguments.
bool parseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options,
                          std::string& error);
