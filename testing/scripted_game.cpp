#include "testing/scripted_game.h"

#include <array>

#include "app/cabinet_controls.h"

namespace {

constexpr uint32_t kCycle = 900;
constexpr uint32_t kCoinAt = 30;
constexpr uint32_t kStartAt = 60;
constexpr uint32_t kHeld = 4;
constexpr uint32_t kSteerFrom = 90;

constexpr std::array<uint8_t, 4> kDirections{kControlLeft, kControlUp, kControlRight, kControlDown};

// A small linear congruential step: the same sequence on every system.
uint32_t nextRandom(uint32_t value) {
    return value * 1103515245u + 12345u;
}

} // namespace

uint8_t scriptedGameControls(uint32_t frame) {
    const uint32_t inCycle = frame % kCycle;
    if (inCycle >= kCoinAt && inCycle < kCoinAt + kHeld) return kControlCoin;
    if (inCycle >= kStartAt && inCycle < kStartAt + kHeld) return kControlStart;
    if (inCycle < kSteerFrom) return 0;
    // Walk the stretches of one direction each from the start of the cycle.
    uint32_t seed = frame / kCycle + 1;
    uint32_t at = kSteerFrom;
    while (true) {
        seed = nextRandom(seed);
        const uint32_t length = 20 + (seed >> 16) % 32;
        if (inCycle < at + length) return kDirections[(seed >> 24) % kDirections.size()];
        at += length;
    }
}
