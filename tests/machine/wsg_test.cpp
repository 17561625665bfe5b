#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "machine/pacman_machine.h"
#include "machine/waveforms.h"
#include "machine/wsg.h"

namespace {

// Frequency registers of voice 0 (bits 0-3, 4-7, ..., 16-19), as register numbers.
constexpr int32_t kVoice0Frequency = 16;
constexpr int32_t kVoice0Volume = 21;
constexpr int32_t kVoice0Waveform = 5;

// At rate 96000 the step scale is 1024, so frequency 0x08000 advances the
// phase by exactly 2^25 per sample: one waveform step per sample.
constexpr uint32_t kOneStepRate = 96000;

// Frequency bits 4-19 sit in four registers from 17 + 5v; bits 0-3 exist
// for voice 0 only, in register 16 (for the other voices 16 + 5v is the
// previous voice's volume).
void setVoice(Wsg& wsg, int32_t v, uint32_t frequency, uint8_t volume, uint8_t waveform) {
    const int32_t k = 5 * v;
    if (v == 0) wsg.writeRegister(kVoice0Frequency, static_cast<uint8_t>(frequency & 15));
    for (int32_t nibble = 1; nibble < 5; ++nibble)
        wsg.writeRegister(kVoice0Frequency + k + nibble,
                          static_cast<uint8_t>((frequency >> (4 * nibble)) & 15));
    wsg.writeRegister(kVoice0Volume + k, volume);
    wsg.writeRegister(kVoice0Waveform + k, waveform);
}

TEST(Wsg, StepScaleFromTheClock) {
    Wsg wsg(96000);
    EXPECT_EQ(wsg.sampleRate, 0u);
    EXPECT_EQ(wsg.stepScale, 0u);
    wsg.setSampleRate(22050);
    EXPECT_EQ(wsg.stepScale, 4458u);
    wsg.setSampleRate(44100);
    EXPECT_EQ(wsg.stepScale, 2229u);
    EXPECT_EQ(wsg.sampleRate, 44100u);
    wsg.setSampleRate(0);
    EXPECT_EQ(wsg.stepScale, 0u);
}

TEST(Wsg, VoicesComposedFromTheirRegisters) {
    Wsg wsg(96000);
    for (int32_t r = 0; r < 32; ++r)
        wsg.writeRegister(r, static_cast<uint8_t>(0xF0 | (r & 15)));
    wsg.writeRegister(16, 0xAB); // frequency bits 0-3 of voice 0 only
    wsg.writeRegister(5, 0xF7);  // waveform 7
    wsg.writeRegister(21, 0x3A); // volume 10
    struct Case {
        int32_t v;
        Wsg::voice expected;
    };
    const Case cases[] = {
        // Registers 20..16 hold nibbles 4, 3, 2, 1, B: only voice 0 has bits 0-3.
        {0, {10, 7, 0x4321B}},
        {1, {26 & 15, 10 & 7, 0x98760}},
        {2, {31 & 15, 15 & 7, 0xEDCB0}},
    };
    for (const Case& c : cases) {
        const Wsg::voice got = wsg.getVoice(c.v);
        EXPECT_EQ(got.volume, c.expected.volume) << "voice " << c.v;
        EXPECT_EQ(got.waveform, c.expected.waveform) << "voice " << c.v;
        EXPECT_EQ(got.frequency, c.expected.frequency) << std::hex << "voice " << c.v;
    }
    EXPECT_EQ(wsg.registers[5], 0xF7); // stored whole
}

TEST(Wsg, OneStepPerSampleWalksTheWaveform) {
    Wsg wsg(96000);
    wsg.setWaveforms(builtInWaveforms.data());
    wsg.setSampleRate(kOneStepRate);
    setVoice(wsg, 0, 0x08000, 15, 1); // the triangle: 0..15, 15..0
    std::vector<int32_t> buffer(40, 1000);
    wsg.mix(buffer.data(), 40);
    for (int32_t j = 0; j < 40; ++j) {
        const int32_t step = j % 32;
        const int32_t triangle = step < 16 ? step : 31 - step;
        EXPECT_EQ(buffer[j], 1000 + (triangle - 8) * 15) << "sample " << j; // mix adds
    }
    EXPECT_EQ(wsg.phase[0], 40u << 25);
}

TEST(Wsg, VoicesAddUpToTheirExtremes) {
    Wsg wsg(96000);
    wsg.setSampleRate(kOneStepRate);
    for (int32_t v = 0; v < 3; ++v)
        setVoice(wsg, v, 0x08000 + 0x10 * v, 15, static_cast<uint8_t>(v));
    std::array<uint8_t, 256> low{}, high{};
    high.fill(15);
    std::array<int32_t, 8> buffer{};
    wsg.setWaveforms(low.data());
    wsg.mix(buffer.data(), 8);
    for (int32_t s : buffer)
        EXPECT_EQ(s, -360);
    buffer.fill(0);
    wsg.setWaveforms(high.data());
    wsg.mix(buffer.data(), 8);
    for (int32_t s : buffer)
        EXPECT_EQ(s, 315);
    EXPECT_EQ(wsg.samples[0], 7);
}

TEST(Wsg, SilentVoicesKeepTheirPhase) {
    Wsg wsg(96000);
    wsg.setWaveforms(builtInWaveforms.data());
    wsg.setSampleRate(22050);
    setVoice(wsg, 0, 0x12345, 0, 0);  // volume 0
    setVoice(wsg, 1, 0x00000, 15, 0); // frequency 0
    setVoice(wsg, 2, 0x00000, 15, 0);
    // The two voices without a frequency rest on step 8, the sine's peak: a
    // board that mixed them anyway would add 7 x 15 to every sample.
    const std::array<uint32_t, 3> phases{11, 8u << 25 | 22, 8u << 25 | 33};
    ASSERT_EQ(builtInWaveforms[8], 15);
    wsg.phase = phases;
    std::array<int32_t, 16> buffer{};
    wsg.mix(buffer.data(), 16);
    EXPECT_EQ(buffer, (std::array<int32_t, 16>{}));
    EXPECT_EQ(wsg.phase, phases);
}

TEST(Wsg, RateZeroHoldsTheVoiceStill) {
    Wsg wsg(96000);
    wsg.setWaveforms(builtInWaveforms.data());
    wsg.setSampleRate(0);
    setVoice(wsg, 0, 0x08000, 2, 2); // square: first half at 15
    wsg.phase[0] = 3u << 25;
    std::array<int32_t, 10> buffer{};
    wsg.mix(buffer.data(), 10);
    for (int32_t s : buffer)
        EXPECT_EQ(s, (15 - 8) * 2);
    EXPECT_EQ(wsg.phase[0], 3u << 25);
}

TEST(Wsg, TopFrequencyWrapsTheAccumulator) {
    Wsg wsg(96000);
    wsg.setWaveforms(builtInWaveforms.data());
    wsg.setSampleRate(22050);
    setVoice(wsg, 0, 0xFFFFF, 1, 0);
    std::array<int32_t, 3> buffer{};
    wsg.mix(buffer.data(), 3);
    const uint32_t step = 0xFFFFFu * 4458u; // modulo 2^32
    EXPECT_EQ(wsg.phase[0], 3u * step);
    for (int32_t j = 0; j < 3; ++j)
        EXPECT_EQ(buffer[j], static_cast<int32_t>(builtInWaveforms[((j * step) >> 25) & 31]) - 8);
}

TEST(Wsg, MixingInPiecesEqualsMixingAtOnce) {
    Wsg whole(96000), pieces(96000);
    for (Wsg* wsg : {&whole, &pieces}) {
        wsg->setWaveforms(builtInWaveforms.data());
        wsg->setSampleRate(44100);
        setVoice(*wsg, 0, 0x01234, 9, 0);
        setVoice(*wsg, 1, 0x0ABC0, 5, 5);
        setVoice(*wsg, 2, 0x7FFF0, 15, 7);
    }
    std::array<int32_t, 20> a{}, b{};
    whole.mix(a.data(), 20);
    pieces.mix(b.data(), 10);
    pieces.mix(b.data() + 10, 10);
    EXPECT_EQ(a, b);
    EXPECT_EQ(whole.phase, pieces.phase);
}

TEST(Wsg, RenderSoundOnlyWithTheSoundLatch) {
    auto board = std::make_unique<PacmanMachine>();
    // Program a voice through the bus, as the game does.
    board->writeByte(0x5055, 15); // voice 0 volume
    board->writeByte(0x5053, 8);  // frequency bits 12-15
    board->writeByte(0x5045, 1);  // triangle
    board->wsg.setSampleRate(1234);
    const Wsg before = board->wsg;
    std::vector<int32_t> buffer(64, 77);
    board->renderSound(buffer.data(), 32, 96000);
    for (int32_t j = 0; j < 32; ++j)
        EXPECT_EQ(buffer[j], 0) << j;
    EXPECT_EQ(buffer[32], 77); // beyond count: untouched
    EXPECT_EQ(board->wsg.sampleRate, before.sampleRate);
    EXPECT_EQ(board->wsg.stepScale, before.stepScale);
    EXPECT_EQ(board->wsg.phase, before.phase);

    board->writeByte(0x5001, 1);
    board->renderSound(buffer.data(), 32, 96000);
    Wsg reference = before;
    reference.setSampleRate(96000);
    std::vector<int32_t> expected(32, 0);
    reference.mix(expected.data(), 32);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    EXPECT_EQ(buffer[1], (1 - 8) * 15); // the triangle's second step
    EXPECT_EQ(board->wsg.stepScale, 1024u);
    EXPECT_EQ(board->wsg.phase[0], 32u << 25);
}

TEST(Wsg, BuiltInWaveformsAreFourBitSteps) {
    for (uint8_t step : builtInWaveforms)
        EXPECT_LE(step, 15);
    // Every waveform reaches both ends of the 4-bit range, so none is silent.
    for (int32_t w = 0; w < 8; ++w) {
        const auto first = builtInWaveforms.begin() + 32 * w;
        EXPECT_EQ(*std::max_element(first, first + 32) - *std::min_element(first, first + 32) >= 12,
                  true)
            << "waveform " << w;
    }
}

} // namespace
