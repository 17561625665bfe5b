#include "app/kuvpac_options.h"

#include <string_view>

#include "app/command_line.h"

const char* const kKuvpacUsage =
    "usage: kuvpac [--rom FILE] [--dip VALUE] [--scale N] [--fullscreen] [--sound]\n"
    "              [--low-latency] [--run-ahead N] [--true-rate] [--arcade]\n"
    "       kuvpac --help | --version";

const char* const kKuvpacHelp =
    "Plays the Pac-Man board's ROM set from a zip archive, PUCKMAN.PAC of the\n"
    "working directory unless --rom names another.\n"
    "\n"
    "  --rom FILE     the ROM archive to play (the log lines name this path)\n"
    "  --dip VALUE    the DIP switches, 0-255 (default 201)\n"
    "  --scale N      a window N times the size, 1-8, every pixel an N x N block\n"
    "  --fullscreen   fill the desktop at the largest whole scale that fits\n"
    "  --sound        play the board's sound generator\n"
    "  --low-latency  a key shows in the next picture: every waiting key taken\n"
    "                 after the frame's wait, read by that frame, a picture\n"
    "                 every frame\n"
    "  --run-ahead N  show the board N frames ahead (0-4), with the keys held now\n"
    "  --true-rate    60.000 frames per second, the board's own 3.072 MHz\n"
    "  --arcade       all three, running 1 frame ahead unless --run-ahead says\n"
    "  --help         this text\n"
    "  --version      the release\n"
    "\n"
    "Keys: arrows the joystick, Space a coin, Escape start, P pause,\n"
    "1-9 the save-state slot, F5 save the slot, F9 load it.\n";

namespace {

constexpr int64_t kMaxDip = 255;
constexpr int64_t kMinScale = 1;
constexpr int64_t kMaxScale = DisplayOptions::kMaxScale;
// What a player wants of a cabinet: the key in the next picture, the
// turn the game decides in it too, at the board's own rate.
constexpr int32_t kArcadeRunAhead = 1;

// The flags that stand alone, and what each turns on.
bool* flagOf(std::string_view arg, KuvpacOptions& options, bool& arcade) {
    if (arg == "--fullscreen") return &options.display.fullscreen;
    if (arg == "--sound") return &options.game.sound;
    if (arg == "--low-latency") return &options.game.timing.lowLatency;
    if (arg == "--true-rate") return &options.game.timing.trueRate;
    if (arg == "--arcade") return &arcade;
    return nullptr;
}

} // namespace

bool parseKuvpacOptions(int argc, const char* const* argv, KuvpacOptions& options,
                        std::string& error) {
    options = KuvpacOptions{};
    bool haveRom = false;
    bool haveDip = false;
    bool haveScale = false;
    bool haveRunAhead = false;
    bool arcade = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (bool* flag = flagOf(arg, options, arcade); flag != nullptr) {
            if (*flag) {
                error = std::string(arg) + " given twice";
                return false;
            }
            *flag = true;
            continue;
        }
        if (arg != "--rom" && arg != "--dip" && arg != "--scale" && arg != "--run-ahead") {
            error = "unknown argument '" + std::string(arg) + "'";
            return false;
        }
        std::string_view value;
        if (!takeValue(argc, argv, i, value, error)) return false;
        int64_t number = 0;
        if (arg == "--rom") {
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
        } else if (arg == "--run-ahead") {
            if (haveRunAhead || !parseDecimal(value, 0, FrameTiming::kMaxRunAhead, number)) {
                error = "--run-ahead takes one count of frames from 0 to 4";
                return false;
            }
            haveRunAhead = true;
            options.game.timing.runAhead = static_cast<int32_t>(number);
        } else {
            if (haveScale || !parseDecimal(value, kMinScale, kMaxScale, number)) {
                error = "--scale takes one factor from 1 to 8";
                return false;
            }
            haveScale = true;
            options.display.scale = static_cast<int32_t>(number);
        }
    }
    if (arcade) {
        options.game.timing.lowLatency = true;
        options.game.timing.trueRate = true;
        if (!haveRunAhead) options.game.timing.runAhead = kArcadeRunAhead;
    }
    return true;
}
