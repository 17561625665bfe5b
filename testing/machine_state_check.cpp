// A snapshot of any bytes must load into a board that runs, draws and sounds
// without a fault, and its state must survive a save and a load unchanged.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "machine/pacman_machine.h"
#include "testing/cpu_state.h"
#include "testing/fuzz_checks.h"
#include "testing/fuzz_input.h"

namespace fuzzcheck {
namespace {

constexpr size_t kStateSize = PacmanMachine::kStateSize;
// The rotation puts the board's small fields (from in0 at 31008) first.
constexpr size_t kRotation = 31008;
// Where the CPU's part of the snapshot starts.
constexpr size_t kCpuPart = PacmanMachine::kBoardStateSize + Wsg::kStateSize;
constexpr size_t kPictureSize = PacmanMachine::kScreenWidth * PacmanMachine::kScreenHeight;

std::string firstDifference(const char* what, const std::vector<uint8_t>& a,
                            const std::vector<uint8_t>& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end() && ib == b.end()) return {};
    return std::string(what) + ": first difference at byte " + std::to_string(ia - a.begin());
}

std::vector<uint8_t> save(PacmanMachine& board, std::string& fault) {
    // Exactly the snapshot's size: a write past it is a heap overflow.
    std::vector<uint8_t> out(kStateSize);
    if (board.saveState(out.data()) != static_cast<int32_t>(kStateSize))
        fault = "saveState did not report 31423 bytes";
    return out;
}

// The one change a load makes to the bytes it is given is the CPU's.
std::vector<uint8_t> normalised(std::vector<uint8_t> snapshot) {
    normaliseCpuState(snapshot.data() + kCpuPart);
    return snapshot;
}

} // namespace

std::vector<uint8_t> machineStateInput(const std::vector<uint8_t>& snapshot, uint8_t frames,
                                       uint16_t sampleRate, uint8_t toggles) {
    std::vector<uint8_t> input{frames, static_cast<uint8_t>(sampleRate >> 8),
                               static_cast<uint8_t>(sampleRate), toggles};
    for (size_t i = 0; i < kStateSize; ++i)
        input.push_back(snapshot[(kRotation + i) % kStateSize]);
    return input;
}

std::string machineState(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int32_t frames = (in.byte() & 3) + 1;
    const uint32_t rate = in.word();
    const uint8_t toggles = in.byte();
    std::vector<uint8_t> snapshot(kStateSize, 0);
    for (size_t i = 0; i < std::min(in.remaining(), kStateSize); ++i)
        snapshot[(kRotation + i) % kStateSize] = in.rest()[i];

    std::string fault;
    // Two boards: one loads the bytes as given, the other the first one's
    // saved state. From there on they must be the same board.
    auto first = std::make_unique<PacmanMachine>();
    if (first->loadState(snapshot.data()) != static_cast<int32_t>(kStateSize))
        return "loadState did not report 31423 bytes";
    const std::vector<uint8_t> saved = save(*first, fault);
    if (!fault.empty()) return fault;
    fault = firstDifference("save(load(x)) is not x normalised", saved, normalised(snapshot));
    if (!fault.empty()) return fault;

    auto second = std::make_unique<PacmanMachine>();
    second->loadState(saved.data());
    const std::vector<uint8_t> again = save(*second, fault);
    if (!fault.empty()) return fault;
    fault = firstDifference("save(load(save(load(x)))) differs from save(load(x))", again, saved);
    if (!fault.empty()) return fault;

    // Exactly sized pictures and sound buffers, so the sanitizer sees any
    // write past them.
    const int32_t samples = static_cast<int32_t>(rate / 60 + 1);
    for (int32_t frame = 0; frame < frames; ++frame) {
        for (int32_t bit = 0; bit < 8; ++bit) {
            if ((toggles >> bit) & 1) {
                // Input port 0 on even frames, port 1 on odd ones.
                first->setInputBit(bit + (frame & 1) * 8, 2);
                second->setInputBit(bit + (frame & 1) * 8, 2);
            }
        }
        first->runFrame();
        second->runFrame();
        std::vector<uint8_t> pictureA(kPictureSize);
        std::vector<uint8_t> pictureB(kPictureSize);
        first->renderScreen(pictureA.data());
        second->renderScreen(pictureB.data());
        if (pictureA != pictureB) return "the two boards drew different pictures";
        std::vector<int32_t> soundA(static_cast<size_t>(samples));
        std::vector<int32_t> soundB(static_cast<size_t>(samples));
        first->renderSound(soundA.data(), samples, rate);
        second->renderSound(soundB.data(), samples, rate);
        if (soundA != soundB) return "the two boards made different sound";
    }

    const std::vector<uint8_t> afterFirst = save(*first, fault);
    const std::vector<uint8_t> afterSecond = save(*second, fault);
    if (!fault.empty()) return fault;
    fault = firstDifference("the two boards ran apart", afterFirst, afterSecond);
    if (!fault.empty()) return fault;
    // A state reached by running is a fixed point too.
    auto third = std::make_unique<PacmanMachine>();
    third->loadState(afterFirst.data());
    const std::vector<uint8_t> reloaded = save(*third, fault);
    if (!fault.empty()) return fault;
    return firstDifference("a state reached by running does not survive a save and a load",
                           reloaded, afterFirst);
}

} // namespace fuzzcheck
