#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <zlib.h>

#include "app/movie.h"
#include "testing/scripted_game.h"
#include "testing/temp_dir.h"
#include "tests/app/bundled_board.h"

namespace {

using movie::Movie;
using movie::Problem;
using movie::Start;
using Bytes = std::vector<uint8_t>;

struct Recording {
    Movie movie;
    Bytes endState; // the snapshot after the last frame
    uint32_t endFrameCount = 0;
};

// The scripted game recorded for `frames` frames on a board of the bundled
// set, from power-on or from a state reached after `warmUp` frames.
Recording recordGame(uint32_t frames, Start start, uint32_t warmUp = 0, uint8_t dip = 201) {
    BundledBoard game(KUV_BUNDLED_PAC, dip);
    Recording recording;
    if (!game.loaded()) return recording;
    game.playUntil(warmUp);
    recording.movie = movie::begin(game.board(), game.romSet(), start);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint8_t controls = scriptedGameControls(game.board().getFrameCount() + 1);
        game.frame(controls);
        movie::record(recording.movie, game.board(), controls);
    }
    recording.endState = game.snapshot();
    recording.endFrameCount = game.board().getFrameCount();
    return recording;
}

struct Replay {
    bool desynced = false;
    uint32_t frame = 0; // where it stopped: the first frame that differs, or the end
    Bytes endState;
    uint32_t endFrameCount = 0;
};

// Plays a movie on a fresh board of the bundled set; `meddle` may change
// the board before a frame runs (given the frame's number in the movie, 1-based).
Replay replay(const Movie& recorded,
              const std::function<void(PacmanMachine&, uint32_t)>& meddle = {}) {
    BundledBoard game(KUV_BUNDLED_PAC);
    Replay result;
    if (!game.loaded()) return result;
    movie::setUp(recorded, game.board());
    movie::Player player(recorded);
    while (true) {
        if (!player.check(game.board())) {
            result.desynced = true;
            break;
        }
        if (player.finished()) break;
        if (meddle) meddle(game.board(), player.framesPlayed() + 1);
        game.frame(player.next());
    }
    result.frame = player.framesPlayed();
    result.endState = game.snapshot();
    result.endFrameCount = game.board().getFrameCount();
    return result;
}

// Written, read and played back, a movie is the run it recorded: the same
// movie, every checksum met, the same state at the end. From power-on and
// from a save state, of any length around a checksum.
TEST(Movie, RoundTripReplaysTheRecordedRun) {
    struct Case {
        const char* name;
        uint32_t frames;
        Start start;
        uint32_t warmUp;
    };
    const std::vector<Case> cases = {
        {"power-on", 700, Start::PowerOn, 0},
        {"save state", 400, Start::SaveState, 333},
        {"no frames", 0, Start::PowerOn, 0},
        {"one checksum exactly", 60, Start::SaveState, 90},
        {"one frame past a checksum", 121, Start::PowerOn, 0},
    };
    ScopedWorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recording recording = recordGame(c.frames, c.start, c.warmUp);
        ASSERT_EQ(recording.movie.frameCount(), c.frames);
        ASSERT_TRUE(recording.movie.complete());

        ASSERT_EQ(movie::writeFile("game.kuvmovie", recording.movie), Problem::None);
        Movie read;
        ASSERT_EQ(movie::readFile("game.kuvmovie", recording.movie.romSet, read), Problem::None);
        EXPECT_TRUE(read == recording.movie);

        const Replay played = replay(read);
        EXPECT_FALSE(played.desynced) << "at frame " << played.frame;
        EXPECT_EQ(played.frame, c.frames);
        EXPECT_EQ(played.endFrameCount, recording.endFrameCount);
        EXPECT_TRUE(played.endState == recording.endState);
    }
}

// A replay that leaves the recorded run is stopped at the first checksum
// after it: the frame named is the first whose state differs from the
// recording's at a checksum.
TEST(Movie, ReplayStopsAtTheFirstFrameThatDiffers) {
    const Recording recording = recordGame(400, Start::PowerOn);
    ASSERT_EQ(recording.movie.frameCount(), 400u);
    struct Case {
        uint32_t meddleAt; // the frame before which a byte of work RAM changes
        uint32_t expected;
    };
    const std::vector<Case> cases = {{5, 60}, {60, 60}, {61, 120}, {150, 180}, {361, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meddleAt);
        const Replay played = replay(recording.movie, [&](PacmanMachine& board, uint32_t frame) {
            // A byte of work RAM the game leaves alone once its start-up has
            // cleared it: it stays different.
            if (frame == c.meddleAt) board.memory[0x4A00] ^= 0x5A;
        });
        if (c.expected == 0) {
            // After the last checksum the change goes unseen.
            EXPECT_FALSE(played.desynced);
            EXPECT_EQ(played.frame, 400u);
        } else {
            EXPECT_TRUE(played.desynced);
            EXPECT_EQ(played.frame, c.expected);
        }
    }

    // Another start: the DIP switches of the board differ at once, and the
    // start's own checksum says so before a frame runs.
    Movie otherDip = recording.movie;
    otherDip.dipSwitches = 205;
    const Replay played = replay(otherDip);
    EXPECT_TRUE(played.desynced);
    EXPECT_EQ(played.frame, 0u);
}

// Rewinding while recording: the movie cut back and recorded on is the
// movie of the run as it was played, checksums and all.
TEST(Movie, TruncatedAndRecordedOnIsTheMovieOfThePlayedRun) {
    BundledBoard game(KUV_BUNDLED_PAC);
    ASSERT_TRUE(game.loaded());
    Movie cut = movie::begin(game.board(), game.romSet(), Start::PowerOn);
    std::vector<Bytes> states{game.snapshot()};
    std::vector<uint8_t> played;
    const auto step = [&](uint8_t controls) {
        game.frame(controls);
        movie::record(cut, game.board(), controls);
        states.push_back(game.snapshot());
        played.push_back(controls);
    };
    for (uint32_t i = 0; i < 300; ++i)
        step(scriptedGameControls(i + 1));
    // Back to frame 170 (past the checksums at 180, 240 and 300), then on
    // with other controls; then back to 240 exactly.
    for (const auto& [keep, more] : {std::pair{170u, 130u}, std::pair{240u, 50u}}) {
        cut.truncate(keep);
        played.resize(keep);
        states.resize(keep + 1);
        ASSERT_EQ(game.board().loadState(states.back().data()), 31423);
        game.board().frameCount = static_cast<int32_t>(keep);
        for (uint32_t i = 0; i < more; ++i)
            step(i % 3 == 0 ? kControlRight : kControlDown);
    }

    BundledBoard straight(KUV_BUNDLED_PAC);
    Movie expected = movie::begin(straight.board(), straight.romSet(), Start::PowerOn);
    for (const uint8_t controls : played) {
        straight.frame(controls);
        movie::record(expected, straight.board(), controls);
    }
    EXPECT_EQ(cut.frameCount(), 290u);
    EXPECT_TRUE(cut == expected);
    EXPECT_FALSE(replay(cut).desynced);
}

// A run whose sound nobody hears and the same run rendered into a device at
// a varying pace are one run to a movie: the checksum leaves out what only
// the rendering moves, and nothing else.
TEST(Movie, TheChecksumIsOfTheRunNotOfItsSoundOutput) {
    BundledBoard silent(KUV_BUNDLED_PAC);
    BundledBoard heard(KUV_BUNDLED_PAC);
    ASSERT_TRUE(silent.loaded() && heard.loaded());
    std::vector<int32_t> samples(900);
    for (uint32_t frame = 1; frame <= 400; ++frame) {
        const uint8_t controls = scriptedGameControls(frame);
        silent.frame(controls);
        heard.frame(controls);
        const int32_t count = 760 + static_cast<int32_t>(frame % 80);
        heard.board().renderSound(samples.data(), count, static_cast<uint32_t>(count * 60));
    }
    ASSERT_TRUE(heard.board().wsg.phase != silent.board().wsg.phase);
    EXPECT_EQ(movie::stateChecksum(heard.board()), movie::stateChecksum(silent.board()));
    // A sound register the program wrote is the run's own.
    heard.board().wsg.registers[21] ^= 1;
    EXPECT_NE(movie::stateChecksum(heard.board()), movie::stateChecksum(silent.board()));
}

// Runs of unchanged frames: a movie is a few bytes per change of the
// controls, and its checksums.
TEST(Movie, FramesAreKeptAsRuns) {
    Movie recorded;
    recorded.addChecksum(1);
    for (uint32_t i = 0; i < 200000; ++i)
        recorded.append(i < 100000 ? 0 : kControlLeft);
    for (uint32_t i = 1; i <= 200000 / movie::kChecksumInterval; ++i)
        recorded.addChecksum(i);
    ASSERT_TRUE(recorded.complete());
    EXPECT_EQ(recorded.runs().size(), 2u);
    // Header, counts, two runs of three-byte counts, checksums, file CRC.
    EXPECT_EQ(movie::encode(recorded).size(), 18 + 8 + 2 * 4 + 4 * (200000 / 60 + 1) + 4);
}

// Helpers for the damage table: the bytes of a small movie, the field
// offsets of a power-on movie, and a fresh file checksum.
void reseal(Bytes& file) {
    const uLong crc = ::crc32(0, file.data(), static_cast<uInt>(file.size() - 4));
    for (int32_t i = 0; i < 4; ++i)
        file[file.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

Movie smallMovie() {
    Movie small;
    small.romSet = 0x12345678;
    small.dipSwitches = 201;
    small.addChecksum(0xAAAAAAAA);
    for (uint32_t i = 0; i < 130; ++i)
        small.append(i < 20 ? 0 : i < 70 ? kControlCoin : kControlUp);
    small.addChecksum(0xBBBBBBBB);
    small.addChecksum(0xCCCCCCCC);
    return small;
}

constexpr size_t kStartAt = 17;
constexpr size_t kFramesAt = 18;
constexpr size_t kFirstRunAt = 26;

// Every damaged, truncated or foreign movie is refused, and says why.
TEST(Movie, DamagedMoviesAreRefusedWithTheReason) {
    const Bytes good = movie::encode(smallMovie());
    // Runs: 00 14 | 01 32 | 10 3C, then three checksums, then the CRC.
    ASSERT_EQ(good.size(), kFirstRunAt + 6 + 12 + 4);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        Problem expected;
    };
    const std::vector<Case> cases = {
        {"intact", [](Bytes&) {}, Problem::None},
        {"empty", [](Bytes& f) { f.clear(); }, Problem::NotAMovie},
        {"a save state", [](Bytes& f) { std::memcpy(f.data(), "KUVPACST", 8); },
         Problem::NotAMovie},
        {"half the magic", [](Bytes& f) { f.resize(4); }, Problem::Truncated},
        {"version 2", [](Bytes& f) { f[11] = 2; }, Problem::OtherVersion},
        {"cut in the header", [](Bytes& f) { f.resize(15); }, Problem::Truncated},
        {"cut in the runs", [](Bytes& f) { f.resize(kFirstRunAt + 3); }, Problem::Truncated},
        {"cut in the checksums", [](Bytes& f) { f.erase(f.end() - 9, f.end()); },
         Problem::Truncated},
        {"its checksum cut off", [](Bytes& f) { f.erase(f.end() - 4, f.end()); },
         Problem::Truncated},
        {"a byte flipped", [](Bytes& f) { f[kFirstRunAt + 2] ^= 0x04; }, Problem::Damaged},
        {"the checksum flipped", [](Bytes& f) { f.back() ^= 1; }, Problem::Damaged},
        {"a byte more", [](Bytes& f) { f.push_back(0); }, Problem::Damaged},
        {"another ROM set",
         [](Bytes& f) {
             f[15] ^= 1;
             reseal(f);
         },
         Problem::OtherRomSet},
        {"an unknown start",
         [](Bytes& f) {
             f[kStartAt] = 2;
             reseal(f);
         },
         Problem::Malformed},
        {"a save-state start without its state",
         [](Bytes& f) {
             f[kStartAt] = 1;
             reseal(f);
         },
         Problem::Truncated},
        {"a control no cabinet has",
         [](Bytes& f) {
             f[kFirstRunAt + 2] = 0x40;
             reseal(f);
         },
         Problem::Malformed},
        {"a run of no frames",
         [](Bytes& f) {
             f[kFirstRunAt + 1] = 0;
             f[kFirstRunAt + 5] += 20;
             reseal(f);
         },
         Problem::Malformed},
        {"two runs alike",
         [](Bytes& f) {
             f[kFirstRunAt + 2] = 0;
             reseal(f);
         },
         Problem::Malformed},
        {"runs short of the frames",
         [](Bytes& f) {
             f[kFirstRunAt + 5] -= 1;
             reseal(f);
         },
         Problem::Malformed},
        {"a needless zero group",
         [](Bytes& f) {
             // 0x3C as 0xBC 0x00: the same count, written long.
             f[kFirstRunAt + 5] = 0xBC;
             f.insert(f.begin() + kFirstRunAt + 6, 0);
             reseal(f);
         },
         Problem::Malformed},
        {"more runs than the file holds",
         [](Bytes& f) {
             f[kFramesAt + 4] = 0x7F;
             reseal(f);
         },
         Problem::Truncated},
        {"a frame count of four billion",
         [](Bytes& f) {
             std::memset(f.data() + kFramesAt, 0xFF, 4);
             reseal(f);
         },
         Problem::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        c.damage(file);
        Movie read;
        EXPECT_EQ(movie::decode(file, 0x12345678, read), c.expected)
            << movie::describe(movie::decode(file, 0x12345678, read));
    }
}

// A movie that starts from a save state carries the state's own checks: a
// state damaged inside a movie whose own checksum is right is refused.
TEST(Movie, AMovieFromADamagedStateIsRefused) {
    ScopedWorkDir dir;
    const Recording recording = recordGame(10, Start::SaveState, 100);
    Bytes file = movie::encode(recording.movie);
    Movie read;
    ASSERT_EQ(movie::decode(file, recording.movie.romSet, read), Problem::None);
    file[18 + 1000] ^= 0xFF; // in the state's snapshot
    reseal(file);
    EXPECT_EQ(movie::decode(file, recording.movie.romSet, read), Problem::BadStart);
}

TEST(Movie, FilesThatCannotBeReadOrWritten) {
    ScopedWorkDir dir;
    Movie read;
    EXPECT_EQ(movie::readFile("none.kuvmovie", 0, read), Problem::Unreadable);
    std::filesystem::create_directory("folder");
    EXPECT_EQ(movie::readFile("folder", 0, read), Problem::Unreadable);
    EXPECT_EQ(movie::writeFile("folder", smallMovie()), Problem::Unwritable);
    EXPECT_EQ(movie::writeFile("no-such-folder/a.kuvmovie", smallMovie()), Problem::Unwritable);
}

} // namespace
