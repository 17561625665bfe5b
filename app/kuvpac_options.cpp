/*
 * Keeps kuvpac's options in one table and draws the command-line parser, the usage and the option
 * list of the help from it. Parsing and applying are separate steps: parseKuvpacCommandLine only
 * collects checked values, and applyCommandLine later runs each option's store function on a
 * KuvpacOptions. A caller can therefore fill in other settings between the two and still have the
 * command line win. settleArcade has to run after all stores, because it depends on what they left
 * behind.
 */
#include "app/kuvpac_options.h"

#include <algorithm>
#include <iterator>

#include "app/actions.h"
#include "app/key_bindings.h"
#include "app/settings_file.h"
#include "machine/pacman_machine.h"

namespace {

// The words "from 1 to 8" in the table are written by hand and do not follow this limit.
constexpr int64_t kMaxScale = DisplayOptions::kMaxScale;
// The board draws its picture into the top-left of the 240 x 320 frame.
constexpr platform::Size kBoardPicture{PacmanMachine::kScreenWidth, PacmanMachine::kScreenHeight};

// kuvpac's options, in the order the usage and the settings file show them.
constexpr OptionSpec kOptions[] = {
    {"rom", OptionType::Text, "FILE", 0, 0, "one file name",
     "the ROM archive to play (the log lines name this path)", "rom = \"PUCKMAN.PAC\"",
     [](KuvpacOptions& o, const OptionValue& v) { o.game.archivePath = v.text; }},
    {"dip", OptionType::Number, "VALUE", 0, 255, "one value from 0 to 255",
     "the DIP switches, 0-255 (default 201)", "dip = 201",
     [](KuvpacOptions& o, const OptionValue& v) {
         // The store functions check nothing themselves. This cast keeps the value only because
         // the range 0 to 255 was tested before.
         o.game.dipSwitches = static_cast<uint8_t>(v.number);
     }},
    {"scale", OptionType::Number, "N", 1, kMaxScale, "one factor from 1 to 8",
     "a window N times the size, 1-8, every pixel an N x N block", "scale = 2",
     [](KuvpacOptions& o, const OptionValue& v) {
         o.display.scale = static_cast<int32_t>(v.number);
     }},
    {"fullscreen", OptionType::Flag, "", 0, 0, "true or false",
     "fill the desktop at the largest whole scale that fits", "fullscreen = false",
     [](KuvpacOptions& o, const OptionValue& v) { o.display.fullscreen = v.flag; }},
    {"crop", OptionType::Flag, "", 0, 0, "true or false",
     "show the board's 224 x 288 picture alone, centred", "crop = false",
     [](KuvpacOptions& o, const OptionValue& v) {
         // False writes an empty size instead of leaving the field alone, so --crop=false takes
         // back a crop stored earlier.
         o.display.visible = v.flag ? kBoardPicture : platform::Size{};
     }},
    {"sound", OptionType::Flag, "", 0, 0, "true or false", "play the board's sound generator",
     "sound = false", [](KuvpacOptions& o, const OptionValue& v) { o.game.sound = v.flag; }},
    {"volume", OptionType::Number, "N", 0, GameOptions::kMaxVolume, "one value from 0 to 100",
     "the sound's volume, 0-100 (default 100)", "volume = 100",
     [](KuvpacOptions& o, const OptionValue& v) {
         o.game.volume = static_cast<int32_t>(v.number);
     }},
    {"low-latency", OptionType::Flag, "", 0, 0, "true or false",
     "a key in the very next picture, a picture every frame", "low-latency = false",
     [](KuvpacOptions& o, const OptionValue& v) { o.game.timing.lowLatency = v.flag; }},
    {"run-ahead", OptionType::Number, "N", 0, FrameTiming::kMaxRunAhead,
     "one count of frames from 0 to 4", "the picture N frames ahead (0-4), keys held as now",
     "run-ahead = 0",
     [](KuvpacOptions& o, const OptionValue& v) {
         o.game.timing.runAhead = static_cast<int32_t>(v.number);
         // The value alone cannot show that it was given: a run-ahead of 0 asked for beside arcade
         // has to stay 0, and 0 could as well be an untouched field.
         o.runAheadGiven = true;
     }},
    {"true-rate", OptionType::Flag, "", 0, 0, "true or false",
     "exactly 60.000 frames per second, the board's own rate", "true-rate = false",
     [](KuvpacOptions& o, const OptionValue& v) { o.game.timing.trueRate = v.flag; }},
    {"arcade", OptionType::Flag, "", 0, 0, "true or false",
     "the three above, with run-ahead 1 unless it is given", "arcade = false",
     [](KuvpacOptions& o, const OptionValue& v) { o.arcade = v.flag; }},
    {"speed", OptionType::Number, "PERCENT", GameOptions::kMinSpeed, GameOptions::kMaxSpeed,
     "one percent from 25 to 400", "the game's speed, 25-400 percent (default 100)", "speed = 100",
     [](KuvpacOptions& o, const OptionValue& v) {
         o.game.speedPercent = static_cast<int32_t>(v.number);
     }},
    {"fast-forward", OptionType::Number, "N", GameOptions::kMinFastForward,
     GameOptions::kMaxFastForward, "one multiple from 2 to 16",
     "fast-forward's most times the speed, 2-16 (default 8)", "fast-forward = 8",
     [](KuvpacOptions& o, const OptionValue& v) {
         o.game.fastForward = static_cast<int32_t>(v.number);
     }},
    {"record", OptionType::Text, "FILE", 0, 0, "one file name",
     "record the run's inputs as a movie, written at the end", "record = \"run.kuvmovie\"",
     [](KuvpacOptions& o, const OptionValue& v) { o.game.recordPath = v.text; }},
    {"play", OptionType::Text, "FILE", 0, 0, "one file name",
     "play a movie from its start; then the keys take over", "play = \"run.kuvmovie\"",
     [](KuvpacOptions& o, const OptionValue& v) { o.game.playPath = v.text; }},
};

// What a player wants of a cabinet: the key in the next picture, the turn
// the game decides shown in it too, at the board's own rate.
constexpr int32_t kArcadeRunAhead = 1;

// The options of the command line alone: where the settings are, and the
// requests that run no game.
constexpr std::string_view kConfig = "--config";
constexpr std::string_view kWriteConfig = "--write-config";

// Both views point into the argument they were split from, which has to outlive them.
struct Argument {
    std::string_view name;  // up to a '=', if any
    std::string_view value; // after it
    bool hasValue = false;  // there is a '='
};

// Only the first '=' splits, so --rom=a=b has the value a=b. For --scale= the value is empty but
// hasValue is true, which sets it apart from a bare --scale. An argument without leading dashes
// stays whole.
Argument split(std::string_view arg) {
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string_view::npos) return {arg, {}, false};
    return {arg.substr(0, equals), arg.substr(equals + 1), true};
}

// Gives null for --config and --write-config as well, since they are not in the table; callers
// have to handle those two by name.
const OptionSpec* specOfArgument(std::string_view name) {
    if (name.rfind("--", 0) != 0) return nullptr;
    return kuvpacOptionNamed(name.substr(2));
}

// Whether the argument, written without '=', takes the next one as its
// value.
bool takesNext(const Argument& arg) {
    // A flag takes a value only after '='. In "--sound false" the second word is therefore an
    // argument of its own, and an unknown one.
    if (arg.hasValue) return false;
    if (arg.name == kConfig) return true;
    const OptionSpec* spec = specOfArgument(arg.name);
    return spec != nullptr && spec->type != OptionType::Flag;
}

// Looks through the arguments before any of them is checked. Help ends the search at once, while
// version only sets a mark, so a --help further on still wins.
InfoRequest askedFor(int argc, const char* const* argv) {
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const Argument arg = split(argv[i]);
        if (arg.name == "-h" || arg.name == "--help") return InfoRequest::Help;
        if (arg.name == "--version") version = true;
        // Steps over a value, so that in "--rom --help" the second word counts as the file name
        // and not as a request.
        if (takesNext(arg)) ++i;
    }
    return version ? InfoRequest::Version : InfoRequest::None;
}

bool parseFlag(std::string_view text, bool& flag) {
    if (text == "true") {
        flag = true;
    } else if (text == "false") {
        flag = false;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::span<const OptionSpec> kuvpacOptionSpecs() {
    return kOptions;
}

// The name comes without its dashes. The result points into the constant table, so it stays valid
// and can be compared by address.
const OptionSpec* kuvpacOptionNamed(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name) return &spec;
    return nullptr;
}

// The range test includes both ends: 255 fits dip and 256 does not. A text only has to be
// non-empty; whether the file exists is not looked at.
bool optionValueFits(const OptionSpec& spec, const OptionValue& value) {
    switch (spec.type) {
    case OptionType::Flag: return true;
    case OptionType::Number: return value.number >= spec.min && value.number <= spec.max;
    case OptionType::Text: return !value.text.empty();
    }
    return false;
}

// Collects the values in the order given and applies none of them. After a false return the line
// may still hold the arguments before the fault.
bool parseKuvpacCommandLine(int argc, const char* const* argv, KuvpacCommandLine& line,
                            std::string& error) {
    line = KuvpacCommandLine{};
    line.info = askedFor(argc, argv);
    // A request for help or the version succeeds whatever else is on the line: "--scale 99 --help"
    // gives Help and no range error.
    if (line.info != InfoRequest::None) return true;

    bool haveConfig = false;
    for (int i = 1; i < argc; ++i) {
        const Argument arg = split(argv[i]);
        const std::string name(arg.name);
        // Handled before the table lookup, which would not find it and would report it as unknown.
        if (arg.name == kWriteConfig) {
            if (arg.hasValue) {
                error = name + " takes no value";
                return false;
            }
            if (line.writeConfig) {
                error = name + " given twice";
                return false;
            }
            line.writeConfig = true;
            continue;
        }
        const OptionSpec* spec = specOfArgument(arg.name);
        if (spec == nullptr && arg.name != kConfig) {
            error = "unknown argument '" + std::string(argv[i]) + "'";
            return false;
        }
        std::string_view text = arg.value;
        // The text is what follows '=' or else the next argument. For a bare flag it stays empty
        // and is not read.
        if (takesNext(arg)) {
            if (!takeValue(argc, argv, i, text, error)) return false;
        }
        if (spec == nullptr) { // --config
            if (haveConfig) {
                error = name + " given twice";
                return false;
            }
            // This is where --config= arrives, with a '=' and nothing after it.
            if (text.empty()) {
                error = name + " takes one file name";
                return false;
            }
            haveConfig = true;
            line.configPath = text;
            continue;
        }
        // Repeats are found by table entry and not by spelling, so "--scale 2 --scale=3" is one
        // option given twice.
        const auto given = std::find_if(line.given.begin(), line.given.end(),
                                        [spec](const auto& g) { return g.spec == spec; });
        if (given != line.given.end()) {
            error = name + " given twice";
            return false;
        }
        OptionValue value;
        bool good = false;
        switch (spec->type) {
        case OptionType::Flag:
            // A bare flag means true; parseFlag replaces this only when there is a '='.
            value.flag = true;
            good = !arg.hasValue || parseFlag(text, value.flag);
            break;
        case OptionType::Number:
            good = parseDecimal(text, spec->min, spec->max, value.number);
            break;
        case OptionType::Text:
            value.text = text;
            good = optionValueFits(*spec, value);
            break;
        }
        if (!good) {
            error = name + " takes " + std::string(spec->takes);
            return false;
        }
        line.given.push_back({spec, value});
    }
    // Waits for the end of the loop because the other options may follow --write-config. A
    // --config is not among the given values, so it passes.
    if (line.writeConfig && !line.given.empty()) {
        error = "--write-config writes the defaults: give it alone, or with --config FILE";
        return false;
    }
    return true;
}

// Call this after any other source of settings has been stored, since a later store replaces an
// earlier one. Arcade is settled from the merged result, so it counts wherever it was set.
void applyCommandLine(const KuvpacCommandLine& line, KuvpacOptions& options) {
    for (const KuvpacCommandLine::Given& given : line.given)
        given.spec->store(options, given.value);
    settleArcade(options);
}

// With arcade alone run-ahead becomes 1; with --run-ahead 3 beside it, 3 stays. Low latency and
// true rate are forced on, even over --low-latency=false. Without arcade nothing changes, and a
// second call gives the same result.
void settleArcade(KuvpacOptions& options) {
    if (!options.arcade) return;
    FrameTiming& timing = options.game.timing;
    timing.lowLatency = true;
    timing.trueRate = true;
    if (!options.runAheadGiven) timing.runAhead = kArcadeRunAhead;
}

// Applies the command line straight to the defaults. No settings file is read here, even when
// --config names one.
bool parseKuvpacOptions(int argc, const char* const* argv, KuvpacOptions& options,
                        std::string& error) {
    options = KuvpacOptions{};
    KuvpacCommandLine line;
    if (!parseKuvpacCommandLine(argc, argv, line, error)) return false;
    // These requests parse without a fault but leave no game to run, so they count as failures
    // here.
    if (line.info != InfoRequest::None || line.writeConfig) {
        error = "no options to run with";
        return false;
    }
    applyCommandLine(line, options);
    return true;
}

const char* kuvpacUsage() {
    // Built on the first call and kept until the program ends, which is why the returned pointer
    // stays valid.
    static const std::string usage = [] {
        constexpr size_t kWidth = 79;
        constexpr std::string_view kIndent = "             ";
        std::string text = "usage: kuvpac";
        size_t column = text.size();
        const auto add = [&](std::string_view name, std::string_view value) {
            std::string option = " [";
            option += name;
            if (!value.empty()) {
                option += ' ';
                option += value;
            }
            option += ']';
            // Breaks fall between options, not inside one. The text starts at 13 characters and "
            // [--rom FILE]" adds 13 more, so column is 26 after it; a line may fill all 79
            // columns.
            if (column + option.size() > kWidth) {
                text += '\n';
                text += kIndent;
                column = kIndent.size();
            }
            text += option;
            column += option.size();
        };
        for (const OptionSpec& spec : kOptions)
            add(std::string("--").append(spec.name), spec.value);
        add(kConfig, "FILE");
        text += "\n       kuvpac --write-config [--config FILE]";
        text += "\n       kuvpac --help | --version";
        return text;
    }();
    return usage.c_str();
}

namespace {

// The text and spaces up to the column where the explanation begins.
std::string padded(std::string_view text, size_t width) {
    std::string line(text);
    // The difference is taken only when the text is shorter than the width, because an unsigned
    // subtraction would wrap round. The extra space keeps long text apart from its explanation:
    // with width 20, 18 characters become 21 and 22 become 23.
    line.append(line.size() < width ? width - line.size() : 0, ' ');
    line += ' ';
    return line;
}

std::string optionColumn(std::string_view name, std::string_view value) {
    std::string text = "  --";
    text += name;
    if (!value.empty()) {
        text += ' ';
        text += value;
    }
    return text;
}

} // namespace

std::string kuvpacHelp() {
    std::string text = "Plays the Pac-Man board's ROM set from a zip archive, PUCKMAN.PAC of the\n"
                       "working directory (the folder it is started in) unless --rom names\n"
                       "another. The command line wins over the settings file.\n\n";
    // The longest entry, "  --fast-forward N", has 18 characters, so all the explanations line up.
    // An entry longer than 20 would push only its own explanation to the right.
    constexpr size_t kColumn = 20;
    for (const OptionSpec& spec : kOptions) {
        text += padded(optionColumn(spec.name, spec.value), kColumn);
        text += spec.help;
        text += '\n';
    }
    text += padded("  --config FILE", kColumn);
    text += "the settings file to read (and to write)\n";
    text += padded("  --write-config", kColumn);
    text += "write the default settings, commented, where the file\n";
    text += padded("", kColumn);
    text += "belongs; never over an existing one\n";
    text += padded("  -h, --help", kColumn);
    text += "this text\n";
    text += padded("  --version", kColumn);
    text += "the release\n";
    text += "\nA value may follow its option after '=' (--scale=3); a flag takes =true or\n"
            "=false.\n";

    text += "\nKeys (and a game controller's buttons), as the settings file can change them:\n";
    // The list shows the built-in bindings, not those a player has set in the settings file.
    const Bindings bindings = Bindings::defaults();
    const auto table = actions();
    // Indexing byAction with the table's index relies on defaults() adding one entry for each
    // action, even for one without keys.
    for (size_t i = 0; i < table.size(); ++i) {
        std::string keys = "  ";
        for (const KeyChord& chord : bindings.byAction[i].keys) {
            // A length of 2 is the bare indent, so the first name gets no comma. Pad buttons use
            // the same test, which puts a comma between the last key and the first button.
            if (keys.size() > 2) keys += ", ";
            keys += keyChordName(chord);
        }
        for (const platform::Key pad : bindings.byAction[i].pad) {
            if (keys.size() > 2) keys += ", ";
            keys += "pad ";
            keys += platform::padKeyName(pad);
        }
        text += padded(keys, 36);
        text += table[i].help;
        text += '\n';
    }
    text += "The left stick moves with the d-pad. Closing the window ends the program.\n";

    text += "\nThe settings file (kuvpac --write-config writes one to start from):\n";
    text += settingsPlaceText();
    return text;
}
