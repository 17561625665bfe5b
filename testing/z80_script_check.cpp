// The Z80 on any memory and any state, driven by a script of runs, steps,
// interrupts and state round trips. Whatever it executes, it must keep to its
// contract with the bus and to its own timing.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "testing/cpu_state.h"
#include "testing/fuzz_checks.h"
#include "testing/fuzz_input.h"
#include "z80/z80.h"

namespace fuzzcheck {
namespace {

// The longest instructions (INC (IX+d), EX (SP),IX) cost 23 T-states; no
// instruction costs less than an opcode fetch.
constexpr uint32_t kLongestInstruction = 23;
constexpr uint32_t kShortestInstruction = 4;
constexpr uint32_t kHaltCost = 4;
constexpr size_t kStateSize = Z80::kStateSize;

std::string hex(uint32_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int32_t shift = 28; shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 0xF];
    return text;
}

// 64 KiB of RAM and 256 ports that answer a fixed byte. Every access is
// checked against the bus contract: addresses below 0x10000, ports below 0x100.
class CheckedBus : public Machine {
  public:
    uint8_t readByte(uint32_t address) override {
        check(address, 0x10000, "read at");
        return memory[address & 0xFFFF];
    }
    void writeByte(uint32_t address, uint8_t value) override {
        check(address, 0x10000, "write at");
        memory[address & 0xFFFF] = value;
    }
    uint8_t readPort(int32_t port) override {
        check(static_cast<uint32_t>(port), 0x100, "read of port");
        return 0xA5;
    }
    void writePort(int32_t port, uint8_t) override {
        check(static_cast<uint32_t>(port), 0x100, "write of port");
    }

    std::array<uint8_t, 0x10000> memory{};
    uint64_t accesses = 0;
    std::string fault;

  private:
    void check(uint32_t value, uint32_t limit, const char* what) {
        ++accesses;
        if (value >= limit && fault.empty()) fault = std::string("bus: ") + what + " " + hex(value);
    }
};

std::array<uint8_t, kStateSize> saved(const Z80& cpu) {
    std::array<uint8_t, kStateSize> state{};
    cpu.saveState(state.data());
    return state;
}

// What the CPU must hold after any operation.
std::string checkRegisters(const Z80& cpu) {
    const struct {
        const char* name;
        uint32_t value;
    } wide[] = {{"PC", cpu.PC}, {"SP", cpu.SP}, {"IX", cpu.IX}, {"IY", cpu.IY}};
    for (const auto& reg : wide)
        if (reg.value > 0xFFFF) return std::string(reg.name) + " left 16 bits: " + hex(reg.value);
    if (cpu.interruptState & ~Z80::kStateMask)
        return "interruptState has undefined bits: " + hex(cpu.interruptState);
    if (cpu.getInterruptMode() == 3) return "interrupt mode 3";
    return {};
}

std::string run(Z80& cpu, uint32_t budget) {
    const uint32_t before = cpu.cycles;
    const bool wasHalted = cpu.interruptState & Z80::kHalted;
    const uint32_t overrun = cpu.run(budget);
    if (overrun >= kLongestInstruction)
        return "run(" + std::to_string(budget) + ") overran by " + std::to_string(overrun);
    if (cpu.cycles != before + budget + overrun)
        return "run(" + std::to_string(budget) + ") counted " +
               std::to_string(cpu.cycles - before) + " T-states and reported an overrun of " +
               std::to_string(overrun);
    // A halted CPU passes its budget exactly; one that halts inside the run
    // can overrun only by the HALT that crossed the end of the budget.
    if (wasHalted && overrun != 0) return "a halted CPU overran by " + std::to_string(overrun);
    if ((cpu.interruptState & Z80::kHalted) && overrun >= kHaltCost)
        return "run ended halted with an overrun of " + std::to_string(overrun);
    return {};
}

std::string step(Z80& cpu) {
    const uint32_t before = cpu.cycles;
    const uint8_t refresh = cpu.R;
    cpu.step();
    const uint32_t cost = cpu.cycles - before;
    if (cost < kShortestInstruction || cost > kLongestInstruction)
        return "one step cost " + std::to_string(cost) + " T-states";
    // One count per instruction, whatever its prefixes, in 7 bits; only
    // LD R,A (which leaves R equal to A) sets it otherwise.
    if (cpu.R != ((refresh + 1) & 0x7F) && cpu.R != cpu.A)
        return "a step moved R from " + std::to_string(refresh) + " to " + std::to_string(cpu.R);
    return {};
}

std::string interrupt(Z80& cpu, CheckedBus& bus, uint8_t vector) {
    const auto stateBefore = saved(cpu);
    const uint64_t accessesBefore = bus.accesses;
    const uint32_t mode = static_cast<uint32_t>(cpu.getInterruptMode());
    const bool enabled = cpu.interruptState & Z80::kIff1;
    const uint32_t cyclesBefore = cpu.cycles;
    cpu.interrupt(vector);
    if (!enabled) {
        if (saved(cpu) != stateBefore || bus.accesses != accessesBefore)
            return "an interrupt with IFF1 clear changed something";
        return {};
    }
    // In mode 0 the vector runs as an opcode, which may be EI or HALT.
    if (mode == 0) {
        if (cpu.cycles - cyclesBefore < 11) return "a mode 0 interrupt cost under 11 T-states";
        return {};
    }
    if (cpu.interruptState & (Z80::kHalted | Z80::kIff1 | Z80::kIff2))
        return "an accepted interrupt left the CPU halted or enabled";
    const uint32_t cost = mode == 1 ? 11 : 19;
    if (cpu.cycles - cyclesBefore != cost) return "an accepted interrupt cost the wrong T-states";
    if (mode == 1 && cpu.PC != 0x0038) return "a mode 1 interrupt did not jump to 0x0038";
    return {};
}

// The CPU's snapshot, loaded into a fresh CPU, must save to the same bytes.
std::string roundTrip(std::unique_ptr<Z80>& cpu, CheckedBus& bus) {
    const auto state = saved(*cpu);
    auto copy = std::make_unique<Z80>(bus);
    if (copy->loadState(state.data()) != static_cast<int32_t>(kStateSize))
        return "loadState did not report 34 bytes";
    if (saved(*copy) != state) return "a saved CPU state does not load back as itself";
    cpu = std::move(copy);
    return {};
}

// Any 34 bytes load; what comes back differs only by the documented
// normalisation of interruptState.
std::string load(Z80& cpu, const std::array<uint8_t, kStateSize>& state) {
    cpu.loadState(state.data());
    std::array<uint8_t, kStateSize> want = state;
    normaliseCpuState(want.data());
    if (saved(cpu) != want) return "a loaded state saves back changed beyond its normalisation";
    return {};
}

std::string perform(Z80Op op, FuzzInput& script, std::unique_ptr<Z80>& cpu, CheckedBus& bus) {
    switch (op) {
    case Z80Op::Run: return run(*cpu, script.word() & 0x3FFF);
    case Z80Op::Step: return step(*cpu);
    case Z80Op::Steps: {
        const int32_t count = (script.byte() & 63) + 1;
        for (int32_t i = 0; i < count; ++i)
            if (std::string fault = step(*cpu); !fault.empty()) return fault;
        return {};
    }
    case Z80Op::Interrupt: return interrupt(*cpu, bus, script.byte());
    case Z80Op::SaveLoad: return roundTrip(cpu, bus);
    case Z80Op::Load: {
        std::array<uint8_t, kStateSize> state{};
        for (uint8_t& b : state)
            b = script.byte();
        return load(*cpu, state);
    }
    case Z80Op::RunLong: {
        const uint16_t operand = script.word();
        // Only a halted CPU passes such a budget at once; a running one
        // would take minutes.
        if (!(cpu->interruptState & Z80::kHalted)) return run(*cpu, operand & 0x3FFF);
        return run(*cpu, 0x80000000u + (uint32_t{operand} << 15));
    }
    case Z80Op::Count: break;
    }
    return {};
}

} // namespace

std::vector<uint8_t> z80ScriptInput(const std::vector<uint8_t>& state,
                                    const std::vector<uint8_t>& script,
                                    const std::vector<uint8_t>& memory) {
    std::vector<uint8_t> input(state);
    input.resize(kStateSize);
    input.push_back(static_cast<uint8_t>(script.size()));
    input.insert(input.end(), script.begin(), script.begin() + (script.size() & 0xFF));
    input.insert(input.end(), memory.begin(), memory.end());
    return input;
}

std::string z80Script(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    std::array<uint8_t, kStateSize> state{};
    for (uint8_t& b : state)
        b = in.byte();
    const size_t scriptSize = in.byte();
    FuzzInput script(in.rest(), std::min(scriptSize, in.remaining()));
    in.skip(scriptSize);

    CheckedBus bus;
    if (in.remaining() > 0)
        for (size_t a = 0; a < bus.memory.size(); ++a)
            bus.memory[a] = in.rest()[a % in.remaining()];

    auto cpu = std::make_unique<Z80>(bus);
    if (std::string fault = load(*cpu, state); !fault.empty()) return fault;
    while (!script.empty()) {
        const auto op = static_cast<Z80Op>(script.byte() % static_cast<uint8_t>(Z80Op::Count));
        std::string fault = perform(op, script, cpu, bus);
        if (fault.empty()) fault = bus.fault;
        if (fault.empty()) fault = checkRegisters(*cpu);
        if (!fault.empty()) return fault;
    }
    return {};
}

} // namespace fuzzcheck
