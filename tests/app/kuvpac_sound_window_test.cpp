// kuvpac --sound end to end: the real program under a virtual X server, with
// SDL's disk audio driver writing every sample the device plays, silence
// included, to a file. A coin and the start, typed into the window, must
// bring the bundled game's start tune into the file: as long and as loud as
// the tune the headless runner records for the same start. Without the
// option the same session leaves the file silent, the device opened and
// left idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/sound_file.h"
#include "tests/app/virtual_display.h"

namespace {

// The window comes up, a coin goes in, and the size of the played file is
// noted just before the start button goes down: everything up to there was
// played before the start. F5 saves the machine a second into the tune,
// which then has time to play out.
const char* const kSession = R"(
set -u
"$0" "$@" & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1
xdotool keydown space; sleep 0.1; xdotool keyup space
sleep 0.5
stat -c %s played.raw > before-start.txt
xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
sleep 1
xdotool key F5
sleep 2.5
kill $pid
wait $pid
)";

constexpr double kSamplesPerMs = 48.0;
constexpr size_t kBlock = 480; // 10 ms
// A sound that falls silent this long has ended. The start tune has no rest
// inside it, and READY goes on silent for twelve frames after it, before
// play and its sounds begin; a late frame of the real loop may let the
// device insert a shorter silence of its own.
constexpr size_t kEndingSilence = 12;

struct Sound {
    bool found = false;
    size_t begin = 0;      // its first sample
    size_t loudBlocks = 0; // 10 ms blocks with a sample other than 0
    double rms = 0;        // over those blocks
    bool ended = false;    // the recording goes on in silence after it
};

// The first sound from sample `from` on, up to a silence of kEndingSilence
// blocks.
Sound firstSound(const std::vector<int16_t>& samples, size_t from) {
    Sound sound;
    double energy = 0;
    size_t quiet = 0;
    for (size_t at = from; at + kBlock <= samples.size(); at += kBlock) {
        const auto block = samples.begin() + static_cast<std::ptrdiff_t>(at);
        const bool loud = std::any_of(block, block + kBlock, [](int16_t s) { return s != 0; });
        if (!sound.found) {
            if (!loud) continue;
            sound.found = true;
            sound.begin = at;
        }
        if (!loud) {
            if (++quiet == kEndingSilence) {
                sound.ended = true;
                break;
            }
            continue;
        }
        quiet = 0;
        ++sound.loudBlocks;
        for (auto s = block; s != block + kBlock; ++s)
            energy += static_cast<double>(*s) * *s;
    }
    if (sound.loudBlocks != 0)
        sound.rms = std::sqrt(energy / static_cast<double>(sound.loudBlocks * kBlock));
    return sound;
}

struct Played {
    ProgramResult result;
    size_t beforeStart = 0; // samples in the file when the start went down
    std::vector<int16_t> samples;
};

Played playSession(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"LSAN_OPTIONS=suppressions=" KUV_LSAN_SUPPRESSIONS,
                                     "SDL_AUDIODRIVER=disk",
                                     "SDL_DISKAUDIOFILE=played.raw",
                                     "/usr/bin/xvfb-run",
                                     "-a",
                                     "-s",
                                     "-screen 0 1280x1024x24",
                                     "bash",
                                     "-c",
                                     kSession,
                                     KUVPAC_PATH};
    args.insert(args.end(), options.begin(), options.end());
    Played played;
    played.result = runProgram("/usr/bin/env", args, std::chrono::seconds(90));
    size_t bytes = 0;
    std::ifstream("before-start.txt") >> bytes;
    played.beforeStart = bytes / 2;
    played.samples = readSamples16("played.raw");
    return played;
}

bool silent(std::vector<int16_t>::const_iterator begin, std::vector<int16_t>::const_iterator end) {
    return std::all_of(begin, end, [](int16_t s) { return s == 0; });
}

TEST(KuvpacSound, TheSoundOptionPlaysTheStartTuneAfterACoinAndTheStart) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    std::filesystem::copy_file(KUV_BUNDLED_ARCHIVE, "PUCKMAN.PAC");

    // The tune as the runner records it: a coin before engine frame 30, the
    // start before frame 60.
    const ProgramResult recorded =
        runProgram(KUVPAC_HEADLESS_PATH, {"--frames", "300", "--press", "30:space:4", "--press",
                                          "60:escape:4", "--wav", "reference.wav"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const Sound tune = firstSound(readSamples16("reference.wav", kWavHeaderSize), 59 * 800);
    ASSERT_TRUE(tune.found && tune.ended);
    EXPECT_NEAR(static_cast<double>(tune.loudBlocks), 180.0, 15.0) << "a tune of about 1.8 s";

    const Played played = playSession({"--sound"});
    ASSERT_EQ(played.result.status, 0) << played.result.out << played.result.err;
    ASSERT_GT(played.samples.size(), played.beforeStart);
    const auto startAt = played.samples.begin() + static_cast<std::ptrdiff_t>(played.beforeStart);
    EXPECT_TRUE(silent(played.samples.begin(), startAt))
        << "the attract screen and a coin are silent";

    const Sound heard = firstSound(played.samples, played.beforeStart);
    ASSERT_TRUE(heard.found) << "nothing was heard after the start";
    const double delayMs = static_cast<double>(heard.begin - played.beforeStart) / kSamplesPerMs;
    std::printf("the tune: %.0f ms after the start key, %zu ms long, RMS %.0f (recorded: %zu ms, "
                "RMS %.0f)\n",
                delayMs, heard.loudBlocks * 10, heard.rms, tune.loudBlocks * 10, tune.rms);
    testing::Test::RecordProperty("tune_delay_ms", std::to_string(delayMs));
    EXPECT_LT(delayMs, 1000.0);
    EXPECT_GT(heard.rms, 1000.0) << "well above silence";
    EXPECT_TRUE(heard.ended) << "the tune did not end";
    EXPECT_NEAR(static_cast<double>(heard.loudBlocks), static_cast<double>(tune.loudBlocks),
                0.2 * static_cast<double>(tune.loudBlocks));
    EXPECT_NEAR(heard.rms, tune.rms, 0.15 * tune.rms);
}

// --volume 50 plays the same tune at half the level.
TEST(KuvpacSound, TheVolumeOptionScalesWhatTheDevicePlays) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    std::filesystem::copy_file(KUV_BUNDLED_ARCHIVE, "PUCKMAN.PAC");
    const ProgramResult recorded =
        runProgram(KUVPAC_HEADLESS_PATH, {"--frames", "300", "--press", "30:space:4", "--press",
                                          "60:escape:4", "--wav", "reference.wav"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const Sound tune = firstSound(readSamples16("reference.wav", kWavHeaderSize), 59 * 800);
    ASSERT_TRUE(tune.found);

    const Played played = playSession({"--sound", "--volume=50"});
    ASSERT_EQ(played.result.status, 0) << played.result.out << played.result.err;
    const Sound heard = firstSound(played.samples, played.beforeStart);
    ASSERT_TRUE(heard.found) << "nothing was heard after the start";
    std::printf("at volume 50: RMS %.0f (recorded at the board's level: %.0f)\n", heard.rms,
                tune.rms);
    EXPECT_NEAR(heard.rms, 0.5 * tune.rms, 0.15 * 0.5 * tune.rms);
}

TEST(KuvpacSound, WithoutTheSoundOptionTheSameSessionIsSilent) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    std::filesystem::copy_file(KUV_BUNDLED_ARCHIVE, "PUCKMAN.PAC");
    const Played played = playSession({});
    ASSERT_EQ(played.result.status, 0) << played.result.out << played.result.err;
    // The idle device may write silence, or nothing at all.
    EXPECT_TRUE(silent(played.samples.begin(), played.samples.end()));

    // Yet the board played its tune: the state saved in the middle of it
    // sounds when the runner goes on from there.
    const ProgramResult after =
        runProgram(KUVPAC_HEADLESS_PATH,
                   {"--frames", "10", "--load-state", "kuvpac-1.state", "--wav", "board.wav"});
    ASSERT_EQ(after.status, 0) << after.err;
    const std::vector<int16_t> board = readSamples16("board.wav", kWavHeaderSize);
    EXPECT_FALSE(silent(board.begin(), board.end())) << "the game had not started";
}

} // namespace
