/*
 * Turns the headless runner's argument list into one HeadlessOptions, or into a message about the
 * first fault it meets. parseHeadlessOptions walks the arguments once; the small parsers before it
 * each judge one piece of text and answer only yes or no, so their caller words the message.
 * Checks that compare options with each other wait until the walk has ended, because the options
 * may come in any order. The usage and help texts are plain literals that repeat the names and
 * ranges of the parser, so a change to one side has to be made on the other.
 */
#include "app/headless_options.h"

#include <array>
#include <string_view>

#include "app/command_line.h"

const char* const kHeadlessUsage =
    "usage: kuvpac-headless --frames N [--press FRAME:KEY:COUNT]... [--raw FILE] [--png FILE]\n"
    "                       [--wav FILE] [--load-state FILE] [--save-state FILE] [--bench]\n"
    "                       [--low-latency] [--run-ahead N] [--record FILE] [--play FILE]\n"
    "       kuvpac-headless --help | --version";

// The ranges 1-1000000000 and 0-4 are text here and again in the error messages below; neither
// follows kMaxFrames or FrameTiming::kMaxRunAhead by itself.
const char* const kHeadlessHelp =
    "Plays the PUCKMAN.PAC of the working directory on the scripted back end for\n"
    "N engine frames, as fast as the host allows.\n"
    "\n"
    "  --frames N               engine frames to run, 1-1000000000\n"
    "  --press FRAME:KEY:COUNT  KEY goes down before frame FRAME and up COUNT\n"
    "                           frames later; KEY is left, right, up, down, space,\n"
    "                           escape, or p (pause), f5 (save), f9 (load),\n"
    "                           backspace (rewind: a frame back each frame held),\n"
    "                           tab (fast-forward), f6 (a paused game's next frame),\n"
    "                           f12 (a screenshot in the working directory)\n"
    "  --raw FILE               the last picture, 240 x 320 RGB565 little-endian\n"
    "  --png FILE               the last picture as PNG\n"
    "  --wav FILE               the sound of the whole run, 48000 Hz mono 16-bit PCM\n"
    "  --load-state FILE        start from this save state, before the first frame\n"
    "  --save-state FILE        write a save state after the last frame\n"
    "  --record FILE            record the run's inputs as a movie\n"
    "  --play FILE              play a movie from its start (not with --load-state);\n"
    "                           the run stops with status 1 where it leaves the\n"
    "                           recorded run, and after its end the presses play on\n"
    "  --bench                  print the emulated frames per second\n"
    "  --low-latency            keys read by the frame they go down before, and a\n"
    "                           picture every frame\n"
    "  --run-ahead N            the picture shows the board N frames ahead (0-4),\n"
    "                           with the keys held now; the board itself, its sound\n"
    "                           and its save states are untouched\n"
    "\n"
    "FILE - for --raw, --png or --wav is standard output (one of them at most).\n";

namespace {

// A run long enough for any benchmark, short enough that FRAME + COUNT never
// leaves 32 bits.
constexpr int64_t kMaxFrames = 1000000000;

// Names are compared exactly, so F5 in capitals is not found.
struct KeyName {
    std::string_view name;
    platform::Key key;
};

// The six keys the board reads, then the player's pause and save-state
// keys, then those of time: rewind, fast-forward, frame advance, screenshot.
constexpr std::array<KeyName, 13> kKeyNames{{
    {"left", platform::Key::Left},
    {"right", platform::Key::Right},
    {"up", platform::Key::Up},
    {"down", platform::Key::Down},
    {"space", platform::Key::Space},
    {"escape", platform::Key::Escape},
    {"p", platform::Key::P},
    {"f5", platform::Key::F5},
    {"f9", platform::Key::F9},
    {"backspace", platform::Key::Backspace},
    {"tab", platform::Key::Tab},
    {"f6", platform::Key::F6},
    {"f12", platform::Key::F12},
}};

// Decimal digits only: no sign, no blanks, no trailing text, 1..kMaxFrames
// by value, so leading zeros are fine however many there are.
bool parseCount(std::string_view text, int32_t& value) {
    // The limit of 1000000000 is below the 2147483647 an int32_t holds, so the cast loses nothing.
    // On failure the caller's value stays as it was.
    int64_t parsed = 0;
    if (!parseDecimal(text, 1, kMaxFrames, parsed)) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool parseKey(std::string_view text, platform::Key& key) {
    for (const KeyName& entry : kKeyNames) {
        if (entry.name == text) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

// Splits at the first two colons. In 60:left:5 they are at 2 and 7, which gives 60, the four
// characters of left, and 5. A third colon ends up in the last part, where parseCount refuses it.
bool parsePress(std::string_view text, ScriptedPress& press) {
    const size_t first = text.find(':');
    if (first == std::string_view::npos) return false;
    const size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    // The fields are filled from left to right and the first bad one stops the rest, so after
    // false the press may be half written and has to be dropped.
    return parseCount(text.substr(0, first), press.frame) &&
           parseKey(text.substr(first + 1, second - first - 1), press.key) &&
           parseCount(text.substr(second + 1), press.count);
}

} // namespace

bool parseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options,
                          std::string& error) {
    // The repeat checks below read a set flag or a filled path as already given, so anything left
    // from an earlier call has to go first. After a false return the options hold what was
    // accepted before the fault.
    options = HeadlessOptions{};
    bool haveFrames = false;
    // A run-ahead of 0 is a value the user may give, so the field itself cannot tell whether the
    // option has been seen.
    bool haveRunAhead = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A new option with a value needs its name here and a branch below. Without the name it is
        // refused as unknown; without the branch it would fall through to the save-state path.
        // Names are compared whole, so --frames=60 is unknown here.
        const bool takesValue = arg == "--frames" || arg == "--press" || arg == "--raw" ||
                                arg == "--png" || arg == "--wav" || arg == "--load-state" ||
                                arg == "--save-state" || arg == "--run-ahead" ||
                                arg == "--record" || arg == "--play";
        if (arg == "--bench" || arg == "--low-latency") {
            // The flag is its own mark for being given, which works only while both fields start
            // out false.
            bool& flag = arg == "--bench" ? options.bench : options.timing.lowLatency;
            if (flag) {
                error = std::string(arg) + " given twice";
                return false;
            }
            flag = true;
            continue;
        }
        if (!takesValue) {
            error = "unknown argument '" + std::string(arg) + "'";
            return false;
        }
        std::string_view value;
        // The value is the argument after the name, and i has to end up on it, or the loop would
        // go on to read the value as an option.
        if (!takeValue(argc, argv, i, value, error)) return false;
        if (arg == "--frames") {
            // The repeat is tested first, so a second --frames never overwrites the count already
            // stored.
            if (haveFrames || !parseCount(value, options.frames)) {
                error = "--frames takes one count from 1 to 1000000000";
                return false;
            }
            haveFrames = true;
        } else if (arg == "--run-ahead") {
            int64_t frames = 0;
            // parseCount starts at 1, so it cannot be used where 0 is allowed.
            if (haveRunAhead || !parseDecimal(value, 0, FrameTiming::kMaxRunAhead, frames)) {
                error = "--run-ahead takes one count of frames from 0 to 4";
                return false;
            }
            haveRunAhead = true;
            options.timing.runAhead = static_cast<int32_t>(frames);
        } else if (arg == "--press") {
            ScriptedPress press{};
            if (!parsePress(value, press)) {
                error = "--press takes FRAME:KEY:COUNT with KEY one of left, right, up, down, "
                        "space, escape, p, f5, f9, backspace, tab, f6, f12";
                return false;
            }
            // Presses keep the order of the command line: they are not sorted by frame, and
            // overlapping or repeated ones are accepted.
            options.presses.push_back(press);
        } else {
            // A file name is never empty, so an empty path is one not yet given.
            std::string& path = arg == "--raw"          ? options.rawPath
                                : arg == "--png"        ? options.pngPath
                                : arg == "--wav"        ? options.wavPath
                                : arg == "--load-state" ? options.loadStatePath
                                : arg == "--record"     ? options.recordPath
                                : arg == "--play"       ? options.playPath
                                                        : options.saveStatePath;
            // One test covers both a second use of the option and an empty name. Storing an empty
            // name would leave the path looking as if it had not been given.
            if (!path.empty() || value.empty()) {
                error = std::string(arg) + " takes one file name";
                return false;
            }
            path = value;
        }
    }
    if (!haveFrames) {
        error = "--frames is required";
        return false;
    }
    // A movie starts where it was recorded, from power-on or its own state.
    if (!options.playPath.empty() && !options.loadStatePath.empty()) {
        error = "--play starts where its movie does: not with --load-state";
        return false;
    }
    for (const ScriptedPress& press : options.presses) {
        // Checked only now because --press may stand before --frames. With --frames 60 a press at
        // frame 60 is accepted and one at 61 refused; the release is not checked, so a key may
        // still be down at the end.
        if (press.frame > options.frames) {
            error = "a press starts after the last frame";
            return false;
        }
    }
    // Standard output carries one stream of bytes: one file, and no
    // --bench line mixed into it.
    int32_t onStandardOutput = 0;
    // Only the three outputs that accept - are counted; the state and movie paths are left out.
    for (const std::string* path : {&options.rawPath, &options.pngPath, &options.wavPath})
        onStandardOutput += *path == kStandardOutputName ? 1 : 0;
    if (onStandardOutput > 1) {
        error = "only one of --raw, --png and --wav can be - (standard output)";
        return false;
    }
    // Two or more have already been refused, so the count is 0 or 1 here.
    if (onStandardOutput == 1 && options.bench) {
        error = "--bench prints on standard output, which - already takes";
        return false;
    }
    return true;
}
