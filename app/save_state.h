#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/pacman_machine.h"

// A save state: the board's 31423-byte snapshot behind a small header, all
// multi-byte fields big-endian like the snapshot itself.
//
//   offset  size  field
//        0     8  magic text "KUVPACST"
//        8     4  format version (1)
//       12     4  CRC-32 of the ROM set the state was taken on: its eight
//                 images end to end in loading order, then the sound PROM
//                 when the board plays one (a set without it keeps the
//                 checksum of its eight images)
//       16     4  the board's frame count (the snapshot leaves it out, but
//                 the application draws on odd frames only)
//       20     4  CRC-32 of every other byte of the file, header and snapshot
//       24 31423  the snapshot
//
// The snapshot holds the program's RAM but not its program ROM, so a state
// only makes sense on the set it was taken on: the ROM-set checksum keeps
// another set's state out. The snapshot does hold the sound generator's
// waveforms, so a set with a sound PROM and the same set without one are
// two sets here: each plays its own waveforms.
namespace savestate {

constexpr std::array<char, 8> kMagic{'K', 'U', 'V', 'P', 'A', 'C', 'S', 'T'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderSize = 24;
constexpr size_t kFileSize = kHeaderSize + PacmanMachine::kStateSize;
static_assert(kFileSize == 31447, "header and snapshot");

// Why a state could not be saved or loaded.
enum class Problem : uint8_t {
    None,
    NoMachine,     // no ROM set is loaded
    Unreadable,    // no such file, or it cannot be read
    NotASaveState, // the magic text is missing
    OtherVersion,  // written by another format version
    WrongSize,     // the right header, but not the size of this version
    Damaged,       // the file checksum does not match
    OtherRomSet,   // taken on another ROM set
    Unwritable,    // the file could not be written or put in place
    Device,        // the name is a device, not a file
    InUse,         // another program holds the file
};
// A few words for the log and the terminal.
const char* describe(Problem problem);

// The CRC-32 of a ROM set's images, end to end in loading order. The bytes
// may come in pieces: each later piece takes the checksum so far.
uint32_t romSetChecksum(const uint8_t* images, size_t size, uint32_t sofar = 0);

// The whole file for the machine's present state.
void encode(PacmanMachine& machine, uint32_t romSet, std::array<uint8_t, kFileSize>& file);

// Checks a file's bytes against the running ROM set; on success the
// snapshot starts at file + kHeaderSize and frameCount holds the stored count.
Problem check(const std::vector<uint8_t>& file, uint32_t romSet, uint32_t& frameCount);

// Reads at most one byte more than a save state holds, so a longer file
// shows as the wrong size without reading all of it. Only a regular file is
// read; a pipe or a device is refused at once.
Problem readFile(const std::string& path, std::vector<uint8_t>& bytes);

// A name for a save's temporary file beside the target: the target's name,
// 64 random bits and ".tmp". Each call gives another, so two programs
// saving the same slot never share one.
std::string temporaryName(const std::string& path);
using TemporaryNames = std::function<std::string(const std::string& path)>;

// Writes the bytes to a new temporary file beside the target, created
// exclusively: a name that is taken (by a file, a link, a pipe, anything)
// is never opened, followed or waited on, and the next name is tried. Then
// the file is renamed over the target, so the target is either the old file
// or the whole new one, never a part, however many programs save to it at
// once. A link at the target is replaced, not followed; a device there is
// refused.
Problem writeFileWhole(const std::string& path, const uint8_t* data, size_t size,
                       const TemporaryNames& names = temporaryName);

} // namespace savestate
