#include "app/movie.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <zlib.h>

#include "engine/platform/platform.h"
#include "machine/state_io.h"

namespace movie {
namespace {

constexpr size_t kVersionAt = 8;
constexpr size_t kHeaderSize = 18; // magic, version, ROM set, DIP switches, start
constexpr size_t kChecksumSize = 4;
// A run's count: 7 bits a group, so a 32-bit count takes at most 5 groups.
constexpr int32_t kMaxCountGroups = 5;
// Far beyond any movie (a frame costs at most a few bytes): a bigger file
// is not read into memory at all.
constexpr size_t kMaxFileSize = size_t{256} << 20;

uint32_t crcOf(uint32_t crc, const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(::crc32(crc, data, static_cast<uInt>(size)));
}

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int32_t shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t checksumCount(uint32_t frames) {
    return frames / kChecksumInterval + 1;
}

// Reads a file front to back; running past its end marks it truncated and
// every later read gives zeros.
class Cursor {
  public:
    Cursor(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool truncated() const { return overrun; }
    size_t offset() const { return at; }
    size_t remaining() const { return overrun ? 0 : size - at; }
    const uint8_t* here() const { return data + at; }

    uint8_t u8() {
        if (at >= size) {
            overrun = true;
            return 0;
        }
        return data[at++];
    }
    uint32_t u32() {
        uint32_t value = 0;
        for (int32_t i = 0; i < 4; ++i)
            value = value << 8 | u8();
        return value;
    }
    bool skip(size_t count) {
        if (count > remaining()) {
            overrun = true;
            return false;
        }
        at += count;
        return true;
    }

  private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool overrun = false;
};

// A run's count as the file holds it. Counts that no canonical writer makes
// (zero, a needless top group, more than 32 bits) are read to their end all
// the same, and marked.
uint32_t readCount(Cursor& in, bool& malformed) {
    uint64_t value = 0;
    int32_t groups = 0;
    uint8_t group = 0;
    do {
        group = in.u8();
        if (groups < kMaxCountGroups) value |= uint64_t{group & 0x7Fu} << (7 * groups);
        ++groups;
    } while ((group & 0x80) != 0 && !in.truncated());
    if (groups > kMaxCountGroups || value > UINT32_MAX || value == 0 ||
        (groups > 1 && (group & 0x7F) == 0))
        malformed = true;
    return static_cast<uint32_t>(value);
}

void putCount(std::vector<uint8_t>& out, uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

const char* describe(Problem problem) {
    switch (problem) {
    case Problem::None: return "no problem";
    case Problem::Unreadable: return "cannot read the file";
    case Problem::NotAMovie: return "not an input movie";
    case Problem::OtherVersion: return "made by another version";
    case Problem::Truncated: return "truncated";
    case Problem::Damaged: return "damaged";
    case Problem::Malformed: return "its frames break the format";
    case Problem::OtherRomSet: return "made on another ROM set";
    case Problem::BadStart: return "the save state it starts from is refused";
    case Problem::Unwritable: return "cannot write the file";
    }
    return "unknown problem";
}

uint32_t stateChecksum(const uint8_t* snapshot, uint32_t frameCount) {
    // The sound part starts with the generator's clock, then the output
    // rate and the three voices' phases: those follow whoever renders the
    // sound (a device at its own pace, a file, nobody), never the program,
    // which cannot read them. The rest is the run itself.
    constexpr size_t kOutputAt = PacmanMachine::kBoardStateSize + 4;
    constexpr size_t kOutputSize = 4 + 4 * Wsg::kVoiceCount;
    constexpr size_t kRestAt = kOutputAt + kOutputSize;
    std::array<uint8_t, 4> count{};
    StateWriter(count.data()).u32(frameCount);
    uint32_t crc = crcOf(0, snapshot, kOutputAt);
    crc = crcOf(crc, snapshot + kRestAt, PacmanMachine::kStateSize - kRestAt);
    return crcOf(crc, count.data(), count.size());
}

uint32_t stateChecksum(PacmanMachine& board) {
    std::array<uint8_t, PacmanMachine::kStateSize> snapshot;
    board.saveState(snapshot.data());
    return stateChecksum(snapshot.data(), board.getFrameCount());
}

void Movie::append(uint8_t controls) {
    if (!runList.empty() && runList.back().controls == controls) {
        ++runList.back().frames;
    } else {
        runList.push_back(Run{controls, 1});
    }
    ++frames;
}

void Movie::truncate(uint32_t keptFrames) {
    while (frames > keptFrames) {
        Run& last = runList.back();
        const uint32_t drop = std::min(last.frames, frames - keptFrames);
        last.frames -= drop;
        frames -= drop;
        if (last.frames == 0) runList.pop_back();
    }
    if (sums.size() > checksumCount(frames)) sums.resize(checksumCount(frames));
}

void Movie::reserve(size_t runCount) {
    runList.reserve(runCount);
    sums.reserve(runCount);
}

std::vector<uint8_t> encode(const Movie& movie) {
    std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
    out.reserve(kHeaderSize + movie.startState.size() + 12 + 3 * movie.runs().size() +
                4 * movie.checksums().size());
    putU32(out, kFormatVersion);
    putU32(out, movie.romSet);
    out.push_back(movie.dipSwitches);
    out.push_back(static_cast<uint8_t>(movie.start));
    out.insert(out.end(), movie.startState.begin(), movie.startState.end());
    putU32(out, movie.frameCount());
    putU32(out, static_cast<uint32_t>(movie.runs().size()));
    for (const Run& run : movie.runs()) {
        out.push_back(run.controls);
        putCount(out, run.frames);
    }
    for (const uint32_t sum : movie.checksums())
        putU32(out, sum);
    putU32(out, crcOf(0, out.data(), out.size()));
    return out;
}

Problem decode(const uint8_t* data, size_t size, uint32_t romSet, Movie& out) {
    // The magic and the version first: another version may lay out the
    // rest differently, and saying so beats calling it damaged.
    if (size == 0 || std::memcmp(data, kMagic.data(), std::min(size, kMagic.size())) != 0)
        return Problem::NotAMovie;
    Cursor in(data, size);
    in.skip(kVersionAt);
    if (in.u32() != kFormatVersion)
        return in.truncated() ? Problem::Truncated : Problem::OtherVersion;

    bool malformed = false;
    out = Movie{};
    out.romSet = in.u32();
    out.dipSwitches = in.u8();
    const uint8_t start = in.u8();
    if (start == static_cast<uint8_t>(Start::SaveState)) {
        out.start = Start::SaveState;
        const uint8_t* state = in.here();
        if (!in.skip(savestate::kFileSize)) return Problem::Truncated;
        out.startState.assign(state, state + savestate::kFileSize);
    } else if (start != static_cast<uint8_t>(Start::PowerOn)) {
        malformed = true;
    }
    const uint32_t frames = in.u32();
    const uint32_t runCount = in.u32();
    if (in.truncated()) return Problem::Truncated;
    // Each run takes two bytes at least: a count the file cannot hold is
    // refused before anything is reserved for it.
    if (runCount > in.remaining() / 2) return Problem::Truncated;
    std::vector<Run> runs;
    runs.reserve(runCount);
    uint64_t frameSum = 0;
    for (uint32_t i = 0; i < runCount && !in.truncated(); ++i) {
        const uint8_t controls = in.u8();
        const uint32_t length = readCount(in, malformed);
        if ((controls & ~kAllControls) != 0) malformed = true;
        if (!runs.empty() && runs.back().controls == controls) malformed = true;
        frameSum += length;
        runs.push_back(Run{controls, length});
    }
    if (in.truncated()) return Problem::Truncated;
    if (frameSum != frames) malformed = true;
    const size_t sums = checksumCount(frames);
    if (sums > in.remaining() / 4) return Problem::Truncated;
    const size_t sumsAt = in.offset();
    in.skip(sums * 4);
    const size_t end = in.offset();
    if (size - end < kChecksumSize) return Problem::Truncated;
    if (size - end > kChecksumSize) return Problem::Damaged; // bytes after the end
    if (in.u32() != crcOf(0, data, end)) return Problem::Damaged;
    if (malformed) return Problem::Malformed;
    if (out.romSet != romSet) return Problem::OtherRomSet;
    if (out.start == Start::SaveState) {
        uint32_t ignored = 0;
        if (savestate::check(out.startState, romSet, ignored) != savestate::Problem::None)
            return Problem::BadStart;
    }

    // Well formed: rebuild it the way a recording does.
    for (const Run& run : runs) {
        out.runList.push_back(run);
        out.frames += run.frames;
    }
    Cursor checksums(data + sumsAt, sums * 4);
    for (size_t i = 0; i < sums; ++i)
        out.sums.push_back(checksums.u32());
    return Problem::None;
}

Problem decode(const std::vector<uint8_t>& bytes, uint32_t romSet, Movie& out) {
    return decode(bytes.data(), bytes.size(), romSet, out);
}

Problem readFile(const std::string& path, uint32_t romSet, Movie& out) {
    // A pipe or device under the name is refused at once, never waited on.
    const std::unique_ptr<std::FILE, FileCloser> file(
        platform::openRegularFileForReading(path.c_str()));
    if (file == nullptr) return Problem::Unreadable;
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 65536> chunk;
    size_t read = 0;
    while ((read = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(read));
        if (bytes.size() > kMaxFileSize) return Problem::Damaged;
    }
    if (std::ferror(file.get()) != 0) return Problem::Unreadable;
    return decode(bytes, romSet, out);
}

Problem writeFile(const std::string& path, const Movie& movie) {
    const std::vector<uint8_t> bytes = encode(movie);
    // Written like a save state: whole or not at all.
    return savestate::writeFileWhole(path, bytes.data(), bytes.size()) == savestate::Problem::None
               ? Problem::None
               : Problem::Unwritable;
}

Movie begin(PacmanMachine& board, uint32_t romSet, Start start) {
    Movie movie;
    movie.romSet = romSet;
    movie.dipSwitches = board.dipSwitches;
    movie.start = start;
    if (start == Start::SaveState) {
        std::array<uint8_t, savestate::kFileSize> file{};
        savestate::encode(board, romSet, file);
        movie.startState.assign(file.begin(), file.end());
    }
    movie.addChecksum(stateChecksum(board));
    return movie;
}

void record(Movie& movie, PacmanMachine& board, uint8_t controls) {
    movie.append(controls);
    if (movie.checksumDue()) movie.addChecksum(stateChecksum(board));
}

void setUp(const Movie& movie, PacmanMachine& board) {
    if (movie.start == Start::PowerOn) {
        board.setDipSwitches(movie.dipSwitches);
        return;
    }
    // The state was checked when the movie was read or made.
    uint32_t frameCount = 0;
    savestate::check(movie.startState, movie.romSet, frameCount);
    board.loadState(movie.startState.data() + savestate::kHeaderSize);
    board.frameCount = static_cast<int32_t>(frameCount);
}

uint8_t Player::next() {
    if (finished()) return 0;
    const Run& current = movie.runs()[run];
    const uint8_t controls = current.controls;
    ++played;
    if (++inRun == current.frames) {
        ++run;
        inRun = 0;
    }
    return controls;
}

void Player::rewind(uint32_t frames) {
    frames = std::min(frames, played);
    played -= frames;
    while (frames > 0) {
        if (inRun == 0) {
            --run;
            inRun = movie.runs()[run].frames;
        }
        const uint32_t back = std::min(frames, inRun);
        inRun -= back;
        frames -= back;
    }
}

bool Player::checksumDue() const {
    return played % kChecksumInterval == 0 && played / kChecksumInterval < movie.checksums().size();
}

bool Player::check(uint32_t checksum) const {
    const size_t at = played / kChecksumInterval;
    return played % kChecksumInterval != 0 || at >= movie.checksums().size() ||
           movie.checksums()[at] == checksum;
}

} // namespace movie
