#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/amplifier.h"
#include "engine/entry.h"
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

// The frames one after the other as the amplifier at that volume passes them.
std::vector<int16_t> throughAmplifier(const std::vector<std::vector<int16_t>>& frames,
                                      int32_t volume) {
    Amplifier amplifier;
    amplifier.setVolume(volume);
    std::vector<int16_t> all;
    for (const auto& f : frames) {
        const int16_t* out = amplifier.amplify(f.data(), static_cast<int32_t>(f.size()));
        all.insert(all.end(), out, out + f.size());
    }
    return all;
}

struct StreamRun {
    std::vector<int32_t> counts;    // samples queued per frame
    std::vector<uint32_t> queued;   // queue level after each frame's push
    headless::AudioStats settled{}; // after the first five seconds
    headless::AudioStats end{};
};

StreamRun play(int32_t frames, uint32_t rate, uint32_t block, const FrameTiming& timing = {}) {
    GameOptions options;
    options.sound = true;
    options.timing = timing;
    EngineHarness harness(options);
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
    // What the device received is what the frames held, in order, through
    // the cabinet's amplifier.
    EXPECT_EQ(headless::capturedAudio(), throughAmplifier(sound.frames, 100));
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

// At the true rate a frame is 1/60 s, exactly, so a 48 kHz device drains 800
// samples per frame and the count settles there: the board's own pitch, where
// the designed loop's 16 ms frames settle at 768, a little sharp.
TEST(SoundStream, AtTheTrueRateEachFrameSettlesAtTheBoardsOwn800Samples) {
    for (const bool trueRate : {false, true}) {
        SCOPED_TRACE(trueRate);
        ScopedWorkDir dir;
        ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
        const StreamRun run = play(1800, 48000, 512, {.trueRate = trueRate});
        double sum = 0;
        for (size_t i = 900; i < run.counts.size(); ++i)
            sum += run.counts[i];
        EXPECT_NEAR(sum / static_cast<double>(run.counts.size() - 900), trueRate ? 800.0 : 768.0,
                    1.0);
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

// A device that refuses samples in the middle of play: one log line, one
// line on stderr, and the game goes on (the picture keeps being drawn) in
// silence.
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
    testing::internal::CaptureStderr();
    for (int32_t frame = 0; frame < 10; ++frame)
        harness.tick();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(programName()) +
                  ": cannot play sound, the audio device refused samples; the game runs on "
                  "silently\n");
    EXPECT_FALSE(engine.player().isStreaming());
    EXPECT_EQ(dir.logLines(), std::vector<std::string>{
                                  "Sound: the audio device refused samples, running silently\n"});
    engine.keys().keyDown(KEY_LEFT);
    for (int32_t frame = 0; frame < 3; ++frame) // mapped, read, drawn on the odd frame
        harness.tick();
    EXPECT_EQ(testrom::differences(engine.picture(), testrom::expectedFramebuffer(0xFD, 0xFD)), 0u);
}

// Sound asked for where there is no device: the game starts and runs, and
// one line on stderr says why there is no sound.
TEST(SoundStream, NoDeviceForTheSoundOptionIsSaidOnStderr) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
    EngineHarness harness(GameOptions{.sound = true});
    headless::setAudioAvailable(false);
    TestGameEngine& engine = harness.engine();
    testing::internal::CaptureStderr();
    ASSERT_EQ(engine.init(), 0);
    harness.tick();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(programName()) +
                  ": cannot play sound, no audio device: the script gives no audio device; the "
                  "game runs on silently\n");
    EXPECT_FALSE(engine.player().isStreaming());
    EXPECT_EQ(engine.machine()->getFrameCount(), 1u);
}

// The volume scales what the device gets, from the start and as the keys
// change it; the recording, a WAV file's samples, stays the board's own at
// every volume.
TEST(SoundStream, TheVolumeScalesTheDeviceAndLeavesTheRecording) {
    ScopedWorkDir dir;
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
    const auto run = [](int32_t volume, bool keys, std::vector<std::vector<int16_t>>& frames) {
        GameOptions options;
        options.sound = true;
        options.volume = volume;
        EngineHarness harness(options);
        CapturedSound sound;
        TestGameEngine& engine = harness.engine();
        engine.soundOutput().record(&sound);
        EXPECT_EQ(engine.init(), 0);
        for (int32_t frame = 0; frame < 60; ++frame) {
            if (keys && frame == 30) {
                for (int32_t press = 0; press < 2; ++press) {
                    engine.keyEvent(platform::Key::PageDown, 0, true);
                    engine.keyEvent(platform::Key::PageDown, 0, false);
                }
            }
            harness.tick();
        }
        frames = sound.frames;
        return headless::capturedAudio();
    };
    std::vector<std::vector<int16_t>> full, quiet, stepped;
    const std::vector<int16_t> atFull = run(100, false, full);
    const std::vector<int16_t> atQuiet = run(40, false, quiet);
    const std::vector<int16_t> atStepped = run(100, true, stepped);
    EXPECT_EQ(atQuiet, throughAmplifier(quiet, 40));
    int16_t loudest = 0;
    for (const int16_t s : atFull)
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(s)));
    int16_t quietest = 0;
    for (const int16_t s : atQuiet)
        quietest = std::max<int16_t>(quietest, static_cast<int16_t>(std::abs(s)));
    EXPECT_GT(loudest, 5000) << "the tone is heard";
    EXPECT_NEAR(quietest, loudest * 0.4, loudest * 0.01);
    // Two steps down from frame 31 on: the device's last frames at 80.
    std::vector<std::vector<int16_t>> before(stepped.begin(), stepped.begin() + 30);
    std::vector<std::vector<int16_t>> after(stepped.begin() + 30, stepped.end());
    Amplifier amplifier;
    std::vector<int16_t> expected;
    for (const auto& f : before) {
        const int16_t* out = amplifier.amplify(f.data(), static_cast<int32_t>(f.size()));
        expected.insert(expected.end(), out, out + f.size());
    }
    amplifier.setVolume(80);
    for (const auto& f : after) {
        const int16_t* out = amplifier.amplify(f.data(), static_cast<int32_t>(f.size()));
        expected.insert(expected.end(), out, out + f.size());
    }
    EXPECT_EQ(atStepped, expected);
    // The recordings of the three runs are the board's, the same in each.
    EXPECT_EQ(full, quiet);
    EXPECT_EQ(full, stepped);
}

} // namespace
