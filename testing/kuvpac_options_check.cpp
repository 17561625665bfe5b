// kuvpac's own command line: any arguments are either refused with a reason
// or give options within their documented ranges; options that parse can
// be written back, in either form (--name value, --name=value), as a
// command line that parses to the same; a repeated option is refused as
// repeated; and -h asks for the help whatever else is given.

#include <string>
#include <vector>

#include "app/kuvpac_options.h"
#include "testing/fuzz_checks.h"
#include "testing/fuzz_input.h"

namespace fuzzcheck {
namespace {

constexpr size_t kMaxArguments = 64;

bool parse(const std::vector<std::string>& args, KuvpacCommandLine& line, std::string& error) {
    std::vector<const char*> argv{"kuvpac"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return parseKuvpacCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
}

std::string valueText(const OptionSpec& spec, const OptionValue& value) {
    switch (spec.type) {
    case OptionType::Flag: return value.flag ? "true" : "false";
    case OptionType::Number: return std::to_string(value.number);
    case OptionType::Text: return value.text;
    }
    return {};
}

// The canonical command line of a parsed one: each option once, in the
// table's order, with its value after '=' or as the next argument.
std::vector<std::string> commandLine(const KuvpacCommandLine& line, bool equals) {
    std::vector<std::string> args;
    for (const KuvpacCommandLine::Given& given : line.given) {
        const std::string name = std::string("--").append(given.spec->name);
        const std::string value = valueText(*given.spec, given.value);
        if (equals || given.spec->type == OptionType::Flag) {
            args.push_back(name + "=" + value);
        } else {
            args.insert(args.end(), {name, value});
        }
    }
    if (!line.configPath.empty()) {
        if (equals) {
            args.push_back("--config=" + line.configPath);
        } else {
            args.insert(args.end(), {"--config", line.configPath});
        }
    }
    if (line.writeConfig) args.push_back("--write-config");
    return args;
}

KuvpacOptions optionsOf(const KuvpacCommandLine& line) {
    KuvpacOptions options;
    applyCommandLine(line, options);
    return options;
}

bool same(const KuvpacOptions& a, const KuvpacOptions& b) {
    return a.game.archivePath == b.game.archivePath && a.game.dipSwitches == b.game.dipSwitches &&
           a.game.sound == b.game.sound && a.game.volume == b.game.volume &&
           a.game.requireRomSet == b.game.requireRomSet && a.game.bindings == b.game.bindings &&
           a.game.speedPercent == b.game.speedPercent && a.game.fastForward == b.game.fastForward &&
           a.game.recordPath == b.game.recordPath && a.game.playPath == b.game.playPath &&
           a.game.rewindMemory == b.game.rewindMemory && a.display.scale == b.display.scale &&
           a.display.fullscreen == b.display.fullscreen && a.display.visible == b.display.visible &&
           a.game.timing == b.game.timing && a.arcade == b.arcade;
}

} // namespace

std::string kuvpacOptions(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = fuzzArguments(data, size, kMaxArguments);

    KuvpacCommandLine line;
    std::string error;
    const bool parsed = parse(args, line, error);
    if (parsed && line.info == InfoRequest::None) {
        // -h after a command line that parses is the help, whatever came
        // before. (After one that only asked for the release it may be the
        // value of an option left without one.)
        std::vector<std::string> asking = args;
        asking.push_back("-h");
        KuvpacCommandLine helped;
        std::string ignored;
        if (!parse(asking, helped, ignored) || helped.info != InfoRequest::Help)
            return "a trailing -h was not taken as a request for the help";
    }
    if (!parsed) {
        if (error.empty()) return "a refused command line gave no reason";
        return {};
    }
    if (line.info != InfoRequest::None) return {};

    const KuvpacOptions options = optionsOf(line);
    if (options.game.archivePath.empty()) return "an empty archive name";
    if (options.display.scale < 0 || options.display.scale > DisplayOptions::kMaxScale)
        return "a scale out of range";
    if (options.game.volume < 0 || options.game.volume > GameOptions::kMaxVolume)
        return "a volume out of range";
    const FrameTiming& timing = options.game.timing;
    if (timing.runAhead < 0 || timing.runAhead > FrameTiming::kMaxRunAhead)
        return "a run-ahead out of range";
    if (options.arcade && !(timing.lowLatency && timing.trueRate))
        return "--arcade left one of the options it stands for off";
    if (options.game.requireRomSet) return "the window program came to require its ROM set";
    if (options.game.speedPercent < GameOptions::kMinSpeed ||
        options.game.speedPercent > GameOptions::kMaxSpeed)
        return "a speed out of range";
    if (options.game.fastForward < GameOptions::kMinFastForward ||
        options.game.fastForward > GameOptions::kMaxFastForward)
        return "a fast-forward multiple out of range";
    if (!(options.game.bindings == Bindings::defaults()))
        return "the command line changed the keys";
    if (line.writeConfig && !line.given.empty())
        return "--write-config was taken with options to run with";
    // Without arguments it is the designed program.
    if (args.empty() && !same(options, KuvpacOptions{}))
        return "no arguments gave other than the designed program";

    for (const bool equals : {false, true}) {
        KuvpacCommandLine again;
        if (!parse(commandLine(line, equals), again, error))
            return "the canonical form of accepted options is refused: " + error;
        if (!same(optionsOf(again), options) || again.configPath != line.configPath ||
            again.writeConfig != line.writeConfig)
            return "the canonical form of accepted options parses to other options";
    }
    // Any option given once more is refused as given twice.
    for (const KuvpacCommandLine::Given& given : line.given) {
        std::vector<std::string> twice = commandLine(line, true);
        twice.push_back("--" + std::string(given.spec->name) + "=" +
                        valueText(*given.spec, given.value));
        KuvpacCommandLine repeated;
        if (parse(twice, repeated, error)) return "a repeated option was taken";
        if (error.find("given twice") == std::string::npos)
            return "a repeated option was refused for another reason: " + error;
    }
    return {};
}

} // namespace fuzzcheck
