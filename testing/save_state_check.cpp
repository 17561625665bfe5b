// A save-state file of any bytes, read and checked the way F9 and
// --load-state read and check it. The header's verdict must be the one its
// layout gives (worked out here apart from the format's code); a refused file
// leaves the board as it was; an accepted one loads, runs, and saves again
// into a file that checks out with the same frame count.

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/save_slots.h"
#include "testing/fuzz_checks.h"
#include "testing/fuzz_input.h"
#include "testing/rom_host.h"

namespace fuzzcheck {
namespace {

using savestate::Problem;

constexpr uint32_t kRunningSet = 0x5EED5EED;

uint32_t bigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// CRC-32 of the file without its own checksum field (bytes 20-23).
uint32_t fileCrc(const std::vector<uint8_t>& bytes) {
    uLong crc = crc32(0, bytes.data(), 20);
    crc = crc32(crc, bytes.data() + 24, static_cast<uInt>(bytes.size() - 24));
    return static_cast<uint32_t>(crc);
}

// The verdict of the header as laid out: magic, version, size, checksum,
// ROM set, in that order.
Problem verdictOf(const std::vector<uint8_t>& bytes, uint32_t runningSet) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "KUVPACST", 8) != 0)
        return Problem::NotASaveState;
    if (bigEndian32(bytes, 8) != 1) return Problem::OtherVersion;
    if (bytes.size() != 24 + static_cast<size_t>(PacmanMachine::kStateSize))
        return Problem::WrongSize;
    if (bigEndian32(bytes, 20) != fileCrc(bytes)) return Problem::Damaged;
    if (bigEndian32(bytes, 12) != runningSet) return Problem::OtherRomSet;
    return Problem::None;
}

std::vector<uint8_t> snapshotOf(PacmanMachine& board) {
    std::vector<uint8_t> bytes(static_cast<size_t>(PacmanMachine::kStateSize));
    board.saveState(bytes.data());
    return bytes;
}

bool writeFile(const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

std::vector<uint8_t> saveStateInput(const std::vector<uint8_t>& file, uint8_t flags) {
    std::vector<uint8_t> input(file.size() + 1);
    input[0] = flags;
    std::copy(file.begin(), file.end(), input.begin() + 1);
    return input;
}

std::string saveState(const uint8_t* data, size_t size) {
    romHost(); // its private working directory
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    std::vector<uint8_t> file(in.rest(), in.rest() + in.remaining());
    // Mutations all but never keep a checksum right; a sealed input gets
    // it made right, so that the fuzzer reaches the checks behind it.
    if ((flags & kSealChecksum) != 0 && file.size() >= 24) {
        const uint32_t crc = fileCrc(file);
        for (int32_t i = 0; i < 4; ++i)
            file[20 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    const uint32_t runningSet =
        (flags & kOwnRomSet) != 0 && file.size() >= 16 ? bigEndian32(file, 12) : kRunningSet;
    const Problem expected = verdictOf(file, runningSet);

    // The read path: a file no larger than a state and one byte is read
    // whole; of a larger one that much, which is still the wrong size.
    if (!writeFile("fuzz.state", file)) return "cannot write the state file";
    std::vector<uint8_t> read;
    if (savestate::readFile("fuzz.state", read) != Problem::None) return "a file was not read";
    const size_t kept = std::min(file.size(), savestate::kFileSize + 1);
    if (read.size() != kept || !std::equal(read.begin(), read.end(), file.begin()))
        return "the read gave other bytes than the file's first";
    uint32_t frameCount = 0xFFFFFFFF;
    if (savestate::check(read, runningSet, frameCount) != expected)
        return std::string("the check's verdict is not the header's: ") +
               savestate::describe(savestate::check(read, runningSet, frameCount)) + " for " +
               savestate::describe(expected);

    // The load path, as F9 takes it, on a board that ran a frame.
    static PacmanMachine board;
    board.runFrame();
    const std::vector<uint8_t> before = snapshotOf(board);
    const uint32_t framesBefore = board.getFrameCount();
    const SaveSlots slots;
    if (slots.load(&board, runningSet, "fuzz.state") != expected)
        return "the load's verdict is not the check's";
    if (expected != Problem::None) {
        if (snapshotOf(board) != before || board.getFrameCount() != framesBefore)
            return "a refused state changed the board";
        return {};
    }
    if (board.getFrameCount() != bigEndian32(file, 16))
        return "a loaded state did not bring its frame count";

    // It runs, and saves again into a state that checks out.
    board.runFrame();
    const uint32_t frames = board.getFrameCount();
    if (slots.save(&board, runningSet, "again.state") != Problem::None)
        return "a loaded board could not be saved";
    if (savestate::readFile("again.state", read) != Problem::None ||
        savestate::check(read, runningSet, frameCount) != Problem::None || frameCount != frames)
        return "the state saved after a load does not check out";
    return {};
}

} // namespace fuzzcheck
