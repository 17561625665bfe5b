// Plays a scripted game of the bundled set on the board and writes the
// sound of every frame, as renderSound gives it at 48000 Hz, to a file of
// raw signed 16-bit little-endian mono samples, for listening and for sox:
//   record_game_sound OUT.raw
//   sox -t raw -r 48000 -e signed -b 16 -c 1 OUT.raw OUT.wav
// The script is BundledPlayer::playEventfulGame, then play without steering
// until the game is over: the tune, the hum of play, bits, a coin, a power
// chip and the turned chase, a catch, the extra life, the bonus item, the
// cleared maze, KUV caught, and the quiet of the game over.
#include "bundled_player.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_game_sound OUT.raw\n");
        return 2;
    }
    BundledPlayer player;
    if (!player.load()) {
        std::fprintf(stderr, "record_game_sound: the bundled set cannot be loaded\n");
        return 1;
    }
    player.machine.setDipSwitches(0xC9 & ~0x0C); // one life
    if (!player.playEventfulGame()) {
        std::fprintf(stderr, "record_game_sound: the scripted game did not play through\n");
        return 1;
    }
    player.steer(-1);
    if (!player.runUntil([&] { return player.inState("STATE_ATTRACT"); }, 60 * 300)) {
        std::fprintf(stderr, "record_game_sound: the scripted game did not end\n");
        return 1;
    }
    player.run(60);

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    // Three voices sum to -360..315: a gain of 90 keeps them inside 16 bits.
    constexpr int32_t kGain = 90;
    for (const FrameRecord& frame : player.frames) {
        for (const int32_t s : frame.samples) {
            const int32_t v = s * kGain;
            const uint8_t bytes[2] = {static_cast<uint8_t>(v & 0xFF),
                                      static_cast<uint8_t>((v >> 8) & 0xFF)};
            std::fwrite(bytes, 1, 2, out);
        }
    }
    std::printf("%zu frames\n", player.frames.size());
    return std::fclose(out) == 0 ? 0 : 1;
}
