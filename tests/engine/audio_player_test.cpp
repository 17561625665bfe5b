/*
 * Drives an AudioPlayer against a scripted device and checks the queue length, the captured
 * samples and the log after known steps. Each test makes a HeadlessWindow first, then a player on
 * its window, and queues frames of 800 samples. Where time matters the clock is moved by hand, so
 * the expected counts are exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio_player.h"
#include "headless_window.h"
#include "temp_tree.h"

// The AudioPlayer's stream on the scripted device, which drains its queue in
// 512-sample blocks on the virtual clock.

namespace {

namespace headless = platform::headless;

// Consecutive values let a comparison catch a lost, repeated or reordered sample; ramp(800, 800)
// goes on where ramp(800, 0) ends, at 799.
std::vector<int16_t> ramp(int32_t count, int16_t first) {
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(first + i);
    return samples;
}

TEST(AudioPlayer, IdleDeviceNeverPlays) {
    HeadlessWindow w;
    AudioPlayer player(w.window);
    EXPECT_TRUE(player.hasDevice());
    EXPECT_FALSE(player.isStreaming());
    const std::vector<int16_t> frame = ramp(800, 1);
    player.queueFrame(frame.data(), 800); // refused: no stream was started
    EXPECT_EQ(player.queuedSamples(), 0u);
    EXPECT_EQ(headless::audioStats().pushes, 0u);
    EXPECT_TRUE(headless::capturedAudio().empty());
    EXPECT_EQ(player.getWaveFormat().samplesPerSecond, 16000u);
}

TEST(AudioPlayer, StreamStartsPlayingOnceItsReserveIsQueued) {
    HeadlessWindow w;
    AudioPlayer player(w.window);
    // The reserve is 1600 samples, which two frames of 800 reach exactly; the cap of 9600 is out
    // of reach here.
    ASSERT_TRUE(player.startStream(48000, 1600, 9600));
    EXPECT_EQ(player.getWaveFormat().samplesPerSecond, 48000u);
    EXPECT_EQ(player.getWaveFormat().bytesPerSecond, 96000u);
    const std::vector<int16_t> first = ramp(800, 0);
    const std::vector<int16_t> second = ramp(800, 800);

    player.queueFrame(first.data(), 800);
    // At 48 kHz, 100 ms would take 4800 samples, so the 800 would be gone if the device were
    // playing.
    headless::advanceClock(100); // paused: nothing is taken
    EXPECT_EQ(player.queuedSamples(), 800u);
    player.queueFrame(second.data(), 800);
    EXPECT_EQ(player.queuedSamples(), 1600u);
    headless::advanceClock(32); // 1536 samples due at 48 kHz: three blocks
    EXPECT_EQ(player.queuedSamples(), 1600u - 3 * 512);

    // Everything arrived in order, and nothing ran dry.
    std::vector<int16_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    // All 1600 samples are captured though 64 are still queued: the capture holds what was pushed,
    // not what was played.
    EXPECT_EQ(headless::capturedAudio(), both);
    EXPECT_EQ(headless::audioStats().underruns, 0u);
}

TEST(AudioPlayer, ADeviceThatStopsTakingSamplesCannotGrowTheQueuePastItsCap) {
    HeadlessWindow w;
    headless::setAudioConsumption(0);
    AudioPlayer player(w.window);
    ASSERT_TRUE(player.startStream(48000, 1600, 4000));
    const std::vector<int16_t> frame = ramp(800, 0);
    // Five frames of 800 fill the cap of 4000, and the other 15 of the 20 are left out.
    for (int32_t i = 0; i < 20; ++i) {
        player.queueFrame(frame.data(), 800);
        headless::advanceClock(16);
        EXPECT_LE(player.queuedSamples(), 4000u);
    }
    EXPECT_EQ(player.queuedSamples(), 4000u);
    EXPECT_EQ(player.framesLeftOut(), 15u);
    EXPECT_TRUE(player.isStreaming()) << "the device may take samples again";
}

struct LostDevice {
    const char* what;
    bool available;
    bool refuses;
    const char* line;
};

TEST(AudioPlayer, AMissingOrRefusingDeviceEndsTheStreamWithOneLogLine) {
    const std::vector<LostDevice> cases = {
        {"no device", false, false, "Sound: no audio device, running silently\n"},
        {"refuses samples", true, true,
         "Sound: the audio device refused samples, running silently\n"},
    };
    for (const LostDevice& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.write("log.kuvlog");
        HeadlessWindow w;
        // Availability is scripted before the player is built, refusal after it, so the second
        // case loses a device it had.
        headless::setAudioAvailable(c.available);
        AudioPlayer player(w.window);
        headless::setAudioRefuses(c.refuses);
        player.startStream(48000, 1600, 9600);
        const std::vector<int16_t> frame = ramp(800, 0);
        // Ten frames make 8000 samples, under the cap; a log line for each would break the exact
        // comparison below.
        for (int32_t i = 0; i < 10; ++i)
            player.queueFrame(frame.data(), 800);
        EXPECT_FALSE(player.isStreaming());
        EXPECT_EQ(player.queuedSamples(), 0u);
        EXPECT_EQ(tree.read("log.kuvlog"), c.line);
        EXPECT_FALSE(headless::audioDeviceOpen()) << "the lost device is released";
    }
}

} // namespace
