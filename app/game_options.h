#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/key_bindings.h"

// What the command line and the settings file may change about the
// emulator. The defaults are the designed program: the archive
// "PUCKMAN.PAC" of the working directory, DIP switches 201, a silent board
// with the audio device held idle, at 60 frames per second, and the keys of
// actions().
struct GameOptions {
    static constexpr int32_t kMaxVolume = 100;
    static constexpr int32_t kMinSpeed = 25;
    static constexpr int32_t kMaxSpeed = 400;
    static constexpr int32_t kMinFastForward = 2;
    static constexpr int32_t kMaxFastForward = 16;

    std::string archivePath = "PUCKMAN.PAC";
    uint8_t dipSwitches = 201;
    bool sound = false;
    int32_t volume = kMaxVolume; // of the sound to the device, 0 to 100
    Bindings bindings = Bindings::defaults();
    // Start-up fails (init returns non-zero) when the ROM set cannot be
    // loaded, instead of running on with a black picture: for the scripted
    // runner, whose picture would otherwise pass for a result.
    bool requireRomSet = false;

    // The game's speed in percent of 60 frames per second, kMinSpeed to
    // kMaxSpeed: the loop is paced that much slower or faster and runs one
    // board frame per engine frame all the same.
    int32_t speedPercent = 100;
    // How many times the speed holding the fast-forward key reaches at
    // most, unheard.
    int32_t fastForward = 8;
    // The memory the rewind history may take, its index and buffers
    // included; 0 keeps no history, so nothing rewinds.
    size_t rewindMemory = size_t{64} << 20;
    // An input movie to record from the start of the run (written when the
    // run ends), and one to play from its start; empty for none.
    std::string recordPath{};
    std::string playPath{};
};
