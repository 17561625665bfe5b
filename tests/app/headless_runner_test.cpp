#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <png.h>
#include <tuple>

#include "machine/waveforms.h"
#include "tests/app/run_program.h"
#include "tests/app/sound_file.h"
#ifndef _WIN32
#include "tests/app/stalled_pipe.h"
#endif
#include "testing/temp_dir.h"
#include "tests/app/test_rom_set.h"

namespace {

const std::string kRunner = KUVPAC_HEADLESS_PATH;

std::vector<uint16_t> readRaw(const std::string& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    std::vector<uint16_t> pixels(bytes.size() / 2);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return pixels;
}

using testrom::differences;

struct Session {
    const char* what;
    std::vector<std::string> args; // besides --raw
    uint8_t in0;
    uint8_t in1;
};

// Keys go down before the frame named and are mapped into the input bits
// after that frame's emulation; the program reads them in the next frame,
// and the picture is redrawn on odd frames only.
const std::vector<Session> kSessions = {
    {"resting after one frame", {"--frames", "1"}, 0xFF, 0xFF},
    {"even frame keeps the odd frame's picture",
     {"--frames", "4", "--press", "3:left:9"},
     0xFF,
     0xFF},
    {"left seen one frame later", {"--frames", "3", "--press", "2:left:9"}, 0xFD, 0xFD},
    {"not yet drawn on the even frame", {"--frames", "2", "--press", "1:left:9"}, 0xFF, 0xFF},
    {"right held through frame 2", {"--frames", "3", "--press", "1:right:2"}, 0xFB, 0xFB},
    {"right released before frame 3", {"--frames", "5", "--press", "1:right:2"}, 0xFF, 0xFF},
    // Down before frame 2, up before frame 4 or 5: frame 5 reads what frame 4 mapped.
    {"up COUNT frames after down", {"--frames", "5", "--press", "2:right:2"}, 0xFF, 0xFF},
    {"one frame longer", {"--frames", "5", "--press", "2:right:3"}, 0xFB, 0xFB},
    {"up", {"--frames", "5", "--press", "1:up:9"}, 0xFE, 0xFE},
    {"down", {"--frames", "5", "--press", "4:down:9"}, 0xF7, 0xF7},
    {"space through the open coin gate", {"--frames", "3", "--press", "1:space:9"}, 0x7F, 0xFF},
    {"escape is the start button", {"--frames", "3", "--press", "1:escape:9"}, 0xFF, 0xDF},
    {"two keys at once", {"--frames", "7", "--press", "3:left:9", "--press", "3:up:9"}, 0xFC, 0xFC},
};

TEST(HeadlessRunner, PictureFollowsTheScriptedInput) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    for (const Session& s : kSessions) {
        std::vector<std::string> args = s.args;
        args.insert(args.end(), {"--raw", "out.raw"});
        const ProgramResult r = runProgram(kRunner, args);
        ASSERT_EQ(r.status, 0) << s.what << ": " << r.err;
        const std::vector<uint16_t> picture = readRaw("out.raw");
        ASSERT_EQ(picture.size(), 240u * 320u) << s.what;
        EXPECT_EQ(differences(picture, testrom::expectedFramebuffer(s.in0, s.in1)), 0u) << s.what;
    }
}

TEST(HeadlessRunner, RawIsLittleEndianRowMajorTopRowFirst) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    ASSERT_EQ(runProgram(kRunner, {"--frames", "1", "--raw", "out.raw"}).status, 0);
    const std::vector<uint8_t> bytes = readFileBytes("out.raw");
    ASSERT_EQ(bytes.size(), 153600u);
    // Cell 27 (top row, rightmost column) holds tile 81h in colour set 3:
    // its leftmost column is lit, value 1 in rows 0-3, which set 3 shows as
    // palette PROM entry 7 (green 255, blue 222).
    const uint16_t lit = testrom::rgb565(0, 255, 222);
    const size_t at = 2 * (216 + 0 * 240);
    EXPECT_EQ(bytes[at], lit & 0xFF);
    EXPECT_EQ(bytes[at + 1], lit >> 8);
    // Row 287 is the last the board draws; row 288 and column 224 stay black.
    EXPECT_NE(bytes[2 * (287 * 240)] | bytes[2 * (287 * 240) + 1], 0);
    EXPECT_EQ(bytes[2 * (288 * 240)] | bytes[2 * (288 * 240) + 1], 0);
    EXPECT_EQ(bytes[2 * 224] | bytes[2 * 224 + 1], 0);
}

TEST(HeadlessRunner, PngShowsTheSamePicture) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    ASSERT_EQ(
        runProgram(kRunner, {"--frames", "3", "--press", "2:left:5", "--png", "out.png"}).status,
        0);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, "out.png"), 0);
    ASSERT_EQ(png.width, 240u);
    ASSERT_EQ(png.height, 320u);
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_NE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr), 0);

    const std::vector<uint16_t> expected = testrom::expectedFramebuffer(0xFD, 0xFD);
    size_t wrong = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const uint16_t v = expected[i];
        wrong += rgb[3 * i] != ((v >> 11) << 3) || rgb[3 * i + 1] != (((v >> 5) & 63) << 2) ||
                 rgb[3 * i + 2] != ((v & 31) << 3);
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(HeadlessRunner, WithoutALoadableSetItSaysWhyAndFailsWithoutAPicture) {
    struct FailCase {
        const char* what;
        bool writeSet;
        std::string said; // between the archive's path and the line feed
    };
    const FailCase cases[] = {
        {"no archive", false, ": there is no such file"},
        {"pacman.5f absent", true, " has no 'pacman.5f'"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        if (c.writeSet) {
            ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::without("pacman.5f")));
        }
        const ProgramResult r = runProgram(kRunner, {"--frames", "3", "--raw", "out.raw"});
        EXPECT_EQ(r.status, 1);
        const std::string archive = (dir.path() / "PUCKMAN.PAC").string();
        const std::string lead = c.writeSet ? "the ROM archive " : "cannot read the ROM archive ";
        EXPECT_EQ(r.err, "kuvpac-headless: " + lead + archive + c.said + "\n");
        EXPECT_FALSE(std::filesystem::exists("out.raw")) << "no black picture passes for a result";
    }
}

#ifndef _WIN32
// A reader that has stopped reading a log pipe: its writes must not stall
// the runner, which still plays every frame and ends normally.
TEST(HeadlessRunner, AFullLogPipeDoesNotStallTheFrames) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const StalledPipe pipe("log.kuvlog");
    ASSERT_TRUE(pipe.full());
    const ProgramResult r =
        runProgram(kRunner, {"--frames", "600", "--raw", "out.raw"}, std::chrono::seconds(60));
    EXPECT_FALSE(r.timedOut) << "the runner waited on the log";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFileBytes("out.raw").size(), 153600u);
}
#endif

// No log file anywhere in a tree of 50000 directories: start-up used to
// search the whole tree for every log line. The limit only catches that
// stall; the start-up time itself is what --bench reports for one frame.
TEST(HeadlessRunner, StartsQuicklyFromABigTreeWithoutALog) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    std::string path = "t";
    ASSERT_TRUE(std::filesystem::create_directory(path));
    for (int32_t top = 0; top < 50; ++top) {
        path.resize(1);
        path += '/';
        path += std::to_string(top);
        ASSERT_TRUE(std::filesystem::create_directory(path));
        const size_t branch = path.size();
        for (int32_t leaf = 0; leaf < 1000; ++leaf) {
            path.resize(branch);
            path += '/';
            path += std::to_string(leaf);
            ASSERT_TRUE(std::filesystem::create_directory(path));
        }
    }
    const ProgramResult r =
        runProgram(kRunner, {"--frames", "1", "--bench"}, std::chrono::seconds(10));
    ASSERT_FALSE(r.timedOut) << "start-up searched the whole tree";
    ASSERT_EQ(r.status, 0) << r.err;
    double seconds = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "frames %*d fps %*f seconds %lf", &seconds), 1) << r.out;
    RecordProperty("startup_ms", std::to_string(static_cast<int>(seconds * 1000)));
    std::printf("start-up and one frame from 50000 directories: %.1f ms\n", seconds * 1000);
}

TEST(HeadlessRunner, BenchReportsFramesPerSecond) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const ProgramResult r = runProgram(kRunner, {"--frames", "60", "--bench"});
    ASSERT_EQ(r.status, 0) << r.err;
    double fps = 0;
    int frames = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "frames %d fps %lf", &frames, &fps), 2) << r.out;
    EXPECT_EQ(frames, 60);
    EXPECT_GT(fps, 0.0);
}

TEST(HeadlessRunner, BadArgumentsGiveUsageAndStatus2) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const std::vector<std::vector<std::string>> bad = {
        {}, {"--frames", "ten"}, {"--frames", "2", "--press", "1:fire:1"}, {"--frames", "2", "-x"}};
    for (const auto& args : bad) {
        const ProgramResult r = runProgram(kRunner, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: kuvpac-headless --frames N"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(HeadlessRunner, UnwritableOutputIsAnError) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    for (const char* option : {"--raw", "--wav"}) {
        const ProgramResult r = runProgram(kRunner, {"--frames", "1", option, "no/such/dir/out"});
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_FALSE(r.err.empty()) << option;
    }
}

// The WAV as a reader that is not ours sees it: the format, the length and
// the extremes of the samples, as "channels bytes-per-sample rate frames
// compression min max". Natively that reader is Python's wave module. A
// Windows program cannot start the build machine's Python, so there it is
// a walk over the RIFF chunks by their tags and sizes, apart from the writer.
#ifdef _WIN32
std::string describeWav(const std::string& path) {
    const std::vector<uint8_t> b = readFileBytes(path);
    const auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0 || u32(4) != b.size() - 8)
        return "not a RIFF WAVE file of its own size";
    uint32_t channels = 0, width = 0, rate = 0, frames = 0;
    std::string compression = "none given";
    int32_t low = 0, high = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        if (size > b.size() - body) return "a chunk runs past the end";
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            compression = u16(body) == 1 ? "NONE" : "not PCM";
            channels = u16(body + 2);
            rate = u32(body + 4);
            width = u16(body + 14) / 8;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && width == 2 && channels > 0) {
            frames = size / (2 * channels);
            for (size_t i = body; i + 1 < body + size; i += 2) {
                const int32_t sample = static_cast<int16_t>(u16(i));
                if (i == body || sample < low) low = sample;
                if (i == body || sample > high) high = sample;
            }
        }
        at = body + size + (size & 1);
    }
    return std::to_string(channels) + " " + std::to_string(width) + " " + std::to_string(rate) +
           " " + std::to_string(frames) + " " + compression + " " + std::to_string(low) + " " +
           std::to_string(high) + "\n";
}
#else
std::string describeWav(const std::string& path) {
    const std::string script = "import array, sys, wave\n"
                               "w = wave.open(sys.argv[1], 'rb')\n"
                               "a = array.array('h', w.readframes(w.getnframes()))\n"
                               "if sys.byteorder == 'big': a.byteswap()\n"
                               "print(w.getnchannels(), w.getsampwidth(), w.getframerate(),\n"
                               "      w.getnframes(), w.getcomptype(), min(a), max(a))\n";
    const ProgramResult r = runProgram("/usr/bin/env", {"python3", "-c", script, path});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}
#endif

// The tone program holds voice 0 on the sine at volume 15 from its first
// frame: steps 0 to 15 less 8, times 15, times the gain of 91.
TEST(HeadlessRunner, WavHoldsTheWholeRunAt800SamplesPerFrameTheSameEveryTime) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
    for (const char* name : {"a.wav", "b.wav"}) {
        const ProgramResult r = runProgram(kRunner, {"--frames", "30", "--wav", name});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::vector<uint8_t> a = readFileBytes("a.wav");
    EXPECT_EQ(a.size(), 44u + 30 * 800 * 2);
    EXPECT_EQ(a, readFileBytes("b.wav"));
    EXPECT_EQ(describeWav("a.wav"), "1 2 48000 24000 NONE -10920 9555\n");
}

// The sound PROM member changes what the board plays: a table of saws gives
// another WAV than the built-in sine, and the built-in table given as the
// member gives the very same file as no member.
TEST(HeadlessRunner, WavPlaysTheArchivesOwnWaveforms) {
    ScopedWorkDir dir;
    const auto record = [](std::vector<PacMember> set, const char* wav) {
        EXPECT_TRUE(writePacArchive("PUCKMAN.PAC", set));
        EXPECT_EQ(runProgram(kRunner, {"--frames", "10", "--wav", wav}).status, 0);
        return readFileBytes(wav);
    };
    std::vector<uint8_t> saws(256);
    for (size_t i = 0; i < saws.size(); ++i)
        saws[i] = static_cast<uint8_t>((i % 32) / 2);
    std::vector<PacMember> withSaws = testrom::withTone();
    withSaws.push_back({"82s126.1m", saws});
    std::vector<PacMember> withBuiltIn = testrom::withTone();
    withBuiltIn.push_back({"82s126.1m", {builtInWaveforms.begin(), builtInWaveforms.end()}});

    const std::vector<uint8_t> plain = record(testrom::withTone(), "plain.wav");
    EXPECT_NE(record(withSaws, "saws.wav"), plain);
    EXPECT_EQ(record(withBuiltIn, "builtin.wav"), plain);
    EXPECT_EQ(describeWav("saws.wav"), "1 2 48000 8000 NONE -10920 9555\n");
}

TEST(HeadlessRunner, WavOfASilentRunIsSilence) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive()); // a program that never sets the sound latch
    const ProgramResult r = runProgram(kRunner, {"--frames", "5", "--wav", "quiet.wav"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(describeWav("quiet.wav"), "1 2 48000 4000 NONE 0 0\n");
}

// Every output can be standard output ("-"), byte for byte the file it
// would have written: the WAV header goes out first with the run's length,
// so nothing is ever sought back to.
TEST(HeadlessRunner, DashWritesAnOutputToStandardOutputByteForByte) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
    for (const char* option : {"--raw", "--png", "--wav"}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(runProgram(kRunner, {"--frames", "30", option, "file.out"}).status, 0);
        const ProgramResult r = runProgram(kRunner, {"--frames", "30", option, "-"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<uint8_t> file = readFileBytes("file.out");
        EXPECT_FALSE(file.empty());
        EXPECT_TRUE(std::vector<uint8_t>(r.outBytes.begin(), r.outBytes.end()) == file);
    }
}

#ifndef _WIN32
// A WAV into a pipe: the reader at its other end, Python's wave module,
// which cannot seek a pipe, finds one whole valid file with every sample of
// the run and nothing after it.
TEST(HeadlessRunner, AWavIntoAPipeIsValidAndComplete) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
    const std::string reader = "import array, sys, wave\n"
                               "w = wave.open(sys.stdin.buffer, 'rb')\n"
                               "a = array.array('h', w.readframes(w.getnframes()))\n"
                               "if sys.byteorder == 'big': a.byteswap()\n"
                               "rest = sys.stdin.buffer.read()\n"
                               "print(w.getnchannels(), w.getsampwidth(), w.getframerate(),\n"
                               "      w.getnframes(), len(a), len(rest), min(a), max(a))\n";
    // Standard output into a pipe, and a named pipe given as the file. The
    // runner's status goes to stderr; the pipeline's own is Python's.
    const std::vector<std::string> pipelines = {
        "{ \"$0\" --frames 30 --wav -; echo \"runner $?\" >&2; } | python3 -c \"$1\"",
        "mkfifo pipe.wav && { python3 -c \"$1\" < pipe.wav & } && "
        "{ \"$0\" --frames 30 --wav pipe.wav; echo \"runner $?\" >&2; wait $!; }",
    };
    for (const std::string& pipeline : pipelines) {
        SCOPED_TRACE(pipeline);
        const ProgramResult r =
            runProgram("/bin/sh", {"-c", pipeline, kRunner, reader}, std::chrono::seconds(60));
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "runner 0\n");
        EXPECT_EQ(r.out, "1 2 48000 24000 24000 0 -10920 9555\n");
    }
}
#endif

// An output that cannot be written fails before the first frame: a run
// that would take minutes ends at once with the reason, and leaves no
// state behind (the state is saved after the last frame).
TEST(HeadlessRunner, AnOutputThatIsADirectoryOrADeviceIsRefusedBeforeTheFirstFrame) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    std::filesystem::create_directory("folder");
    const std::string device = "a device, not a file";
#ifdef _WIN32
    const std::vector<std::pair<std::string, std::string>> names = {
        {"folder", "a directory"}, {"NUL", device}, {"CON", device}, {"COM1", device}};
#else
    // A link of our own to the device, so that no device of the system is at risk.
    std::filesystem::create_symlink("/dev/null", "null");
    const std::vector<std::pair<std::string, std::string>> names = {{"folder", "a directory"},
                                                                    {"null", device}};
#endif
    for (const char* option : {"--raw", "--png", "--wav"}) {
        for (const auto& [name, why] : names) {
            SCOPED_TRACE(std::string(option) + " " + name);
            const ProgramResult r =
                runProgram(kRunner, {"--frames", "1000000", option, name, "--save-state", "after"},
                           std::chrono::seconds(60));
            ASSERT_FALSE(r.timedOut) << "the run went ahead";
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "kuvpac-headless: cannot write " + name + ": " + why + "\n");
            EXPECT_FALSE(std::filesystem::exists("after"));
        }
    }
    // A WAV's sizes are 32-bit: a run whose sound cannot fit is refused
    // before it starts, and no file is begun.
    const ProgramResult r = runProgram(kRunner, {"--frames", "1000000000", "--wav", "long.wav"},
                                       std::chrono::seconds(60));
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write long.wav: the run is too long for a WAV file"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists("long.wav"));
}

// The bundled game's opening as --press options: a coin, the start button,
// then steering, so that every part of the state moves. Only the presses
// from board frame `first` to `last` are given, each at its frame +
// `shift`. No key is held across the frames where the tests cut or pause.
std::vector<std::string> gamePresses(int32_t first, int32_t last, int32_t shift) {
    const std::vector<std::tuple<int32_t, const char*, int32_t>> presses = {
        {30, "space", 4}, {60, "escape", 4}, {200, "left", 60},
        {320, "up", 30},  {420, "down", 50}, {500, "right", 40},
    };
    std::vector<std::string> args;
    for (const auto& [frame, key, count] : presses) {
        if (frame < first || frame > last) continue;
        args.insert(args.end(), {"--press", std::to_string(frame + shift) + ":" + key + ":" +
                                                std::to_string(count)});
    }
    return args;
}

// Runs the runner and returns the state and picture it left, or fails.
struct RunResult {
    std::vector<uint8_t> state;
    std::vector<uint8_t> raw;
};
RunResult runAndKeep(std::vector<std::string> args) {
    args.insert(args.end(), {"--save-state", "kept.state", "--raw", "kept.raw"});
    const ProgramResult r = runProgram(kRunner, args);
    EXPECT_EQ(r.status, 0) << r.err;
    RunResult result{readFileBytes("kept.state"), readFileBytes("kept.raw")};
    std::filesystem::remove("kept.state");
    std::filesystem::remove("kept.raw");
    EXPECT_EQ(result.state.size(), 31447u);
    return result;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class HeadlessStates : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(KUV_BUNDLED_PAC, "PUCKMAN.PAC");
        uninterrupted = runAndKeep(concat({"--frames", "600"}, gamePresses(1, 600, 0)));
    }
    ScopedWorkDir dir;
    RunResult uninterrupted;
};

// A run cut in two by --save-state and --load-state ends where the
// uninterrupted run ends, whichever frame parity the cut falls on.
TEST_F(HeadlessStates, ARunCutInTwoEndsLikeTheWholeRun) {
    for (const int32_t cut : {300, 301}) {
        SCOPED_TRACE(cut);
        const ProgramResult first = runProgram(
            kRunner, concat({"--frames", std::to_string(cut), "--save-state", "cut.state"},
                            gamePresses(1, cut, 0)));
        ASSERT_EQ(first.status, 0) << first.err;
        const RunResult second =
            runAndKeep(concat({"--frames", std::to_string(600 - cut), "--load-state", "cut.state"},
                              gamePresses(cut + 1, 600, -cut)));
        EXPECT_TRUE(second.state == uninterrupted.state);
        EXPECT_TRUE(second.raw == uninterrupted.raw);
    }
    // The first frame after a load shows the picture of the whole run, also
    // on a frame the board does not draw on (302, after the cut at 301).
    const RunResult whole = runAndKeep(concat({"--frames", "302"}, gamePresses(1, 302, 0)));
    const RunResult loaded = runAndKeep({"--frames", "1", "--load-state", "cut.state"});
    EXPECT_TRUE(loaded.state == whole.state);
    EXPECT_TRUE(loaded.raw == whole.raw);
}

// Pausing with P holds the board still: 700 frames with a pause of 100 end
// exactly like the 600 frames without one. A press that falls wholly inside
// the pause never reaches the board.
TEST_F(HeadlessStates, APausedRunEndsLikeTheRunWithoutThePause) {
    const std::vector<std::string> around =
        concat(gamePresses(1, 269, 0), gamePresses(270, 600, 100));
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"paused for engine frames 270-369",
         concat({"--frames", "700", "--press", "270:p:1", "--press", "370:p:1"}, around)},
        {"a press inside the pause is lost", concat({"--frames", "700", "--press", "270:p:1",
                                                     "--press", "280:up:5", "--press", "370:p:1"},
                                                    around)},
        {"a pause that never ends keeps the last picture",
         concat({"--frames", "700", "--press", "601:p:1"}, gamePresses(1, 600, 0))},
    };
    for (const auto& [what, args] : cases) {
        SCOPED_TRACE(what);
        const RunResult paused = runAndKeep(args);
        EXPECT_TRUE(paused.state == uninterrupted.state);
        EXPECT_TRUE(paused.raw == uninterrupted.raw);
    }
}

// Run ahead, the runner's board, its sound and its save state are the run's
// without; only the picture is the future: after 596 frames 4 ahead it is
// the plain run's after 600, no key changing in between.
TEST_F(HeadlessStates, RunAheadChangesThePictureOnly) {
    // Rendering the sound moves the sound generator's phases, so the state
    // to compare with is that of a plain run with --wav too.
    const std::vector<std::string> game = gamePresses(1, 600, 0);
    const RunResult plain = runAndKeep(concat({"--frames", "600", "--wav", "plain.wav"}, game));
    const std::vector<uint8_t> plainSound = readFileBytes("plain.wav");
    ASSERT_EQ(plainSound.size(), kWavHeaderSize + 600 * 800 * 2);
    for (const char* ahead : {"1", "4"}) {
        SCOPED_TRACE(ahead);
        const RunResult run = runAndKeep(
            concat({"--frames", "600", "--run-ahead", ahead, "--wav", "ahead.wav"}, game));
        EXPECT_TRUE(run.state == plain.state);
        EXPECT_TRUE(readFileBytes("ahead.wav") == plainSound);
        EXPECT_FALSE(run.raw == plain.raw) << "the picture of a later frame";
    }
    const RunResult early = runAndKeep(concat({"--frames", "596", "--run-ahead", "4"}, game));
    EXPECT_TRUE(early.raw == uninterrupted.raw);
}

// With --low-latency a coin that goes down before frame F shows in the
// picture after frame F; the designed frame reads it a frame later and
// draws on odd frames, so F = 60 shows it after frame 61.
TEST_F(HeadlessStates, ALowLatencyCoinShowsInTheFrameItGoesDownBefore) {
    const auto picture = [](std::vector<std::string> args) {
        args.insert(args.end(), {"--raw", "coin.raw"});
        EXPECT_EQ(runProgram(kRunner, args).status, 0);
        return readFileBytes("coin.raw");
    };
    for (const bool lowLatency : {false, true}) {
        SCOPED_TRACE(lowLatency);
        const std::vector<std::string> mode =
            lowLatency ? std::vector<std::string>{"--low-latency"} : std::vector<std::string>{};
        const auto without = picture(concat({"--frames", "60"}, mode));
        const auto with = picture(concat({"--frames", "60", "--press", "60:space:4"}, mode));
        EXPECT_EQ(with != without, lowLatency);
        const auto later = picture(concat({"--frames", "61", "--press", "60:space:4"}, mode));
        EXPECT_FALSE(later == picture(concat({"--frames", "61"}, mode)));
    }
}

// The first engine frame (from 1) where two recordings differ, 0 where none
// does; a recording that is longer or shorter differs after its end.
size_t firstDifferentFrame(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    const auto [at, other] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (at == a.end() && other == b.end()) return 0;
    return static_cast<size_t>(at - a.begin()) / 800 + 1;
}

// A paused game still has a sound frame per engine frame, a silent one, so
// a recording keeps exactly 800 samples per frame; on resuming, the tune
// goes on from the very sample where the pause cut it. After a coin at 30
// and the start at 60 the bundled game plays its start tune in engine
// frames 61 to 168, so every pause here falls into it.
TEST(HeadlessRunner, APausedRunsWavIsSilentWhilePausedAndResumesTheTune) {
    ScopedWorkDir dir;
    std::filesystem::copy_file(KUV_BUNDLED_PAC, "PUCKMAN.PAC");
    constexpr size_t kFrames = 240;
    constexpr size_t kPerFrame = 800;
    const std::vector<std::string> start = {
        "--frames", std::to_string(kFrames), "--press", "30:space:4", "--press", "60:escape:4"};
    ASSERT_EQ(runProgram(kRunner, concat(start, {"--wav", "plain.wav"})).status, 0);
    const std::vector<int16_t> plain = readSamples16("plain.wav", kWavHeaderSize);
    ASSERT_EQ(plain.size(), kFrames * kPerFrame);

    struct Pause {
        const char* what;
        size_t from;  // P goes down before this engine frame
        size_t until; // and again before this one; past the run: never resumed
    };
    const Pause pauses[] = {
        {"sixty frames in the middle of the tune", 100, 160},
        // P must come up between the two presses, and the loop takes one
        // message a frame: two frames is the shortest pause.
        {"the shortest pause, two frames", 101, 103},
        {"from the tune's first frame to past its end", 62, 200},
        {"never resumed", 120, kFrames + 1},
    };
    for (const Pause& p : pauses) {
        SCOPED_TRACE(p.what);
        std::vector<std::string> args =
            concat(start, {"--press", std::to_string(p.from) + ":p:1", "--wav", "paused.wav"});
        if (p.until <= kFrames) args = concat(args, {"--press", std::to_string(p.until) + ":p:1"});
        const ProgramResult r = runProgram(kRunner, args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The header, read by a reader that is not ours, counts every frame.
        EXPECT_EQ(describeWav("paused.wav").rfind("1 2 48000 192000 NONE ", 0), 0u);

        // Up to the pause the run without it; then the paused frames in
        // silence; then the same run again, shifted by the paused frames.
        const size_t cut = (p.from - 1) * kPerFrame;
        const size_t silent = (p.until - p.from) * kPerFrame;
        std::vector<int16_t> expected(plain.begin(), plain.begin() + cut);
        expected.resize(cut + silent, 0);
        expected.insert(expected.end(), plain.begin() + cut, plain.end() - silent);
        EXPECT_EQ(firstDifferentFrame(readSamples16("paused.wav", kWavHeaderSize), expected), 0u);

        // What the pause cut into is the tune, not silence.
        EXPECT_TRUE(std::any_of(plain.begin() + cut, plain.begin() + cut + kPerFrame,
                                [](int16_t s) { return s != 0; }));
    }
}

// F5 and F9 as window messages: F5 before engine frame 400 saves the board
// after 399 frames to the first slot; F9 before frame 450 brings it back, so
// the 50 frames between (with a detour to the left) are undone and 600
// engine frames end like 550 board frames.
TEST_F(HeadlessStates, F5AndF9SaveAndLoadTheFirstSlot) {
    const RunResult atSave = runAndKeep(concat({"--frames", "399"}, gamePresses(1, 399, 0)));
    const RunResult whole = runAndKeep(concat({"--frames", "550"}, gamePresses(1, 550, 0)));
    const RunResult withKeys = runAndKeep(concat(
        {"--frames", "600", "--press", "400:f5:1", "--press", "420:left:10", "--press", "450:f9:1"},
        concat(gamePresses(1, 399, 0), gamePresses(400, 550, 50))));
    EXPECT_TRUE(readFileBytes("kuvpac-1.state") == atSave.state);
    EXPECT_TRUE(withKeys.state == whole.state);
    EXPECT_TRUE(withKeys.raw == whole.raw);
}
TEST_F(HeadlessStates, AStateThatCannotBeUsedFailsTheRunWithStatus1) {
    ASSERT_EQ(runProgram(kRunner, {"--frames", "1", "--save-state", "good.state"}).status, 0);
    std::vector<uint8_t> damaged = readFileBytes("good.state");
    damaged[100] ^= 0xFF;
    {
        std::ofstream out("damaged.state", std::ios::binary);
        out.write(reinterpret_cast<const char*>(damaged.data()),
                  static_cast<std::streamsize>(damaged.size()));
    }
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--load-state", "none.state"}, "kuvpac-headless: cannot load none.state: cannot read"},
        {{"--load-state", "damaged.state"}, "kuvpac-headless: cannot load damaged.state: damaged"},
        {{"--save-state", "no/such/dir/x.state"},
         "kuvpac-headless: cannot save no/such/dir/x.state: cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const ProgramResult r =
            runProgram(kRunner, concat({"--frames", "2", "--raw", "out.raw"}, c.args));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
        std::filesystem::remove("out.raw");
    }
    // A refused load runs no frame at all: no picture is written.
    EXPECT_EQ(
        runProgram(kRunner, {"--frames", "2", "--load-state", "damaged.state", "--raw", "out.raw"})
            .status,
        1);
    EXPECT_FALSE(std::filesystem::exists("out.raw"));

    // Without a ROM set there is no board to load into or to save: the
    // runner stops at the missing set and says so before any state is used.
    std::filesystem::remove("PUCKMAN.PAC");
    for (const char* flag : {"--load-state", "--save-state"}) {
        const ProgramResult r = runProgram(kRunner, {"--frames", "1", flag, "good.state"});
        EXPECT_EQ(r.status, 1) << flag;
        EXPECT_NE(r.err.find("cannot read the ROM archive"), std::string::npos) << r.err;
    }
}

} // namespace
