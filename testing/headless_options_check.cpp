// The headless runner's command line: any arguments are either refused with
// a reason or give options within their documented ranges, and options that
// parse can be written back as a command line that parses to the same.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/headless_options.h"
#include "testing/fuzz_checks.h"
#include "testing/fuzz_input.h"

namespace fuzzcheck {
namespace {

// The upper bound for both the frame count and a press count; it fits an int32_t, whose maximum is
// 2147483647.
constexpr int32_t kMaxCount = 1000000000;
// Bounds the work per input: whatever follows the 64th argument is ignored.
constexpr size_t kMaxArguments = 64;

using platform::Key;

// Pairs a key with the spelling used for it in a --press argument. A key the parser accepts but
// the table lacks is reported by checkRanges, so a new key has to be added here too.
struct KeyName {
    Key key;
    const char* name;
};
// The six keys the board reads, then the player's pause, save and load,
// rewind, fast-forward, frame advance and screenshot.
constexpr std::array<KeyName, 13> kKeys{{{Key::Left, "left"},
                                         {Key::Right, "right"},
                                         {Key::Up, "up"},
                                         {Key::Down, "down"},
                                         {Key::Space, "space"},
                                         {Key::Escape, "escape"},
                                         {Key::P, "p"},
                                         {Key::F5, "f5"},
                                         {Key::F9, "f9"},
                                         {Key::Backspace, "backspace"},
                                         {Key::Tab, "tab"},
                                         {Key::F6, "f6"},
                                         {Key::F12, "f12"}}};

// Gives null for a key outside the table, which checkRanges turns into a failure before
// commandLine relies on the name.
const char* optionName(Key key) {
    for (const KeyName& entry : kKeys)
        if (entry.key == key) return entry.name;
    return nullptr;
}

bool parse(const std::vector<std::string>& args, HeadlessOptions& options, std::string& error) {
    // The parser gets a conventional argv, so a program name takes slot 0. The other entries point
    // into args, which outlives the call.
    std::vector<const char*> argv{"kuvpac-headless"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return parseHeadlessOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// Checks the parsed result rather than the argument text, and returns the first broken limit or an
// empty string. It has to pass before commandLine is called on the same options.
std::string checkRanges(const HeadlessOptions& options) {
    if (options.frames < 1 || options.frames > kMaxCount) return "frames out of range";
    if (options.timing.runAhead < 0 || options.timing.runAhead > FrameTiming::kMaxRunAhead)
        return "run-ahead out of range";
    // commandLine has no argument for this setting, so options that had it on could not be written
    // back.
    if (options.timing.trueRate) return "the true rate in the unpaced runner";
    for (const ScriptedPress& press : options.presses) {
        // Compared with the final frame count, so the rule holds wherever --frames stood among the
        // arguments. With 100 frames, a press at frame 100 passes and one at 101 fails.
        if (press.frame < 1 || press.frame > options.frames) return "a press frame out of range";
        if (press.count < 1 || press.count > kMaxCount) return "a press count out of range";
        if (optionName(press.key) == nullptr)
            return "a press of a key neither the board nor the player reads";
    }
    return {};
}

// The canonical command line of parsed options.
std::vector<std::string> commandLine(const HeadlessOptions& options) {
    // The frame count is written even when it equals the default, so the second parse does not
    // depend on that default.
    std::vector<std::string> args{"--frames", std::to_string(options.frames)};
    for (const ScriptedPress& press : options.presses) {
        args.push_back("--press");
        // Frame, key and count are joined by colons, such as 3:left:10. The name cannot be null
        // here because checkRanges has refused unknown keys.
        args.push_back(std::to_string(press.frame) + ":" + optionName(press.key) + ":" +
                       std::to_string(press.count));
    }
    // An empty path stands for an option not given, here and for the paths below, so it is left
    // out and should parse back as empty.
    if (!options.rawPath.empty()) args.insert(args.end(), {"--raw", options.rawPath});
    if (!options.pngPath.empty()) args.insert(args.end(), {"--png", options.pngPath});
    if (!options.loadStatePath.empty())
        args.insert(args.end(), {"--load-state", options.loadStatePath});
    if (!options.saveStatePath.empty())
        args.insert(args.end(), {"--save-state", options.saveStatePath});
    if (!options.wavPath.empty()) args.insert(args.end(), {"--wav", options.wavPath});
    if (!options.recordPath.empty()) args.insert(args.end(), {"--record", options.recordPath});
    if (!options.playPath.empty()) args.insert(args.end(), {"--play", options.playPath});
    if (options.bench) args.push_back("--bench");
    if (options.timing.lowLatency) args.push_back("--low-latency");
    // Zero means no run-ahead and is expressed by leaving the option out.
    if (options.timing.runAhead != 0)
        args.insert(args.end(), {"--run-ahead", std::to_string(options.timing.runAhead)});
    return args;
}

// The same presses, in whatever order the parser keeps them.
bool samePresses(std::vector<ScriptedPress> a, std::vector<ScriptedPress> b) {
    // Orders and compares presses by frame, then key, then count. As all three fields take part,
    // presses with equal keys are interchangeable and the sort need not be stable.
    const auto key = [](const ScriptedPress& p) {
        return std::array<int32_t, 3>{p.frame, static_cast<int32_t>(p.key), p.count};
    };
    const auto before = [&](const ScriptedPress& x, const ScriptedPress& y) {
        return key(x) < key(y);
    };
    // Both vectors are copies, so sorting leaves the options themselves untouched.
    std::sort(a.begin(), a.end(), before);
    std::sort(b.begin(), b.end(), before);
    // Given both ends, std::equal also compares lengths: a repeated press that was dropped on the
    // way counts as a difference.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](const ScriptedPress& x, const ScriptedPress& y) { return key(x) == key(y); });
}

} // namespace

// Parses the input, checks the limits, writes the options back and parses again. The first broken
// promise is returned as text, and an empty string means all held.
std::string headlessOptions(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = fuzzArguments(data, size, kMaxArguments);

    HeadlessOptions options;
    std::string error;
    if (!parse(args, options, error)) {
        // Refusing is a valid outcome for arbitrary arguments, as long as the user would be told
        // why.
        if (error.empty()) return "a refused command line gave no reason";
        return {};
    }
    if (std::string fault = checkRanges(options); !fault.empty()) return fault;
    // A movie and a loaded state would each set the starting point, so the parser must refuse the
    // pair.
    if (!options.playPath.empty() && !options.loadStatePath.empty())
        return "a movie accepted beside a state to start from";

    HeadlessOptions again;
    // Starts from fresh options, so a setting missing from the canonical form shows up as a
    // difference below.
    if (!parse(commandLine(options), again, error))
        return "the canonical form of accepted options is refused: " + error;
    // Presses are compared without regard to order, everything else directly. A new option needs a
    // line both in commandLine and here, or its round trip goes unchecked.
    if (again.frames != options.frames || !samePresses(again.presses, options.presses) ||
        again.rawPath != options.rawPath || again.pngPath != options.pngPath ||
        again.loadStatePath != options.loadStatePath ||
        again.saveStatePath != options.saveStatePath || again.wavPath != options.wavPath ||
        again.recordPath != options.recordPath || again.playPath != options.playPath ||
        again.bench != options.bench || again.timing != options.timing)
        return "the canonical form of accepted options parses to other options";
    return {};
}

} // namespace fuzzcheck
