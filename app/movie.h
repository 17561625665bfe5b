#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cabinet_controls.h"
#include "app/save_state.h"
#include "machine/pacman_machine.h"

// An input movie: where a run of the board started and the cabinet controls
// of every frame after it. The board is a pure function of its ROMs, its
// start and its inputs, so these few bytes replay the whole run, picture and
// sound; a checksum of the board's state every 60 frames shows where a
// replay left the recorded run.
//
// File layout, multi-byte fields big-endian like the snapshot:
//
//   offset  size  field
//        0     8  magic text "KUVPACMV"
//        8     4  format version (1)
//       12     4  CRC-32 of the ROM set the movie was made on (as save states)
//       16     1  DIP switches
//       17     1  start: 0 power-on, 1 a save state
//       18         when the start is a save state: the save-state file, 31447 bytes
//              4  frames F
//              4  runs R
//                 R runs of frames with the same controls: the controls byte,
//                 then the number of frames (1 or more) in 7-bit groups, least
//                 significant first, the top bit set on every group but the last
//                 F / 60 + 1 checksums, 4 bytes each: the board's state at the
//                 start and after every 60th frame
//              4  CRC-32 of every byte before it
//
// The encoding is canonical: no two neighbouring runs have the same controls
// and no count has a needless zero group, so one run of the board has one
// file.
namespace movie {

constexpr std::array<char, 8> kMagic{'K', 'U', 'V', 'P', 'A', 'C', 'M', 'V'};
constexpr uint32_t kFormatVersion = 1;
// Frames between two checksums of the board's state.
constexpr uint32_t kChecksumInterval = 60;

enum class Start : uint8_t { PowerOn = 0, SaveState = 1 };

// Why a movie could not be read, saved or played on.
enum class Problem : uint8_t {
    None,
    Unreadable,   // no such file, or it cannot be read
    NotAMovie,    // the magic text is missing
    OtherVersion, // written by another format version
    Truncated,    // the file ends before the movie does
    Damaged,      // the file checksum does not match, or bytes follow the end
    Malformed,    // the checksum matches, but the contents break the format
    OtherRomSet,  // made on another ROM set
    BadStart,     // the save state it starts from is refused
    Unwritable,   // the file could not be written or put in place
};
// A few words for the log and the terminal.
const char* describe(Problem problem);

// The CRC-32 of a board's state: the snapshot, then the frame count (which
// the snapshot leaves out) as 4 bytes. The sound generator's output rate and
// phases are left out: they advance only as far as someone renders the
// sound, so a run in a silent window and its replay into a sound file are
// the same run.
uint32_t stateChecksum(const uint8_t* snapshot, uint32_t frameCount);
uint32_t stateChecksum(PacmanMachine& board);

struct Run {
    uint8_t controls;
    uint32_t frames;
    bool operator==(const Run&) const = default;
};

class Movie;
// Reads a movie and checks it against the running ROM set; on any fault it
// returns why and leaves out unspecified.
Problem decode(const uint8_t* data, size_t size, uint32_t romSet, Movie& out);

class Movie {
  public:
    uint32_t romSet = 0;
    uint8_t dipSwitches = 0;
    Start start = Start::PowerOn;
    // The whole save-state file when the start is a save state, else empty.
    std::vector<uint8_t> startState;

    uint32_t frameCount() const { return frames; }
    const std::vector<Run>& runs() const { return runList; }
    const std::vector<uint32_t>& checksums() const { return sums; }

    // Recording: the checksum of the start state comes first, then each
    // frame's controls, and after every 60th frame the checksum of the
    // state after it; checksumDue says when one is wanted.
    void append(uint8_t controls);
    bool checksumDue() const {
        return frames % kChecksumInterval == 0 && sums.size() == frames / kChecksumInterval;
    }
    void addChecksum(uint32_t checksum) { sums.push_back(checksum); }
    // Every checksum the frames call for is there: the movie can be written.
    bool complete() const { return sums.size() == frames / kChecksumInterval + 1; }
    // Forgets the newest frames (the game was rewound over them) and the
    // checksums taken after what is left.
    void truncate(uint32_t keptFrames);
    // Room for a long recording, so that appending stays clear of the
    // allocator for hours.
    void reserve(size_t runCount);

    bool operator==(const Movie&) const = default;

  private:
    friend Problem decode(const uint8_t* data, size_t size, uint32_t romSet, Movie& out);

    uint32_t frames = 0;
    std::vector<Run> runList;
    std::vector<uint32_t> sums;
};

// The file's bytes.
std::vector<uint8_t> encode(const Movie& movie);
Problem decode(const std::vector<uint8_t>& bytes, uint32_t romSet, Movie& out);

Problem readFile(const std::string& path, uint32_t romSet, Movie& out);
Problem writeFile(const std::string& path, const Movie& movie);

// Recording a board. A recording starts from the board as it stands: at
// power-on (the loaded, reset board with its DIP switches), or from its
// present state, embedded as a save state. After each frame, once the
// frame's controls are applied to the board, record appends them and takes
// the state's checksum when one is due.
Movie begin(PacmanMachine& board, uint32_t romSet, Start start);
void record(Movie& movie, PacmanMachine& board, uint8_t controls);

// Puts a freshly loaded board of the movie's ROM set at the movie's start:
// its DIP switches for a power-on start, else the embedded state.
void setUp(const Movie& movie, PacmanMachine& board);

// Plays a movie back frame by frame: the controls of each frame, and the
// check of the board's state wherever the movie has a checksum.
class Player {
  public:
    explicit Player(const Movie& movie) : movie(movie) {}

    bool finished() const { return played == movie.frameCount(); }
    uint32_t framesPlayed() const { return played; }
    // The controls of the next frame; the frame counts as played.
    uint8_t next();
    // Takes back the newest frames played (the game was rewound over them);
    // never before the start.
    void rewind(uint32_t frames);
    // Whether the state after the frames played so far needs checking.
    bool checksumDue() const;
    // Checks the state after the frames played; false when it differs from
    // the recording's: the replay has left the recorded run at this frame.
    bool check(uint32_t checksum) const;

    // The check of the board itself, where one is due; true elsewhere.
    bool check(PacmanMachine& board) const { return !checksumDue() || check(stateChecksum(board)); }

  private:
    const Movie& movie;
    uint32_t played = 0;
    size_t run = 0;
    uint32_t inRun = 0;
};

} // namespace movie
