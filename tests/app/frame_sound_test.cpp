#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/frame_sound.h"

namespace {

struct Conversion {
    const char* what;
    int32_t mixed;
    int16_t sample;
};

TEST(FrameSound, ConvertsTheMixWithOneGainThatNeverClips) {
    const std::vector<Conversion> table = {
        {"silence", 0, 0},
        {"the three voices at their lowest", -360, -32760},
        {"the three voices at their highest", 315, 28665},
        {"one voice at full volume, lowest step", -120, -10920},
        {"one voice at full volume, highest step", 105, 9555},
        {"the quietest step of the quietest voice", -1, -91},
        // Only a waveform table with bytes above 15 mixes beyond the range.
        {"beyond the top", 400, 32767},
        {"beyond the bottom", -400, -32768},
    };
    for (const Conversion& c : table)
        EXPECT_EQ(FrameSound::toSample16(c.mixed), c.sample) << c.what;
    // Most of the range: the loudest sums come within 1% of full scale.
    EXPECT_GT(-FrameSound::toSample16(-360), 32767 * 99 / 100);
}

// A board whose first voice plays at full volume, with the sound latch on.
void playTone(PacmanMachine& machine, uint8_t waveform, uint8_t frequencyHigh) {
    machine.writeByte(0x5001, 1);
    machine.writeByte(0x5045, waveform);
    machine.writeByte(0x5052, frequencyHigh); // frequency bits 8-11
    machine.writeByte(0x5055, 15);
}

TEST(FrameSound, RendersTheAskedCountAndTellsTheBoardTheMatchingRate) {
    PacmanMachine machine;
    playTone(machine, 3, 8);
    FrameSound sound;
    for (const int32_t count : {800, 768, 1, 2400}) {
        const int16_t* samples = sound.render(&machine, count);
        EXPECT_EQ(sound.lastCount(), count);
        EXPECT_EQ(machine.wsg.sampleRate, static_cast<uint32_t>(count) * 60u) << count;
        int32_t loudest = 0;
        for (int32_t i = 0; i < count; ++i)
            loudest = std::max(loudest, std::abs(static_cast<int32_t>(samples[i])));
        EXPECT_GT(loudest, 91 * 15 * 4) << count;
    }
    // Counts outside what the buffers hold are clamped.
    sound.render(&machine, 0);
    EXPECT_EQ(sound.lastCount(), 1);
    sound.render(&machine, FrameSound::kMaxSamples + 1);
    EXPECT_EQ(sound.lastCount(), FrameSound::kMaxSamples);
}

TEST(FrameSound, WithoutABoardOrWithTheLatchClearAFrameIsSilent) {
    FrameSound sound;
    const int16_t* none = sound.render(nullptr, 800);
    EXPECT_EQ(std::vector<int16_t>(none, none + 800), std::vector<int16_t>(800, 0));

    PacmanMachine machine;
    playTone(machine, 3, 8);
    machine.writeByte(0x5001, 0);
    const int16_t* quiet = sound.render(&machine, 800);
    EXPECT_EQ(std::vector<int16_t>(quiet, quiet + 800), std::vector<int16_t>(800, 0));
}

// One frame covers one emulated frame whatever the count: a board cut into
// 768 samples a frame (a loop at 62.5 frames per second) reaches the same
// point of its waveform after 60 frames as one cut into 800, so the pitch
// follows the game and not the host.
TEST(FrameSound, AFrameCoversTheSameEmulatedTimeAtAnyCount) {
    PacmanMachine nominal;
    PacmanMachine adapted;
    playTone(nominal, 3, 8);
    playTone(adapted, 3, 8);
    FrameSound a;
    FrameSound b;
    for (int32_t frame = 0; frame < 60; ++frame) {
        a.render(&nominal, 800);
        b.render(&adapted, 768);
    }
    // Frequency 0x800 at 96 kHz is 187.5 periods a second; the 32-bit phase
    // holds four periods. Played at a fixed 48 kHz instead, the 768-sample
    // frames would have gone round only 180 periods, half a period short.
    const auto periods = [](const PacmanMachine& m) { return m.wsg.phase[0] / double(1u << 30); };
    EXPECT_NEAR(periods(nominal), 3.5, 0.01);
    EXPECT_NEAR(periods(adapted), 3.5, 0.1);
}

// A program or a snapshot may put anything into the generator: random
// register bytes, a waveform table with bytes far above a 4-bit PROM's, a
// clock of any value. It plays nonsense, never a fault, and what is too loud
// is clipped, not wrapped round to the other side.
TEST(FrameSound, NonsenseInTheGeneratorPlaysNonsenseClippedNeverAFault) {
    PacmanMachine machine;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    FrameSound sound;
    machine.writeByte(0x5001, 1);
    for (int32_t round = 0; round < 50; ++round) {
        for (uint32_t r = 0; r < 32; ++r)
            machine.writeByte(0x5040 + r, next());
        machine.wsg.clock = static_cast<uint32_t>(next()) << 24 | next() << 8;
        sound.render(&machine, 1 + next() * 9);
    }
    std::vector<uint8_t> loud(256, 0xFF); // every step 247 above the middle
    machine.wsg.setWaveforms(loud.data());
    machine.wsg.clock = PacmanMachine::kWsgClock;
    for (uint32_t v = 0; v < 3; ++v) {
        machine.writeByte(0x5052 + 5 * v, 8);
        machine.writeByte(0x5055 + 5 * v, 15);
    }
    const int16_t* samples = sound.render(&machine, 800);
    EXPECT_EQ(std::vector<int16_t>(samples, samples + 800), std::vector<int16_t>(800, 32767));
}

} // namespace
