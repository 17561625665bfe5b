#pragma once

#include <cstdint>
#include <string>

// What a command line may change about the emulator. The defaults are the
// designed program: the archive "PUCKMAN.PAC" of the working directory, DIP
// switches 201, and a silent board with the audio device held idle.
struct GameOptions {
    std::string archivePath = "PUCKMAN.PAC";
    uint8_t dipSwitches = 201;
    bool sound = false;
    // Start-up fails (init returns non-zero) when the ROM set cannot be
    // loaded, instead of running on with a black picture: for the scripted
    // runner, whose picture would otherwise pass for a result.
    bool requireRomSet = false;
};
