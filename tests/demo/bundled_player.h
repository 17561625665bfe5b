#pragma once

#include "bundled_romset.h"
#include "picture.h"
#include "screen_text.h"

#include "machine/pacman_machine.h"

#include <array>
#include <cstdint>
#include <functional>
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

// The game's variables live in this page of work RAM.
constexpr uint32_t kGamePage = 0x4C00;

// One frame of the game as a probe on the board sees it: the sound-enable
// latch and the voices as the program left them, the frame's samples as
// renderSound gives them at 48000 Hz (800 per frame), the game's page of
// work RAM, and the bits and power chips left in the maze.
struct FrameRecord {
    static constexpr uint32_t kRate = 48000;
    static constexpr int32_t kSamples = 800;

    bool soundOn = false;
    std::array<Wsg::voice, Wsg::kVoiceCount> voices{};
    std::array<int32_t, kSamples> samples{};
    std::array<uint8_t, 256> ram{}; // 0x4C00-0x4CFF
    std::array<SpriteState, 8> sprites{};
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
    // A byte of the game's page, by its address.
    uint8_t at(uint32_t address) const { return ram[(address - kGamePage) & 0xFF]; }
};

// An actor of the game (KUV is 0, the bugs 1-4) as its record in work RAM.
struct ActorState {
    int32_t x = 0; // left edge of the sprite
    int32_t y = 0; // top edge
    int32_t dir = 0;
    int32_t colour = 0;
    int32_t kind = 0;
    int32_t mode = 0;
    int32_t turned = 0;
    int32_t targetRow = 0;
    int32_t targetColumn = 0;
    // The cell under its centre.
    int32_t row() const { return (y + 8) >> 3; }
    int32_t column() const { return (x + 8) >> 3; }
};

// The bundled game on a board, played the way a person plays it: keys held
// for some frames, the screen read back as text, and, when asked, a record
// of every frame kept. Like a debugger, it also reads and sets the game's
// variables by the names in its symbol table, to set a scene up.
class BundledPlayer {
  public:
    BundledPlayer();

    // Loads the bundled set and its symbol table and resets the board;
    // false when either cannot be read.
    bool load();
    void run(int32_t count);
    // Runs frame by frame until done() holds, at most `limit` frames; true
    // when it came to hold.
    bool runUntil(const std::function<bool()>& done, int32_t limit);
    // Holds an input for some frames, then lets go and waits a little.
    void tap(int32_t bit, int32_t frames = 4);
    // Coin, start, and the READY pause: true on the first frame of play.
    bool startGame();

    Picture picture();
    std::string textAt(int32_t row, int32_t column, int32_t count);
    int64_t score();
    bool latched(uint8_t bit) const { return (machine.latch & bit) != 0; }

    // The game's own symbols: the value of a label or constant (0xFFFFFFFF
    // when the game has none of that name), whether the game is in the state
    // STATE_..., and how many tiles of a kind (TILE_DOT, TILE_PELLET) the
    // maze still holds.
    uint32_t symbol(const std::string& name) const;
    bool inState(const std::string& stateName) const;
    int32_t tilesLeft(const std::string& tileName) const;
    // The tile of a cell of the 28 x 36 screen, and the video RAM address of
    // a cell of the playfield (rows 2-33).
    uint8_t tileAt(int32_t row, int32_t column) const;
    static uint32_t playfieldAddress(int32_t row, int32_t column) {
        return 0x4040 + static_cast<uint32_t>((27 - column) * 32 + row - 2);
    }

    // A byte or a little-endian word of memory at a symbol (plus an offset),
    // and setting them.
    uint8_t ram(const std::string& name, uint32_t offset = 0) const;
    uint32_t ram16(const std::string& name) const;
    void poke(const std::string& name, uint8_t value, uint32_t offset = 0);
    void poke16(const std::string& name, uint32_t value);
    // The BCD score of work RAM as a number.
    int64_t scoreInRam() const;
    void setScore(int64_t points);

    ActorState actor(int32_t n) const;
    // A field of an actor's record (A_X, A_MODE, ...).
    uint8_t actorField(int32_t n, const std::string& field) const;
    void setActorField(int32_t n, const std::string& field, uint8_t value);
    // Puts an actor on the centre of a cell of the screen, heading dir.
    void place(int32_t n, int32_t row, int32_t column, int32_t dir);
    // The bugs stay in the nest, as still as they are, for `frames` frames
    // (at most 255): a scene without chasers.
    void parkBugs(uint8_t frames = 255);
    // A field of the level table (LV_...) for level n, from 0.
    uint32_t levelField(int32_t level, const std::string& field) const;

    // Keeps a record of every frame run from now on in `frames`.
    void record() { recording = true; }
    // A short game with one life, recorded: a coin and the start, the run
    // to the left eating bits, a coin during play, up the side, then no
    // more steering until KUV is caught and the game is over. False when it
    // does not get back to attract mode.
    bool playShortGame();
    // A recorded game with a scene for every sound, each set up the way a
    // debugger would where play would take minutes to come to it: the start,
    // a coin, a power chip and a catch, the extra life, the bonus item eaten,
    // and the maze cleared, to the next level's play. False (and a line on
    // stderr) when a scene does not come.
    bool playEventfulGame();

    // Holds one arrow and lets go of the others; -1 lets go of all.
    void steer(int32_t bit);
    // Runs until voice v is quiet (within 200 frames); true when it is.
    bool quietVoice(int32_t v);

    // Called before every frame run, when set.
    std::function<void()> beforeFrame;

    PacmanMachine machine;
    ScreenText text;
    std::vector<FrameRecord> frames;

  private:
    bool recording = false;
    std::map<std::string, uint32_t> symbols;
};
