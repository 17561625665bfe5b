#include "app/kuvpac_options.h"

#include <string_view>

#include "app/command_line.h"
#include "machine/pacman_machine.h"

const char* const kKuvpacUsage =
    "usage: kuvpac [--rom FILE] [--dip VALUE] [--scale N] [--fullscreen] [--crop] [--sound]\n"
    "       kuvpac --help | --version";

const char* const kKuvpacHelp =
    "Plays the Pac-Man board's ROM set from a zip archive, PUCKMAN.PAC of the\n"
    "working directory unless --rom names another.\n"
    "\n"
    "  --rom FILE     the ROM archive to play (the log lines name this path)\n"
    "  --dip VALUE    the DIP switches, 0-255 (default 201)\n"
    "  --scale N      a window N times the size, 1-8, every pixel an N x N block\n"
    "  --fullscreen   fill the desktop at the largest whole scale that fits\n"
    "  --crop         show the board's 224 x 288 picture alone, centred\n"
    "  --sound        play the board's sound generator\n"
    "  --help         this text\n"
    "  --version      the release\n"
    "\n"
    "Keys: arrows the joystick, Space a coin, Escape start, P pause,\n"
    "1-9 the save-state slot, F5 save the slot, F9 load it.\n";

namespace {

constexpr int64_t kMaxDip = 255;
constexpr int64_t kMinScale = 1;
constexpr int64_t kMaxScale = DisplayOptions::kMaxScale;
// The board draws its picture into the top-left of the 240 x 320 frame.
constexpr platform::Size kBoardPicture{PacmanMachine::kScreenWidth, PacmanMachine::kScreenHeight};

} // namespace

bool parseKuvpacOptions(int argc, const char* const* argv, KuvpacOptions& options,
                        std::string& error) {
    options = KuvpacOptions{};
    bool haveRom = false;
    bool haveDip = false;
    bool haveScale = false;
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
        if (arg == "--crop") {
            if (options.display.visible != platform::Size{}) {
                error = "--crop given twice";
                return false;
            }
            options.display.visible = kBoardPicture;
            continue;
        }
        if (arg != "--rom" && arg != "--dip" && arg != "--scale") {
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
