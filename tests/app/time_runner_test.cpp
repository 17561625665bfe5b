// Rewind, fast-forward, frame advance, movies and screenshots through the
// headless runner, on the bundled game: the keys as --press gives them, the
// results in the runner's state, picture and sound files.

#include <gtest/gtest.h>

#include <filesystem>
#include <png.h>
#include <zlib.h>

#include "app/movie.h"
#include "testing/temp_dir.h"
#include "tests/app/run_program.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

const std::string kRunner = KUVPAC_HEADLESS_PATH;

// A game: a coin, the start button, then the joystick this way and that.
const Args kGame = {"--press",     "30:space:4", "--press",   "60:escape:4", "--press",
                    "100:left:60", "--press",    "170:up:40", "--press",     "230:right:50"};

// The bundled set in a working directory of its own.
class BundledDirectory {
  public:
    BundledDirectory() { fs::copy_file(KUV_BUNDLED_PAC, dir.path() / "PUCKMAN.PAC"); }
    const fs::path& path() const { return dir.path(); }

  private:
    ScopedWorkDir dir;
};

ProgramResult run(Args args, const Args& more = {}) {
    args.insert(args.end(), more.begin(), more.end());
    return runProgram(kRunner, args);
}

Args withGame(Args args) {
    args.insert(args.end(), kGame.begin(), kGame.end());
    return args;
}

// The state file after `frames` engine frames and the other arguments, as
// the runner saves it.
Bytes stateAfter(int32_t frames, const Args& more, const std::string& name) {
    const ProgramResult r = run({"--frames", std::to_string(frames), "--save-state", name}, more);
    EXPECT_EQ(r.status, 0) << r.err;
    return readFileBytes(name);
}

Args press(int32_t frame, const char* key, int32_t count) {
    return {"--press", std::to_string(frame) + ":" + key + ":" + std::to_string(count)};
}

Args joined(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One engine frame with Backspace held is one board frame back: the state
// is the one the board had that many frames before, frame count and all.
TEST(TimeInTheRunner, RewindingNFramesBackIsThatFrame) {
    BundledDirectory dir;
    constexpr int32_t kAt = 600; // Backspace goes down before engine frame 600
    for (const int32_t back : {1, 59, 60, 61, 120, 250}) {
        SCOPED_TRACE(back);
        const Bytes rewound = stateAfter(
            kAt - 1 + back, joined(kGame, press(kAt, "backspace", back)), "rewound.state");
        const Bytes played = stateAfter(kAt - 1 - back, kGame, "played.state");
        ASSERT_FALSE(played.empty());
        EXPECT_TRUE(rewound == played);
    }
    // Past the start it stops at the oldest frame kept: power-on, which a
    // run paused before its first frame also shows.
    const Bytes start = stateAfter(1, press(1, "p", 1), "start.state");
    const Bytes past = stateAfter(80, press(31, "backspace", 50), "past.state");
    EXPECT_TRUE(past == start);
}

// Let go, the game plays on from the frame rewound to, with the keys as
// they are then: the run is the one as played, the frames rewound over
// gone. Here 299 frames, 100 back, 101 on: Up was held up to frame 199 and
// Right, later, never counts.
TEST(TimeInTheRunner, PlayAfterARewindGoesOnFromThere) {
    BundledDirectory dir;
    const Bytes rewound =
        stateAfter(500, joined(kGame, press(300, "backspace", 100)), "rewound.state");
    const Args asPlayed = {"--press", "30:space:4",  "--press", "60:escape:4",
                           "--press", "100:left:60", "--press", "170:up:30"};
    EXPECT_TRUE(rewound == stateAfter(300, asPlayed, "played.state"));
}

// The sound of a run, 800 samples a frame, after the 44-byte header.
std::vector<int16_t> samplesOf(const std::string& wav) {
    const Bytes bytes = readFileBytes(wav);
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    return samples;
}

// Fast-forwarding changes when frames run, not what they do: the same state
// at the end, the same sound outside the fast-forward, silence inside it.
TEST(TimeInTheRunner, FastForwardRunsTheSameFramesUnheard) {
    BundledDirectory dir;
    const Args common = withGame({"--frames", "600"});
    ASSERT_EQ(run(common, {"--save-state", "normal.state", "--wav", "normal.wav"}).status, 0);
    const ProgramResult fast =
        run(common, {"--press", "200:tab:300", "--save-state", "fast.state", "--wav", "fast.wav"});
    ASSERT_EQ(fast.status, 0) << fast.err;
    EXPECT_TRUE(readFileBytes("fast.state") == readFileBytes("normal.state"));

    const std::vector<int16_t> normal = samplesOf("normal.wav");
    const std::vector<int16_t> quick = samplesOf("fast.wav");
    ASSERT_EQ(normal.size(), 600u * 800u);
    ASSERT_EQ(quick.size(), normal.size());
    // Tab is down for engine frames 200 to 499.
    const size_t from = 199 * 800;
    const size_t to = 499 * 800;
    EXPECT_TRUE(std::equal(normal.begin(), normal.begin() + from, quick.begin()));
    EXPECT_TRUE(std::equal(normal.begin() + to, normal.end(), quick.begin() + to));
    EXPECT_TRUE(
        std::all_of(quick.begin() + from, quick.begin() + to, [](int16_t s) { return s == 0; }));
    EXPECT_FALSE(std::all_of(normal.begin() + from, normal.begin() + to, [](int16_t s) {
        return s == 0;
    })) << "the game was silent there anyway";
}

// Paused, F6 runs exactly one board frame each time, whatever the engine
// frames in between; running, it does nothing.
TEST(TimeInTheRunner, FrameAdvanceStepsExactlyOneFrame) {
    BundledDirectory dir;
    const Args start = {"--press", "30:space:4", "--press", "60:escape:4"};
    // P before engine frame 80: 79 board frames; then three steps, one of
    // them a key held for five frames, and a press while running that does
    // nothing.
    Args steps = joined(start, press(80, "p", 1));
    for (const Args& step :
         {press(100, "f6", 1), press(120, "f6", 5), press(150, "f6", 1), press(40, "f6", 1)})
        steps = joined(steps, step);
    const Bytes stepped = stateAfter(200, steps, "stepped.state");
    EXPECT_TRUE(stepped == stateAfter(82, start, "played.state"));
}

// The runner's movies: recorded with a rewind in the middle, played back to
// the very state the recording run ended in.
TEST(TimeInTheRunner, AMovieRecordedWhileRewindingPlaysBackTheRunAsPlayed) {
    BundledDirectory dir;
    // 199 frames on, 50 back, 151 on: the movie holds 300 frames.
    const ProgramResult recorded =
        run(withGame({"--frames", "400", "--press", "200:backspace:50", "--record", "run.kuvmovie",
                      "--save-state", "recorded.state", "--png", "recorded.png"}));
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    movie::Movie movie;
    ASSERT_EQ(movie::decode(readFileBytes("run.kuvmovie"), 0, movie), movie::Problem::OtherRomSet)
        << "any other set refuses it";
    const ProgramResult played = run({"--frames", "300", "--play", "run.kuvmovie", "--save-state",
                                      "played.state", "--png", "played.png"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(readFileBytes("played.state") == readFileBytes("recorded.state"));
    EXPECT_TRUE(readFileBytes("played.png") == readFileBytes("recorded.png"));

    // From a save state: the movie carries it and starts there.
    ASSERT_EQ(run({"--frames", "150", "--press", "30:space:4", "--press", "60:escape:4",
                   "--save-state", "start.state"})
                  .status,
              0);
    ASSERT_EQ(run({"--frames", "200", "--load-state", "start.state", "--press", "20:down:30",
                   "--record", "later.kuvmovie", "--save-state", "later.state"})
                  .status,
              0);
    const ProgramResult later =
        run({"--frames", "200", "--play", "later.kuvmovie", "--save-state", "replayed.state"});
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_TRUE(readFileBytes("replayed.state") == readFileBytes("later.state"));
}

// Run-ahead runs frames past the real one and puts the board back: the
// rewind history and the movies see the real timeline only, so a rewind or
// a recording with it is the one without. A movie made with low latency
// replays exactly too, in either timing.
TEST(TimeInTheRunner, RunAheadAndLowLatencyLeaveRewindAndMoviesExact) {
    BundledDirectory dir;
    const Args rewound = joined(kGame, press(300, "backspace", 120));
    for (const Args& timing : {Args{}, Args{"--low-latency"}}) {
        SCOPED_TRACE(timing.empty() ? "designed" : "low latency");
        const Bytes plain = stateAfter(500, joined(rewound, timing), "plain.state");
        ASSERT_FALSE(plain.empty());
        for (const char* ahead : {"1", "3"}) {
            SCOPED_TRACE(ahead);
            const Bytes withAhead = stateAfter(
                500, joined(joined(rewound, timing), {"--run-ahead", ahead}), "ahead.state");
            EXPECT_TRUE(withAhead == plain);
        }
        ASSERT_EQ(run(joined(joined({"--frames", "400", "--record", "run.kuvmovie", "--save-state",
                                     "recorded.state", "--run-ahead", "2"},
                                    kGame),
                             timing))
                      .status,
                  0);
        for (const Args& replay : {Args{}, Args{"--low-latency"}}) {
            const ProgramResult played = run(joined(
                {"--frames", "400", "--play", "run.kuvmovie", "--save-state", "played.state"},
                replay));
            ASSERT_EQ(played.status, 0) << played.err;
            EXPECT_TRUE(readFileBytes("played.state") == readFileBytes("recorded.state"));
        }
    }
}

void reseal(Bytes& file) {
    const uLong crc = ::crc32(0, file.data(), static_cast<uInt>(file.size() - 4));
    for (size_t i = 0; i < 4; ++i)
        file[file.size() - 4 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// A movie whose frames do not give its checksums stops the runner at the
// first checksum the board misses, with status 1, naming the frame; a
// damaged or foreign one is refused before the first frame.
TEST(TimeInTheRunner, AMovieThatDiffersOrIsDamagedFailsTheRun) {
    BundledDirectory dir;
    ASSERT_EQ(run(withGame({"--frames", "300", "--record", "run.kuvmovie"})).status, 0);
    const Bytes good = readFileBytes("run.kuvmovie");

    // The coin of frames 30-33 becomes the start button: no credit, and the
    // board differs from the recording at the checksum after frame 60.
    Bytes changed = good;
    constexpr size_t kSecondRun = 26 + 2; // after the header, the counts and the first run
    ASSERT_EQ(changed[kSecondRun], 0x01) << "the coin run";
    changed[kSecondRun] = 0x02;
    reseal(changed);
    writeBytes("changed.kuvmovie", changed);
    const ProgramResult desynced =
        run({"--frames", "300", "--play", "changed.kuvmovie", "--save-state", "at.state"});
    EXPECT_EQ(desynced.status, 1);
    EXPECT_NE(desynced.err.find("changed.kuvmovie left its recorded run at frame 60"),
              std::string::npos)
        << desynced.err;

    Bytes damaged = good;
    damaged[40] ^= 0x10;
    writeBytes("damaged.kuvmovie", damaged);
    writeBytes("cut.kuvmovie", Bytes(good.begin(), good.begin() + 30));
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"damaged.kuvmovie", "damaged"}, Case{"cut.kuvmovie", "truncated"},
                          Case{"none.kuvmovie", "cannot read the file"}}) {
        const ProgramResult r = run({"--frames", "10", "--play", c.file});
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.err.find(std::string("cannot play ") + c.file + ": " + c.reason),
                  std::string::npos)
            << r.err;
    }
}

// A movie that cannot be recorded fails the run: at once where its name can
// never take a file, at the end where the file cannot be written.
TEST(TimeInTheRunner, AMovieThatCannotBeRecordedFailsTheRun) {
    BundledDirectory dir;
    fs::create_directory("folder");
    const ProgramResult atOnce = run({"--frames", "10", "--record", "folder", "--png", "a.png"});
    EXPECT_EQ(atOnce.status, 1);
    EXPECT_NE(atOnce.err.find("cannot record folder: not a file"), std::string::npos) << atOnce.err;
    EXPECT_FALSE(fs::exists("a.png")) << "no frame ran";
    const ProgramResult atEnd = run({"--frames", "10", "--record", "missing/run.kuvmovie"});
    EXPECT_EQ(atEnd.status, 1);
    EXPECT_NE(atEnd.err.find("cannot write missing/run.kuvmovie: cannot write the file"),
              std::string::npos)
        << atEnd.err;
}

// F12 writes the picture shown at that moment: the last frame's before the
// key's own frame runs.
TEST(TimeInTheRunner, F12WritesThePictureShown) {
    BundledDirectory dir;
    const Args start = {"--press", "30:space:4", "--press", "60:escape:4"};
    ASSERT_EQ(run({"--frames", "99", "--png", "shown.png"}, start).status, 0);
    ASSERT_EQ(run({"--frames", "120", "--press", "100:f12:1"}, start).status, 0);
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("kuvpac-", 0) == 0)
            shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    const std::string name = shots[0].filename().string();
    EXPECT_EQ(name.size(), std::string("kuvpac-YYYYMMDD-HHMMSS.png").size()) << name;
    EXPECT_TRUE(readFileBytes(shots[0]) == readFileBytes("shown.png"));
}

} // namespace
