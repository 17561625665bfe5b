#include "app/kuvpac_options.h"

#include <string_view>

#include "app/command_line.h"

const char* const kKuvpacUsage =
    "usage: kuvpac [--rom FILE] [--dip VALUE] [--scale N] [--fullscreen] [--sound]\n"
    "              [--speed PERCENT] [--fast-forward N] [--record FILE] [--play FILE]\n"
    "       kuvpac --help | --version";

const char* const kKuvpacHelp =
    "Plays the Pac-Man board's ROM set from a zip archive, PUCKMAN.PAC of the\n"
    "working directory unless --rom names another.\n"
    "\n"
    "  --rom FILE          the ROM archive to play (the log lines name this path)\n"
    "  --dip VALUE         the DIP switches, 0-255 (default 201)\n"
    "  --scale N           a window N times the size, 1-8, every pixel an N x N block\n"
    "  --fullscreen        fill the desktop at the largest whole scale that fits\n"
    "  --sound             play the board's sound generator\n"
    "  --speed PERCENT     the game's speed, 25-400 (default 100); the sound follows\n"
    "                      it, slower and lower or faster and higher\n"
    "  --fast-forward N    the most times the speed Tab held reaches, 2-16 (default 8)\n"
    "  --record FILE       record the run's inputs as a movie, written at the end\n"
    "  --play FILE         play a movie from its start; the keys take over after it\n"
    "  --help              this text\n"
    "  --version           the release\n"
    "\n"
    "Keys: arrows the joystick, Space a coin, Escape start, P pause,\n"
    "1-9 the save-state slot, F5 save the slot, F9 load it, Backspace held\n"
    "rewinds, Tab held fast-forwards (silent), F6 advances a paused game by a\n"
    "frame, F12 takes a screenshot.\n";

namespace {

constexpr int64_t kMaxDip = 255;
constexpr int64_t kMinScale = 1;
constexpr int64_t kMaxScale = DisplayOptions::kMaxScale;

// The options that take a number: its range and where it goes.
struct NumberOption {
    std::string_view name;
    int64_t least;
    int64_t most;
    const char* error;
};
constexpr NumberOption kSpeedOption{"--speed", GameOptions::kMinSpeed, GameOptions::kMaxSpeed,
                                    "--speed takes one percent from 25 to 400"};
constexpr NumberOption kFastForwardOption{"--fast-forward", GameOptions::kMinFastForward,
                                          GameOptions::kMaxFastForward,
                                          "--fast-forward takes one multiple from 2 to 16"};

} // namespace

bool parseKuvpacOptions(int argc, const char* const* argv, KuvpacOptions& options,
                        std::string& error) {
    options = KuvpacOptions{};
    bool haveRom = false;
    bool haveDip = false;
    bool haveScale = false;
    bool haveSpeed = false;
    bool haveFastForward = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--fullscreen" || arg == "--sound") {
            bool& flag = arg == "--sound" ? options.game.sound : options.display.fullscreen;
            if (flag) {
                error = std::string(arg) + " given twice";
                return false;
            }
            flag = true;
            continue;
        }
        if (arg != "--rom" && arg != "--dip" && arg != "--scale" && arg != kSpeedOption.name &&
            arg != kFastForwardOption.name && arg != "--record" && arg != "--play") {
            error = "unknown argument '" + std::string(arg) + "'";
            return false;
        }
        std::string_view value;
        if (!takeValue(argc, argv, i, value, error)) return false;
        int64_t number = 0;
        if (arg == kSpeedOption.name || arg == kFastForwardOption.name) {
            const NumberOption& option =
                arg == kSpeedOption.name ? kSpeedOption : kFastForwardOption;
            bool& given = arg == kSpeedOption.name ? haveSpeed : haveFastForward;
            if (given || !parseDecimal(value, option.least, option.most, number)) {
                error = option.error;
                return false;
            }
            given = true;
            int32_t& target =
                arg == kSpeedOption.name ? options.game.speedPercent : options.game.fastForward;
            target = static_cast<int32_t>(number);
        } else if (arg == "--record" || arg == "--play") {
            std::string& path = arg == "--record" ? options.game.recordPath : options.game.playPath;
            if (!path.empty() || value.empty()) {
                error = std::string(arg) + " takes one file name";
                return false;
            }
            path = value;
        } else if (arg == "--rom") {
            if (haveRom || value.empty()) {
                error = "--rom takes one file name";
                return false;
            }
            haveRom = true;
            options.game.archivePath = value;
        } else if (arg == "--dip") {
            if (haveDip || !parseDecimal(value, 0, kMaxDip, number)) {
                error = "--dip takes one value from 0 to 255";
                return false;
            }
            haveDip = true;
            options.game.dipSwitches = static_cast<uint8_t>(number);
        } else {
            if (haveScale || !parseDecimal(value, kMinScale, kMaxScale, number)) {
                error = "--scale takes one factor from 1 to 8";
                return false;
            }
            haveScale = true;
            options.display.scale = static_cast<int32_t>(number);
        }
    }
    return true;
}
