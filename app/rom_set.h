#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/pacman_machine.h"

// Reading a ROM set out of its zip archive: the eight images of the board
// (and the optional sound PROM), each member inflated whole so that minizip
// checks it against its CRC, and for a set that cannot be read, what failed.
namespace romset {

// The only ROM set type this board runs.
constexpr int32_t kPacmanSet = 2;

// The images of one set end to end in loading order: the two colour PROMs,
// the four program ROMs (adjacent, so they form the board's 16 KB program
// image), the tile ROM and the sprite ROM.
struct RomImages {
    static constexpr size_t kColorPromAt = 0;
    static constexpr size_t kPalettePromAt = kColorPromAt + PacmanMachine::kColorPromSize;
    static constexpr size_t kProgramAt = kPalettePromAt + PacmanMachine::kPalettePromSize;
    static constexpr size_t kTilesAt = kProgramAt + PacmanMachine::kProgramRomSize;
    static constexpr size_t kSpritesAt = kTilesAt + PacmanMachine::kGraphicsRomSize;
    static constexpr size_t kSize = kSpritesAt + PacmanMachine::kGraphicsRomSize;

    // Zeroed: a member shorter than its slot leaves zeros behind it.
    std::array<uint8_t, kSize> bytes{};

    const uint8_t* colorProm() const { return bytes.data() + kColorPromAt; }
    const uint8_t* paletteProm() const { return bytes.data() + kPalettePromAt; }
    const uint8_t* program() const { return bytes.data() + kProgramAt; }
    const uint8_t* tiles() const { return bytes.data() + kTilesAt; }
    const uint8_t* sprites() const { return bytes.data() + kSpritesAt; }
};

// One member of a set and the bytes of the images it fills.
struct RomSlot {
    const char* member;
    size_t offset; // into RomImages::bytes
    int32_t size;
};
// Every set starts with these two, the log's "common files".
extern const std::array<RomSlot, 2> kCommonSlots;
// Then the six of the Pac-Man board, in loading order.
extern const std::array<RomSlot, 6> kPacmanSlots;

// The sound PROM of a real board, a ninth member the eight-member set does
// not need: its waveforms replace the built-in ones when present.
constexpr const char* kSoundPromMember = "82s126.1m";
constexpr int32_t kSoundPromSize = Wsg::kPromSize;

// What made a set fail, and the member it failed on.
enum class RomFault : uint8_t {
    None,
    Archive,          // no readable archive under the path
    MissingMember,    // the member is not in the archive
    UnopenableMember, // its entry cannot be opened for inflating
    DamagedMember,    // it does not inflate, fails its CRC, ends early or is far too long
    UnknownType,      // no board for that set type; code is the type
};
struct RomFaultReport {
    RomFault fault = RomFault::None;
    const char* member = nullptr;
    int32_t code = 0; // minizip's negative code for a damaged member
};

// The one line a failed set puts on stderr: what failed, and the archive's
// full path (for an archive that cannot be read, why: no such file, a
// directory, a device, a file another program holds, or no zip at all).
std::string describe(const RomFaultReport& fault, const char* archivePath);

// Reads one member into buffer, at most `size` bytes of it (a shorter one
// leaves the rest of the buffer as it was, and its length goes to
// `length` when one is given), with the log lines of each step.
// The archive is opened anew for the member. The whole member is inflated,
// so a member that fails its CRC, or whose data ends before the size its
// entry declares, fails like any other read error.
bool unzipMember(const char* archivePath, const char* member, uint8_t* buffer, int32_t size,
                 RomFaultReport& fault, int32_t* length = nullptr);

// A member shorter than its slot. It loads, the rest of the slot zeros, as
// a real board with a smaller chip would; but a tile ROM of 100 bytes makes
// a game of blank tiles, so the player is told which and how short.
struct ShortMember {
    const char* member;
    int32_t length;
    int32_t slotSize;
};

// A set read from its archive: the images when every member was read, or
// else the fault. commonFilesRead says whether the two PROMs were read;
// shortMembers lists the members read that were shorter than their slots,
// in loading order.
struct RomSetRead {
    std::unique_ptr<RomImages> images;
    RomFaultReport fault;
    bool commonFilesRead = false;
    std::vector<ShortMember> shortMembers;
};
// Reads the common files, then (for the Pac-Man set) the board's six
// members, stopping at the first that fails, with the log lines of each
// member and "cannot load common Files" or "Files common loaded" between.
RomSetRead readSet(const char* archivePath, int32_t type);

// A member read without log lines, for the optional sound PROM.
enum class MemberRead : uint8_t {
    Absent,     // no archive or no such member
    Read,       // exactly `size` bytes, inflated whole and checked
    WrongSize,  // its entry declares another size (length says which)
    Unreadable, // damaged
};
MemberRead readMemberQuietly(const char* archivePath, const char* member, uint8_t* buffer,
                             int32_t size, uint32_t& length);

} // namespace romset
