#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/game_options.h"
#include "engine/entry.h"

// The options of kuvpac: what the emulator plays and how the window shows
// it. Without arguments and without a settings file both halves keep their
// defaults, the designed program.
struct KuvpacOptions {
    GameOptions game;
    DisplayOptions display;
    // --arcade stands for three options, --low-latency, --true-rate and
    // --run-ahead 1; a --run-ahead given anywhere keeps its own count. It is
    // settled once the settings file and the command line have both been
    // laid over (settleArcade), so neither order nor place matters.
    bool arcade = false;
    bool runAheadGiven = false;
};

// One option, as the command line (--NAME, --NAME VALUE or --NAME=VALUE)
// and the settings file (NAME = VALUE) both take it. A new option is one
// entry of kuvpacOptionSpecs().
enum class OptionType : uint8_t {
    Flag,   // --NAME or --NAME=true|false; a boolean in the file
    Number, // decimal digits from min to max; an integer in the file
    Text,   // any text but an empty one (a file name); a string in the file
};

struct OptionValue {
    bool flag = false;
    int64_t number = 0;
    std::string text;
    bool operator==(const OptionValue&) const = default;
};

struct OptionSpec {
    std::string_view name;
    OptionType type;
    std::string_view value; // its value in the usage ("N", "FILE"); "" for a flag
    int64_t min;            // Number
    int64_t max;
    std::string_view takes; // what a value must be: "one factor from 1 to 8"
    std::string_view help;  // what it does
    // The line the written settings file shows for it, commented out: its
    // default, or an example where the default is to go without.
    std::string_view example;
    void (*store)(KuvpacOptions& options, const OptionValue& value);
};

std::span<const OptionSpec> kuvpacOptionSpecs();
const OptionSpec* kuvpacOptionNamed(std::string_view name);
// Whether a value is one the option takes (a number in its range, a text
// that is not empty).
bool optionValueFits(const OptionSpec& spec, const OptionValue& value);

// The command line as it was given: the requests, and the options in their
// order, to be laid over the settings file's.
struct KuvpacCommandLine {
    InfoRequest info = InfoRequest::None;
    std::string configPath; // --config FILE; empty for the usual place
    bool writeConfig = false;
    struct Given {
        const OptionSpec* spec;
        OptionValue value;
    };
    std::vector<Given> given;
};

// Parses the command line (argv[0] is the program name). Each option may be
// given once; every value must be well formed and in range. -h or --help
// anywhere asks for the help, else --version for the release, whatever
// else is given (the value of an option that takes one is that value,
// though: --rom --help names a file). On any fault it returns false and
// says why in `error`.
bool parseKuvpacCommandLine(int argc, const char* const* argv, KuvpacCommandLine& line,
                            std::string& error);
// The given options over `options`: the command line wins. Then
// settleArcade.
void applyCommandLine(const KuvpacCommandLine& line, KuvpacOptions& options);
// With arcade set, the three options it stands for are on.
void settleArcade(KuvpacOptions& options);
// The command line alone over the defaults, as without a settings file.
// False on any fault, and on --help, --version or --write-config, which are
// no options to run with.
bool parseKuvpacOptions(int argc, const char* const* argv, KuvpacOptions& options,
                        std::string& error);

// The usage lines, and the --help text after them: every option and every
// key, from the tables.
const char* kuvpacUsage();
std::string kuvpacHelp();
