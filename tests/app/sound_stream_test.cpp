#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/headless/headless.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/test_rom_set.h"

// The application's sound on the scripted device. The harness's virtual
// clock gives every frame 16 ms (the paced loop's whole-millisecond sleep),
// so the loop runs at 62.5 frames per second while the device drains its
// queue on that clock in blocks.

namespace {

namespace headless = platform::headless;

struct StreamRun {
    std::vector<int32_t> counts;    // samples queued per frame
    std::vector<uint32_t> queued;   // queue level after each frame's push
    headless::AudioStats settled{}; // after the first five seconds
    headless::AudioStats end{};
};

StreamRun play(int32_t frames, uint32_t rate, uint32_t block) {
    EngineHarness harness(GameOptions{.sound = true});
    headless::setAudioConsumption(rate, block);
    CapturedSound sound;
    TestGameEngine& engine = harness.engine();
    engine.soundOutput().record(&sound);
    EXPECT_EQ(engine.init(), 0);
    EXPECT_TRUE(engine.player().isStreaming());
    StreamRun run;
    for (int32_t frame = 0; frame < frames; ++frame) {
        harness.tick();
        run.queued.push_back(engine.player().queuedSamples());
        if (frame == 300) run.settled = headless::audioStats();
    }
    run.end = headless::audioStats();
    for (const auto& f : sound.frames)
        run.counts.push_back(static_cast<int32_t>(f.size()));
    // What the device received is exactly what the frames held, in order.
    std::vector<int16_t> all;
    for (const auto& f : sound.frames)
        all.insert(all.end(), f.begin(), f.end());
    EXPECT_EQ(headless::capturedAudio(), all);
    return run;
}

struct Device {
    const char* what;
    uint32_t rate;
    uint32_t block;
};

// Whatever the device's clock and block size, the queue settles near its
// target: it never runs dry once settled, never passes its bound, and the
// count per frame moves by a few samples at most (no jump to click, no
// audible wobble of the pitch).
TEST(SoundStream, KeepsTheQueueNearItsTargetAtTheRateTheDeviceDrains) {
    const std::vector<Device> devices = {
        {"48 kHz in 512-sample blocks", 48000, 512},
        {"a clock 6.7% fast, as SDL's disk writer runs", 51200, 512},
        {"a clock 8% slow in 1024-sample blocks", 44100, 1024},
        {"48 kHz in 2048-sample blocks", 48000, 2048},
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.what);
        ScopedWorkDir dir;
        ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
        const StreamRun run = play(3600, d.rate, d.block);
        ASSERT_EQ(run.counts.size(), 3600u);
        EXPECT_EQ(run.end.underruns, run.settled.underruns) << "ran dry in steady play";
        const uint32_t highest = *std::max_element(run.queued.begin(), run.queued.end());
        EXPECT_LT(highest, SoundPacer::kBoundSamples)
            << "at frame "
            << std::max_element(run.queued.begin(), run.queued.end()) - run.queued.begin();
        int32_t largestStep = 0;
        double sum = 0;
        for (size_t i = 600; i < run.counts.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(run.counts[i] - run.counts[i - 1]));
            sum += run.counts[i];
        }
        EXPECT_LE(largestStep, 4);
        // A 16 ms frame drains rate x 0.016 samples; the count learns that.
        const double mean = sum / static_cast<double>(run.counts.size() - 600);
        EXPECT_NEAR(mean, d.rate * 0.016, 2.0);
        double queuedSum = 0;
        for (size_t i = 600; i < run.queued.size(); ++i)
            queuedSum += run.queued[i] - static_cast<uint32_t>(run.counts[i]);
        EXPECT_NEAR(queuedSum / static_cast<double>(run.queued.size() - 600),
                    SoundPacer::kTargetSamples, 200.0);
    }
}

TEST(SoundStream, WithoutTheSoundOptionNothingIsEverQueued) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    for (int32_t frame = 0; frame < 120; ++frame)
        harness.tick();
    EXPECT_NE(engine.machine()->latch & PacmanMachine::kLatchSoundEnable, 0)
        << "the board plays a tone all the while";
    EXPECT_TRUE(headless::audioDeviceOpen());
    EXPECT_FALSE(engine.player().isStreaming());
    EXPECT_EQ(engine.player().getWaveFormat().samplesPerSecond, 16000u) << "the idle device";
    EXPECT_EQ(headless::audioStats().pushes, 0u);
    EXPECT_TRUE(headless::capturedAudio().empty());
}

// Paused with sound on, every frame still feeds the device: silence at the
// pacer's count, so the queue neither runs dry while the game stands still
// nor has to fill up again when it resumes, and the tone comes straight back.
TEST(SoundStream, APausedGameKeepsFeedingTheDeviceSilence) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
    EngineHarness harness(GameOptions{.sound = true});
    CapturedSound sound;
    TestGameEngine& engine = harness.engine();
    engine.soundOutput().record(&sound);
    ASSERT_EQ(engine.init(), 0);
    const auto play = [&](int32_t frames) {
        for (int32_t frame = 0; frame < frames; ++frame)
            harness.tick();
    };
    constexpr size_t kSettled = 300;
    constexpr size_t kPaused = 120;
    play(kSettled);
    const headless::AudioStats before = headless::audioStats();
    engine.setPaused(true);
    play(kPaused);
    const headless::AudioStats during = headless::audioStats();
    engine.setPaused(false);
    play(60);

    EXPECT_EQ(during.pushes, before.pushes + kPaused) << "a paused frame fed nothing";
    EXPECT_EQ(headless::audioStats().underruns, before.underruns) << "the queue ran dry";
    ASSERT_EQ(sound.frames.size(), kSettled + kPaused + 60);
    const size_t settledCount = sound.frames[kSettled - 1].size();
    for (size_t k = kSettled; k < sound.frames.size(); ++k) {
        const std::vector<int16_t>& f = sound.frames[k];
        const bool silent = std::all_of(f.begin(), f.end(), [](int16_t s) { return s == 0; });
        EXPECT_EQ(silent, k < kSettled + kPaused) << "frame " << k + 1;
        EXPECT_NEAR(static_cast<double>(f.size()), static_cast<double>(settledCount), 8.0)
            << "frame " << k + 1 << ": the count jumped";
    }
}

// The frames a recording gets from a run without the sound option.
std::vector<std::vector<int16_t>> record(int32_t frames) {
    EngineHarness harness;
    CapturedSound sound;
    harness.engine().soundOutput().record(&sound);
    EXPECT_EQ(harness.engine().init(), 0);
    for (int32_t frame = 0; frame < frames; ++frame)
        harness.tick();
    return sound.frames;
}

// A WAV recording has the board's own 800 samples in every frame, the
// same on every run; with the latch set the tone is there from the frame
// the program turned it on.
TEST(SoundStream, ARecordingWithoutADeviceHas800SamplesInEveryFrame) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
    const std::vector<std::vector<int16_t>> runs[2] = {record(30), record(30)};
    ASSERT_EQ(runs[0].size(), 30u);
    for (const auto& frame : runs[0]) {
        ASSERT_EQ(frame.size(), 800u);
        EXPECT_NE(frame, std::vector<int16_t>(800, 0));
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(headless::audioStats().pushes, 0u) << "a recording alone feeds no device";
}

// Without a ROM set the run is silent, but it still has its frames.
TEST(SoundStream, WithoutABoardTheFramesAreSilent) {
    ScopedWorkDir dir;
    const std::vector<std::vector<int16_t>> frames = record(3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2], std::vector<int16_t>(800, 0));
}

// A device that refuses samples in the middle of play: one log line, and
// the game goes on (the picture keeps being drawn) in silence.
TEST(SoundStream, ALostDeviceLeavesTheGameRunningSilently) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::members()));
    EngineHarness harness(GameOptions{.sound = true});
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    for (int32_t frame = 0; frame < 10; ++frame)
        harness.tick();
    EXPECT_EQ(headless::audioStats().pushes, 10u);
    dir.enableLog();
    headless::setAudioRefuses(true);
    for (int32_t frame = 0; frame < 10; ++frame)
        harness.tick();
    EXPECT_FALSE(engine.player().isStreaming());
    EXPECT_EQ(dir.logLines(), std::vector<std::string>{
                                  "Sound: the audio device refused samples, running silently\n"});
    engine.keys().keyDown(KEY_LEFT);
    for (int32_t frame = 0; frame < 3; ++frame) // mapped, read, drawn on the odd frame
        harness.tick();
    EXPECT_EQ(testrom::differences(engine.picture(), testrom::expectedFramebuffer(0xFD, 0xFD)), 0u);
}

} // namespace
