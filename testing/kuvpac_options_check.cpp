// kuvpac's own command line: any arguments are either refused with a reason
// or give options within their documented ranges, and options that parse
// can be written back as a command line that parses to the same.

#include <string>
#include <vector>

#include "app/kuvpac_options.h"
#include "testing/fuzz_checks.h"

namespace fuzzcheck {
namespace {

constexpr size_t kMaxArguments = 64;

bool parse(const std::vector<std::string>& args, KuvpacOptions& options, std::string& error) {
    std::vector<const char*> argv{"kuvpac"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return parseKuvpacOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// The canonical command line of parsed options.
std::vector<std::string> commandLine(const KuvpacOptions& options) {
    std::vector<std::string> args{"--rom", options.game.archivePath, "--dip",
                                  std::to_string(options.game.dipSwitches)};
    // Not scaled (0) is the designed window, which no --scale gives.
    if (options.display.scale != 0)
        args.insert(args.end(), {"--scale", std::to_string(options.display.scale)});
    if (options.display.fullscreen) args.push_back("--fullscreen");
    if (options.game.sound) args.push_back("--sound");
    args.insert(args.end(), {"--speed", std::to_string(options.game.speedPercent), "--fast-forward",
                             std::to_string(options.game.fastForward)});
    if (!options.game.recordPath.empty())
        args.insert(args.end(), {"--record", options.game.recordPath});
    if (!options.game.playPath.empty()) args.insert(args.end(), {"--play", options.game.playPath});
    return args;
}

bool same(const KuvpacOptions& a, const KuvpacOptions& b) {
    return a.game.archivePath == b.game.archivePath && a.game.dipSwitches == b.game.dipSwitches &&
           a.game.sound == b.game.sound && a.game.requireRomSet == b.game.requireRomSet &&
           a.game.speedPercent == b.game.speedPercent && a.game.fastForward == b.game.fastForward &&
           a.game.recordPath == b.game.recordPath && a.game.playPath == b.game.playPath &&
           a.game.rewindMemory == b.game.rewindMemory && a.display.scale == b.display.scale &&
           a.display.fullscreen == b.display.fullscreen;
}

} // namespace

std::string kuvpacOptions(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size && args.size() < kMaxArguments; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && args.size() < kMaxArguments) args.push_back(current);

    KuvpacOptions options;
    std::string error;
    if (!parse(args, options, error)) {
        if (error.empty()) return "a refused command line gave no reason";
        return {};
    }
    if (options.game.archivePath.empty()) return "an empty archive name";
    if (options.display.scale < 0 || options.display.scale > DisplayOptions::kMaxScale)
        return "a scale out of range";
    if (options.game.requireRomSet) return "the window program came to require its ROM set";
    if (options.game.speedPercent < GameOptions::kMinSpeed ||
        options.game.speedPercent > GameOptions::kMaxSpeed)
        return "a speed out of range";
    if (options.game.fastForward < GameOptions::kMinFastForward ||
        options.game.fastForward > GameOptions::kMaxFastForward)
        return "a fast-forward multiple out of range";
    // Without arguments it is the designed program.
    if (args.empty() && !same(options, KuvpacOptions{}))
        return "no arguments gave other than the designed program";

    KuvpacOptions again;
    if (!parse(commandLine(options), again, error))
        return "the canonical form of accepted options is refused: " + error;
    if (!same(again, options))
        return "the canonical form of accepted options parses to other options";
    return {};
}

} // namespace fuzzcheck
