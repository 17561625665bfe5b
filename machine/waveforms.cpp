#include "machine/waveforms.h"

#include <cstddef>

namespace {

constexpr int32_t kSteps = 32;
constexpr double kPi = 3.14159265358979323846;

// sin(x) for x in [-pi, pi] by its Taylor series; constant evaluation has no
// std::sin, and 20 terms are far more than 4-bit steps need.
constexpr double taylorSine(double x) {
    double term = x;
    double sum = x;
    for (int32_t n = 1; n < 20; ++n) {
        term = -term * x * x / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// A sine of the given number of periods per waveform, centred on 7.5 and
// swinging over the full 0-15 range, rounded to the nearest step.
constexpr uint8_t sineStep(int32_t i, int32_t periods) {
    const int32_t phase = (i * periods) % kSteps;
    const double angle = 2.0 * kPi * static_cast<double>(phase) / kSteps;
    const double x = angle > kPi ? angle - 2.0 * kPi : angle;
    return static_cast<uint8_t>(7.5 + 7.5 * taylorSine(x) + 0.5);
}

constexpr uint8_t triangleStep(int32_t i) {
    return static_cast<uint8_t>(i < 16 ? i : 31 - i);
}
constexpr uint8_t pulseStep(int32_t i, int32_t highSteps) {
    return i < highSteps ? 15 : 0;
}
constexpr uint8_t sawStep(int32_t i) {
    return static_cast<uint8_t>(i / 2);
}
constexpr uint8_t average(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a + b + 1) / 2);
}

// The eight waveforms, one per rule:
//   0  sine, one period
//   1  triangle: 0 up to 15 over the first half, 15 down to 0 over the second
//   2  square, 50% duty: 16 steps at 15, 16 at 0
//   3  pulse, 25% duty: 8 steps at 15, 24 at 0
//   4  rising saw: 0 to 15, each level held two steps
//   5  sine mixed with its octave (average of the two): a brighter, organ-like tone
//   6  sine mixed with the square: a rounded square
//   7  sine mixed with its third harmonic: a hollow, reed-like tone
constexpr uint8_t waveformStep(int32_t waveform, int32_t i) {
    switch (waveform) {
    case 0: return sineStep(i, 1);
    case 1: return triangleStep(i);
    case 2: return pulseStep(i, 16);
    case 3: return pulseStep(i, 8);
    case 4: return sawStep(i);
    case 5: return average(sineStep(i, 1), sineStep(i, 2));
    case 6: return average(sineStep(i, 1), pulseStep(i, 16));
    default: return average(sineStep(i, 1), sineStep(i, 3));
    }
}

constexpr std::array<uint8_t, 256> buildWaveforms() {
    std::array<uint8_t, 256> table{};
    for (int32_t w = 0; w < 8; ++w)
        for (int32_t i = 0; i < kSteps; ++i)
            table[static_cast<size_t>(w * kSteps + i)] = waveformStep(w, i);
    return table;
}

} // namespace

constinit const std::array<uint8_t, 256> builtInWaveforms = buildWaveforms();

static_assert(
    [] {
        for (uint8_t step : buildWaveforms())
            if (step > 15) return false;
        return true;
    }(),
    "every waveform step is a 4-bit value");
