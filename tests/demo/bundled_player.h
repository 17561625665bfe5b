#pragma once

#include "bundled_romset.h"
#include "picture.h"
#include "screen_text.h"

#include "machine/pacman_machine.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Input bits of the board, as the application maps the keys.
namespace key {
constexpr int32_t kUp = 0;
constexpr int32_t kLeft = 1;
constexpr int32_t kRight = 2;
constexpr int32_t kDown = 3;
constexpr int32_t kSpace = 7;
constexpr int32_t kEscape = 13;
} // namespace key

// One frame of the game as a probe on the board sees it: the sound-enable
// latch and the voices as the program left them, the frame's samples as
// renderSound gives them at 48000 Hz (800 per frame), and the game's state,
// credits and the dots and pellets left in the maze.
struct FrameRecord {
    static constexpr uint32_t kRate = 48000;
    static constexpr int32_t kSamples = 800;

    bool soundOn = false;
    std::array<Wsg::voice, Wsg::kVoiceCount> voices{};
    std::array<int32_t, kSamples> samples{};
    uint8_t state = 0;
    uint8_t credits = 0;
    int32_t dots = 0;
    int32_t pellets = 0;

    // The voice is heard: the latch is on and it has a volume and a pitch.
    bool heard(int32_t v) const {
        const Wsg::voice& p = voices[static_cast<size_t>(v)];
        return soundOn && p.volume > 0 && p.frequency > 0;
    }
    bool anyHeard() const { return heard(0) || heard(1) || heard(2); }
    // The mean of the squared samples.
    double power() const;
};

// The bundled game on a board, played the way a person plays it: keys held
// for some frames, the screen read back as text, and, when asked, a record
// of every frame kept.
class BundledPlayer {
  public:
    BundledPlayer();

    // Loads the bundled set and its symbol table and resets the board;
    // false when either cannot be read.
    bool load();
    void run(int32_t count);
    // Holds an input for some frames, then lets go and waits a little.
    void tap(int32_t bit, int32_t frames = 4);
    // Coin, start, and the READY pause: true on the first frame of play.
    bool startGame();

    Picture picture();
    std::string textAt(int32_t row, int32_t column, int32_t count);
    int64_t score();
    bool latched(uint8_t bit) const { return (machine.latch & bit) != 0; }

    // The game's own symbols, read like a debugger reads them: the value of
    // a label or constant (0xFFFFFFFF when the game has none of that name),
    // whether the game is in the state STATE_..., and how many tiles of a
    // kind (TILE_DOT, TILE_PELLET) the maze still holds.
    uint32_t symbol(const std::string& name) const;
    bool inState(const std::string& stateName) const;
    int32_t tilesLeft(const std::string& tileName) const;

    // Keeps a record of every frame run from now on in `frames`.
    void record() { recording = true; }
    // A short game with one life, recorded: a coin and the start, the run
    // to the left eating dots, a coin during play, up into the corner
    // pellet, then no more steering until the player is caught and the
    // game is over. False when it does not get back to attract mode.
    bool playShortGame();

    PacmanMachine machine;
    ScreenText text;
    std::vector<FrameRecord> frames;

  private:
    bool recording = false;
    std::map<std::string, uint32_t> symbols;
};
