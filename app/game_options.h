#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/key_bindings.h"

// When the keys reach the board, what the window shows of it and how the
// frames are paced. The defaults are the designed frame: the one event of
// each pass taken before the frame's wait, the keys mapped after the
// board's frame (which sees them a frame later), the picture rebuilt on odd
// frames, the designed pacing of about 62 frames a second.
struct FrameTiming {
    static constexpr int32_t kMaxRunAhead = 4;
    // Every pending event taken after the wait, the keys mapped before the
    // board's frame, the picture rebuilt every frame: a key shows in the
    // very frame that takes it.
    bool lowLatency = false;
    // Frames the picture runs ahead of the board, 0 to kMaxRunAhead: after
    // each frame the board is saved, run on with the keys held now, shown,
    // and put back, so what is shown is what the board will show then while
    // the board itself (state, sound, save states) goes on untouched.
    int32_t runAhead = 0;
    // 60.000 frames per second on the precise clock, the rate at which the
    // board's 51200 T-states per frame are its 3.072 MHz.
    bool trueRate = false;

    constexpr bool operator==(const FrameTiming&) const = default;
};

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
    FrameTiming timing{};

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
