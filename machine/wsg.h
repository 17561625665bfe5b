#pragma once

#include <array>
#include <cstdint>

// The board's waveform sound generator: three voices, each stepping through
// one of eight 32-step waveforms of the sound PROM at a 20-bit frequency and a
// 4-bit volume. The program drives it through 32 register nibbles at
// 0x5040-0x505F; the generator mixes the voices at any output rate on demand.
class Wsg {
  public:
    // The parameters of one voice as composed from its registers.
    struct voice {
        uint32_t volume;
        uint32_t waveform;
        uint32_t frequency;
    };

    static constexpr int32_t kRegisterCount = 32;
    static constexpr int32_t kPromSize = 256;
    static constexpr int32_t kVoiceCount = 3;
    static constexpr int32_t kStepsPerWaveform = 32;
    // clock, sampleRate, three phases, the registers and the PROM.
    static constexpr int32_t kStateSize = 4 + 4 + 4 * kVoiceCount + kRegisterCount + kPromSize;
    static_assert(kStateSize == 308, "the sound part of a snapshot is 308 bytes");

    explicit Wsg(uint32_t clock);
    virtual ~Wsg();

    void setWaveforms(const uint8_t* table);
    void writeRegister(int32_t index, uint8_t value);
    void setSampleRate(uint32_t rate);
    voice getVoice(int32_t v) const;
    // Adds the active voices into the first count samples of buffer.
    void mix(int32_t* buffer, int32_t count);

    int32_t getStateSize() const { return kStateSize; }
    int32_t saveState(uint8_t* buffer) const;
    int32_t loadState(const uint8_t* buffer);

    // The generator's state, in the order of the hardware description; open to
    // tests like a probe on the board.
    uint32_t clock;
    uint32_t sampleRate = 0;
    std::array<uint8_t, kRegisterCount> registers{};
    std::array<uint8_t, kPromSize> prom{};
    uint32_t stepScale = 0;
    std::array<uint32_t, kVoiceCount> phase{};
    std::array<int32_t, kPromSize> samples{};
};
