/*
 * Mixes three wavetable voices into a caller's buffer, with register writes as the only control.
 * Registers are kept raw and decoded by getVoice at the start of each mix, so a write takes effect
 * from the next mix call on. Phases carry over between calls, which keeps a tone continuous across
 * buffers. The PROM is held twice, as loaded for snapshots and centred on zero for mixing.
 */
#include "machine/wsg.h"

#include <algorithm>

#include "machine/state_io.h"

namespace {

// Register numbers of voice 0; voice v uses the same layout 5 * v further on.
constexpr int32_t kWaveformRegister = 5;
// Voice 2 ends at register 21 + 10 = 31, the last of the 32, so no voice reads past the array.
constexpr int32_t kFrequencyLowRegister = 16; // bits 0-3, voice 0 only
constexpr int32_t kFrequencyRegister = 17;    // bits 4-7, then 8-11, 12-15, 16-19
constexpr int32_t kVolumeRegister = 21;
constexpr int32_t kVoiceStride = 5;

// The waveform step is taken from bits 25-29 of a voice's phase accumulator.
constexpr uint32_t kPhaseShift = 25;

} // namespace

Wsg::Wsg(uint32_t clock) : clock(clock) {
    // Rate 0 gives a step scale of 0, so phases stand still until a real rate is set.
    setSampleRate(0);
}

Wsg::~Wsg() = default;

void Wsg::setWaveforms(const uint8_t* table) {
    std::copy_n(table, kPromSize, prom.begin());
    // A 4-bit step of 0 to 15 becomes -8 to 7, so a voice swings around silence.
    for (int32_t i = 0; i < kPromSize; ++i)
        samples[i] = static_cast<int32_t>(prom[i]) - 8;
}

void Wsg::writeRegister(int32_t index, uint8_t value) {
    registers[static_cast<size_t>(index & (kRegisterCount - 1))] = value;
}

void Wsg::setSampleRate(uint32_t rate) {
    sampleRate = rate;
    // The factor 1024 lifts a 20-bit phase to 30 bits, whose top five select the waveform step.
    // With clock 96000 and rate 48000 the scale is 2048. The product is 32-bit, so a clock from
    // 4194304 up would wrap.
    stepScale = rate == 0 ? 0 : clock * 1024u / rate;
}

Wsg::voice Wsg::getVoice(int32_t v) const {
    if (v < 0 || v >= kVoiceCount) return {0, 0, 0};
    const int32_t k = kVoiceStride * v;
    const auto nibble = [&](int32_t reg) { return static_cast<uint32_t>(registers[reg] & 0x0F); };
    uint32_t frequency = 0;
    // Starts at the highest register because it holds the most significant nibble.
    for (int32_t i = 3; i >= 0; --i)
        frequency = frequency << 4 | nibble(kFrequencyRegister + k + i);
    // Makes room for the lowest nibble, which stays 0 for voices 1 and 2: their frequencies are
    // multiples of 16.
    frequency <<= 4;
    // Only the first voice has a fifth, lowest frequency nibble.
    if (v == 0) frequency |= nibble(kFrequencyLowRegister);
    return {nibble(kVolumeRegister + k),
            static_cast<uint32_t>(registers[kWaveformRegister + k] & 7), frequency};
}

void Wsg::mix(int32_t* buffer, int32_t count) {
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        const voice parameters = getVoice(v);
        // A skipped voice keeps its phase and resumes from there.
        if (parameters.volume == 0 || parameters.frequency == 0) continue;
        const uint32_t step = parameters.frequency * stepScale;
        const int32_t* wave = &samples[parameters.waveform * kStepsPerWaveform];
        const int32_t volume = static_cast<int32_t>(parameters.volume);
        uint32_t p = phase[v];
        for (int32_t j = 0; j < count; ++j) {
            buffer[j] += wave[(p >> kPhaseShift) & (kStepsPerWaveform - 1)] * volume;
            // Wrapping at 2^32 is harmless, as bits 30 and 31 never reach the step index.
            p += step;
        }
        phase[v] = p;
    }
}

int32_t Wsg::saveState(uint8_t* buffer) const {
    StateWriter out(buffer);
    out.u32(clock);
    out.u32(sampleRate);
    for (uint32_t p : phase)
        out.u32(p);
    out.bytes(registers.data(), kRegisterCount);
    out.bytes(prom.data(), kPromSize);
    return out.written();
}

int32_t Wsg::loadState(const uint8_t* buffer) {
    StateReader in(buffer);
    clock = in.u32();
    sampleRate = in.u32();
    for (uint32_t& p : phase)
        p = in.u32();
    in.bytes(registers.data(), kRegisterCount);
    std::array<uint8_t, kPromSize> table{};
    in.bytes(table.data(), kPromSize);
    // Going through setWaveforms rebuilds the centred samples, which the snapshot does not carry.
    setWaveforms(table.data());
    return in.read();
}
