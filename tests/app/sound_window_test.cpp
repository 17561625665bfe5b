// The real program with sound, under a virtual X server with SDL's disk
// audio driver: the device writes every sample it plays, silence included,
// to a file, draining the queue on its own clock as a sound card would. The
// probe (kuvpac with the sound option and a scripted session) reports what
// it queued each frame; the file must hold exactly that stream, with silence
// inserted only where the game itself was silent (or where the loop was
// late, which no queue can hide), and the queue must stay below its bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sound_pacer.h"
#include "testing/temp_dir.h"
#include "tests/app/sound_file.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSamplesPerMs = 48.0;

struct FrameStats {
    uint32_t queued = 0; // before the frame's samples went in
    int32_t count = 0;
    bool sounding = false; // the latch is set and a voice plays
    uint32_t ms = 0;
};

struct Observation {
    std::string skip;
    bool streaming = false;
    uint32_t leftOut = 0;
    std::vector<FrameStats> frames;
    std::vector<int16_t> stream; // what the probe queued
    std::vector<int16_t> played; // what the device wrote
};

Observation runProbe(int32_t frames, bool sound) {
    Observation seen;
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
        seen.skip = "xvfb-run is not installed";
        return seen;
    }
    ScopedWorkDir dir;
    fs::copy_file(KUV_BUNDLED_ARCHIVE, "PUCKMAN.PAC");
    const std::string command =
        "LSAN_OPTIONS=suppressions=" KUV_LSAN_SUPPRESSIONS
        " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=played.raw timeout 180 xvfb-run -a -s '-screen 0 "
        "640x480x24' " KUVPAC_SOUND_PROBE " " +
        std::to_string(frames) + " stats.txt stream.raw" + (sound ? "" : " silent") +
        " > probe.log 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log("probe.log");
    const std::string output((std::istreambuf_iterator<char>(log)),
                             std::istreambuf_iterator<char>());
    if (output.find("Xvfb failed to start") != std::string::npos) {
        seen.skip = "the virtual X server (Xvfb) could not start here";
        return seen;
    }
    EXPECT_EQ(status, 0) << output;
    std::ifstream stats("stats.txt");
    std::string word;
    int32_t streaming = 0;
    stats >> word >> streaming >> word >> seen.leftOut;
    seen.streaming = streaming != 0;
    FrameStats f;
    int32_t latch = 0;
    int32_t voice = 0;
    while (stats >> f.queued >> f.count >> latch >> voice >> f.ms) {
        f.sounding = latch != 0 && voice != 0;
        seen.frames.push_back(f);
    }
    seen.stream = readSamples16("stream.raw");
    seen.played = readSamples16("played.raw");
    return seen;
}

// Where the played file runs ahead of the stream, the device found the
// queue empty and wrote silence. Matching greedily gives the places: a
// stretch of the file that is not the stream must be zeros, and it goes
// before stream sample `at`.
struct Gap {
    size_t at;
    size_t length;
};

struct Alignment {
    size_t matched = 0;    // stream samples found in the file, in order
    size_t foreign = 0;    // file samples that are neither the stream nor silence
    std::vector<Gap> gaps; // inserted silence
};

Alignment align(const std::vector<int16_t>& stream, const std::vector<int16_t>& played) {
    Alignment a;
    size_t j = 0;
    for (size_t i = 0; i < played.size() && j < stream.size(); ++i) {
        if (played[i] == stream[j]) {
            ++j;
            continue;
        }
        if (played[i] != 0) {
            ++a.foreign;
            continue;
        }
        if (!a.gaps.empty() && a.gaps.back().at == j)
            ++a.gaps.back().length;
        else
            a.gaps.push_back({j, 1});
    }
    a.matched = j;
    return a;
}

TEST(SoundWindow, PlaysWhatTheGameQueuedWithoutGapsAndWithABoundedQueue) {
    constexpr int32_t kFrames = 3600; // a minute of play
    const Observation seen = runProbe(kFrames, true);
    if (!seen.skip.empty()) GTEST_SKIP() << seen.skip;
    ASSERT_EQ(seen.frames.size(), static_cast<size_t>(kFrames));
    EXPECT_TRUE(seen.streaming);
    EXPECT_EQ(seen.leftOut, 0u) << "the queue reached its cap";

    // The queue: its bound, its steady level (after the first 5 seconds).
    uint32_t highest = 0;
    double steady = 0;
    std::vector<size_t> frameStart; // first stream sample of each frame
    size_t total = 0;
    for (size_t k = 0; k < seen.frames.size(); ++k) {
        const FrameStats& f = seen.frames[k];
        highest = std::max(highest, f.queued + static_cast<uint32_t>(f.count));
        if (k >= 300) steady += f.queued + f.count / 2.0;
        frameStart.push_back(total);
        total += static_cast<size_t>(f.count);
    }
    ASSERT_EQ(total, seen.stream.size());
    steady /= static_cast<double>(seen.frames.size() - 300);
    std::printf("queue: at most %.1f ms, steadily %.1f ms\n", highest / kSamplesPerMs,
                steady / kSamplesPerMs);
    testing::Test::RecordProperty("max_queued_ms", std::to_string(highest / kSamplesPerMs));
    testing::Test::RecordProperty("steady_queued_ms", std::to_string(steady / kSamplesPerMs));
    EXPECT_LT(highest, SoundPacer::kBoundSamples);

    // The file is the stream with silence put in, and it played all but
    // what was still queued when the program ended.
    const Alignment a = align(seen.stream, seen.played);
    EXPECT_EQ(a.foreign, 0u);
    const FrameStats& last = seen.frames.back();
    EXPECT_GE(a.matched + last.queued + last.count + 2048, seen.stream.size());

    const auto frameOf = [&](size_t sample) {
        return static_cast<size_t>(std::upper_bound(frameStart.begin(), frameStart.end(), sample) -
                                   frameStart.begin()) -
               1;
    };
    int32_t excused = 0;
    for (const Gap& gap : a.gaps) {
        // Silence put next to the stream's own zeros could have gone in
        // anywhere along them: it counts where they begin.
        size_t at = gap.at;
        while (at > 0 && seen.stream[at - 1] == 0)
            --at;
        if (at >= seen.stream.size()) continue;
        const size_t k = frameOf(at);
        if (!seen.frames[k].sounding) continue;
        // A frame 40 ms late empties a 33 ms queue whatever the pacing does.
        bool late = false;
        for (size_t m = k > 3 ? k - 3 : 1; m <= k + 1 && m < seen.frames.size(); ++m)
            late = late || seen.frames[m].ms - seen.frames[m - 1].ms > 40;
        if (late) {
            ++excused;
            continue;
        }
        ADD_FAILURE() << gap.length << " samples of silence in frame " << k + 1
                      << " where the game played sound";
    }
    std::printf("gaps of silence: %zu, %d of them in sound after a late frame\n", a.gaps.size(),
                excused);

    // After the coins and the start the file holds the game's sound: the
    // first frame the board sounds in is loud in the file too.
    const auto first = std::find_if(seen.frames.begin() + 120, seen.frames.end(),
                                    [](const FrameStats& f) { return f.sounding; });
    ASSERT_NE(first, seen.frames.end()) << "the game never sounded";
    const size_t k = static_cast<size_t>(first - seen.frames.begin());
    EXPECT_LT(k, 120u + 15 * 60) << "sound within 15 s of the start";
    double energy = 0;
    for (int32_t i = 0; i < first->count; ++i)
        energy += std::pow(static_cast<double>(seen.stream[frameStart[k] + i]), 2);
    EXPECT_GT(std::sqrt(energy / first->count), 100.0);
    EXPECT_GT(a.matched, frameStart[k] + static_cast<size_t>(first->count)) << "and it was played";
}

TEST(SoundWindow, WithoutTheSoundOptionTheDeviceIsNeverFed) {
    const Observation seen = runProbe(300, false);
    if (!seen.skip.empty()) GTEST_SKIP() << seen.skip;
    ASSERT_EQ(seen.frames.size(), 300u);
    EXPECT_FALSE(seen.streaming);
    for (const FrameStats& f : seen.frames) {
        EXPECT_EQ(f.queued, 0u);
        EXPECT_EQ(f.count, 0);
    }
    EXPECT_TRUE(seen.stream.empty());
    // The idle device, paused from the start, plays nothing but silence.
    EXPECT_EQ(std::count(seen.played.begin(), seen.played.end(), int16_t{0}),
              static_cast<std::ptrdiff_t>(seen.played.size()));
}

} // namespace
