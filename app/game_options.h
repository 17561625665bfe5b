#pragma once

#include <cstdint>
#include <string>

#include "app/key_bindings.h"

// What the command line and the settings file may change about the
// emulator. The defaults are the designed program: the archive
// "PUCKMAN.PAC" of the working directory, DIP switches 201, a silent board
// with the audio device held idle, and the keys of actions().
struct GameOptions {
    static constexpr int32_t kMaxVolume = 100;
    std::string archivePath = "PUCKMAN.PAC";
    uint8_t dipSwitches = 201;
    bool sound = false;
    int32_t volume = kMaxVolume; // of the sound to the device, 0 to 100
    Bindings bindings = Bindings::defaults();
    // Start-up fails (init returns non-zero) when the ROM set cannot be
    // loaded, instead of running on with a black picture: for the scripted
    // runner, whose picture would otherwise pass for a result.
    bool requireRomSet = false;
};
