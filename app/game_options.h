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
};
