#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/amplifier.h"

// The cabinet's AC-coupled amplifier on the way to the device: a step of
// the board's level passes as an edge and then dies away to no offset at
// all; a tone passes at its level; the volume scales it.

namespace {

constexpr int32_t kFrame = FrameSound::kNominalSamples;

// count samples of the amplifier's output for a constant input, in frames.
std::vector<int16_t> run(Amplifier& amplifier, int16_t level, int32_t frames) {
    const std::vector<int16_t> in(kFrame, level);
    std::vector<int16_t> out;
    for (int32_t f = 0; f < frames; ++f) {
        const int16_t* frame = amplifier.amplify(in.data(), kFrame);
        out.insert(out.end(), frame, frame + kFrame);
    }
    return out;
}

TEST(Amplifier, AStepSettlesToNoOffset) {
    for (const int16_t level : {int16_t{-3500}, int16_t{7280}, int16_t{28665}}) {
        SCOPED_TRACE(level);
        Amplifier amplifier;
        const std::vector<int16_t> out = run(amplifier, level, 60); // one second
        // The edge passes at once, whole.
        EXPECT_EQ(out[0], level);
        // Then it falls away with the coupling's time constant, 1 / (2 pi
        // 20 Hz) = 8 ms: to a third after 8 ms, and below one step of the
        // 16-bit range within 100 ms, where it stays.
        const double tau = 48000.0 / (2 * std::numbers::pi * Amplifier::kCutoffHz);
        EXPECT_NEAR(out[static_cast<size_t>(tau)], level / std::numbers::e, std::abs(level) * 0.01);
        for (size_t i = 4800; i < out.size(); ++i)
            ASSERT_LE(std::abs(out[i]), 1) << "sample " << i;
        // Falling steadily, never crossing over.
        for (size_t i = 1; i < 4800; ++i)
            ASSERT_LE(std::abs(out[i]), std::abs(out[i - 1])) << "sample " << i;
    }
}

// The charge carries from frame to frame: the level stays off, and the
// step back to silence is the same edge the other way.
TEST(Amplifier, TheStreamIsOneAcrossFrames) {
    Amplifier amplifier;
    run(amplifier, 10000, 30);
    const std::vector<int16_t> back = run(amplifier, 0, 30);
    EXPECT_NEAR(back[0], -10000, 1);
    EXPECT_LE(std::abs(back.back()), 1);
    Amplifier silent;
    for (const int16_t s : run(silent, 0, 3))
        ASSERT_EQ(s, 0) << "silence stays silence";
}

// A tone well above the cut-off passes at its level; the volume scales it.
TEST(Amplifier, ATonePassesAndTheVolumeScalesIt) {
    for (const int32_t volume : {100, 50, 0}) {
        SCOPED_TRACE(volume);
        Amplifier amplifier;
        amplifier.setVolume(volume);
        EXPECT_EQ(amplifier.volume(), volume);
        std::vector<int16_t> in(kFrame);
        int16_t peak = 0;
        for (int32_t f = 0; f < 30; ++f) {
            for (int32_t i = 0; i < kFrame; ++i) // 300 Hz, 160 samples a period
                in[static_cast<size_t>(i)] = static_cast<int16_t>(
                    std::lround(20000 * std::sin(2 * std::numbers::pi * (f * kFrame + i) / 160.0)));
            const int16_t* out = amplifier.amplify(in.data(), kFrame);
            if (f < 20) continue; // past the start
            for (int32_t i = 0; i < kFrame; ++i)
                peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(out[i])));
        }
        EXPECT_NEAR(peak, 20000 * volume / 100, 20000 * 0.01) << "within 1% at 300 Hz";
    }
    Amplifier held;
    held.setVolume(140);
    EXPECT_EQ(held.volume(), 100);
    held.setVolume(-5);
    EXPECT_EQ(held.volume(), 0);
}

// From one end of the range to the other the edge overshoots for an
// instant: it is clipped, never wrapped.
TEST(Amplifier, AFullSwingIsClippedNotWrapped) {
    Amplifier amplifier;
    run(amplifier, 28665, 1);
    const std::vector<int16_t> out = run(amplifier, -32760, 1);
    EXPECT_EQ(out[0], -32768);
}

} // namespace
