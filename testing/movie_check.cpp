// A movie of any bytes is either refused with a reason or read into a movie
// whose every frame plays back, and which writes back as the very bytes it
// was read from.

#include <algorithm>
#include <string>
#include <vector>
#include <zlib.h>

#include "app/movie.h"
#include "testing/fuzz_checks.h"
#include "testing/fuzz_input.h"

namespace fuzzcheck {
namespace {

constexpr uint8_t kSealFlag = 0x01;
constexpr uint8_t kOwnRomSetFlag = 0x02;
constexpr size_t kRomSetAt = 12;

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int32_t shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

std::string checkAccepted(const movie::Movie& movie, const std::vector<uint8_t>& file,
                          uint32_t romSet) {
    if (movie.romSet != romSet) return "accepted a movie of another ROM set";
    if (movie.start == movie::Start::PowerOn ? !movie.startState.empty()
                                             : movie.startState.size() != savestate::kFileSize)
        return "the start state does not fit the start";
    uint64_t frames = 0;
    for (size_t i = 0; i < movie.runs().size(); ++i) {
        const movie::Run& run = movie.runs()[i];
        if (run.frames == 0) return "a run without frames";
        if ((run.controls & ~kAllControls) != 0) return "a run with controls no cabinet has";
        if (i > 0 && movie.runs()[i - 1].controls == run.controls) return "two runs alike";
        frames += run.frames;
    }
    if (frames != movie.frameCount()) return "the runs do not add up to the frame count";
    if (!movie.complete()) return "a checksum missing or too many";
    if (movie::encode(movie) != file) return "the movie does not write back as its file";

    // Long movies are walked only in part: the walk is linear in frames.
    constexpr uint32_t kWalk = 100000;
    movie::Player player(movie);
    size_t run = 0;
    uint32_t inRun = 0;
    uint32_t dueChecks = 0;
    for (uint32_t frame = 0; frame < std::min(movie.frameCount(), kWalk); ++frame) {
        dueChecks += player.checksumDue() ? 1 : 0;
        if (player.next() != movie.runs()[run].controls) return "the player gave other controls";
        if (++inRun == movie.runs()[run].frames) {
            ++run;
            inRun = 0;
        }
    }
    if (movie.frameCount() <= kWalk) {
        dueChecks += player.checksumDue() ? 1 : 0;
        if (!player.finished()) return "the player did not finish with the movie";
        if (dueChecks != movie.checksums().size()) return "the player did not check every checksum";
    }
    // Every shorter file is refused: a cut movie never passes for a whole one.
    for (const size_t cut : {file.size() - 1, file.size() / 2, size_t{20}}) {
        if (cut >= file.size()) continue;
        movie::Movie shorter;
        if (movie::decode(file.data(), cut, romSet, shorter) == movie::Problem::None)
            return "a cut movie of " + std::to_string(cut) + " bytes was accepted";
    }
    return {};
}

} // namespace

std::string movieReader(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    std::vector<uint8_t> file(in.rest(), in.rest() + in.remaining());
    // Sealed: the file checksum is made right, so the fuzzer reaches the
    // checks behind it.
    if ((mode & kSealFlag) != 0)
        putU32(file,
               static_cast<uint32_t>(::crc32(0, file.data(), static_cast<uInt>(file.size()))));
    uint32_t romSet = 0x4B555650; // any set but the file's, unless asked for
    if ((mode & kOwnRomSetFlag) != 0 && file.size() >= kRomSetAt + 4)
        romSet = uint32_t{file[kRomSetAt]} << 24 | uint32_t{file[kRomSetAt + 1]} << 16 |
                 uint32_t{file[kRomSetAt + 2]} << 8 | file[kRomSetAt + 3];

    movie::Movie movie;
    const movie::Problem problem = movie::decode(file, romSet, movie);
    if (std::string(movie::describe(problem)) == "unknown problem")
        return "a problem without words";
    if (problem == movie::Problem::None) return checkAccepted(movie, file, romSet);
    return {};
}

std::vector<uint8_t> movieReaderInput(const std::vector<uint8_t>& file, bool ownRomSet) {
    // Sealed inputs leave the file's own checksum off.
    const size_t kept = file.size() >= 4 ? file.size() - 4 : 0;
    std::vector<uint8_t> input(kept + 1);
    input[0] = static_cast<uint8_t>(kSealFlag | (ownRomSet ? kOwnRomSetFlag : 0));
    std::copy(file.begin(), file.begin() + static_cast<ptrdiff_t>(kept), input.begin() + 1);
    return input;
}

} // namespace fuzzcheck
