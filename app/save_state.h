#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/pacman_machine.h"

// A save state: the board's 31423-byte snapshot behind a small header, all
// multi-byte fields big-endian like the snapshot itself.
//
//   offset  size  field
//        0     8  magic text "KUVPACST"
//        8     4  format version (1)
//       12     4  CRC-32 of the ROM set the state was taken on
//       16     4  the board's frame count (the snapshot leaves it out, but
//                 the application draws on odd frames only)
//       20     4  CRC-32 of every other byte of the file, header and snapshot
//       24 31423  the snapshot
//
// The snapshot holds the program's RAM but not its program ROM, so a state
// only makes sense on the set it was taken on: the ROM-set checksum keeps
// another set's state out.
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
};
// A few words for the log and the terminal.
const char* describe(Problem problem);

// The CRC-32 of a ROM set's images, end to end in loading order.
uint32_t romSetChecksum(const uint8_t* images, size_t size);

// The whole file for the machine's present state.
void encode(PacmanMachine& machine, uint32_t romSet, std::array<uint8_t, kFileSize>& file);

// Checks a file's bytes against the running ROM set; on success the
// snapshot starts at file + kHeaderSize and frameCount holds the stored count.
Problem check(const std::vector<uint8_t>& file, uint32_t romSet, uint32_t& frameCount);

// Reads at most one byte more than a save state holds, so a longer file
// shows as the wrong size without reading all of it.
Problem readFile(const std::string& path, std::vector<uint8_t>& bytes);

// Writes a temporary file beside the target and renames it over the target,
// so the target is either the old file or the whole new one, never a part.
bool writeFileWhole(const std::string& path, const uint8_t* data, size_t size);

} // namespace savestate
