// The interpreter beside Debian's libz80ex on the same CP/M harness: the
// instruction exerciser zexdoc from its ninth group to its last (groups
// 9-67), run by each core in turn, alternating which one goes first. Each
// iteration is one run of every core; the counters give the median wall time
// of each and the ratio of this interpreter's median to libz80ex's, once
// with every read a call to the machine and once through the machine's read
// window.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <z80ex/z80ex.h>

#include "cpm_machine.h"

namespace {

constexpr uint32_t kFirstGroup = 9;
constexpr uint32_t kGroupCount = 67;

// The groups a run reported, as counted by their result lines.
uint32_t reportedGroups(const std::string& output) {
    uint32_t groups = 0;
    for (size_t at = output.find(".."); at != std::string::npos;
         at = output.find("..", output.find('\n', at)))
        ++groups;
    return groups;
}

// libz80ex on the same memory layout and console as CpmMachine. Every
// memory and port access is a call through the library's callbacks.
class Z80exCpm {
  public:
    Z80exCpm()
        : cpu(z80ex_create(&readMemory, this, &writeMemory, this, &readPort, this, &writePort, this,
                           &readVector, this)) {}
    ~Z80exCpm() { z80ex_destroy(cpu); }
    Z80exCpm(const Z80exCpm&) = delete;
    Z80exCpm& operator=(const Z80exCpm&) = delete;

    const std::string& run(const std::vector<uint8_t>& program) {
        layOutCpm(memory, program);
        console.clear();
        z80ex_reset(cpu);
        z80ex_set_reg(cpu, regPC, kCpmProgramStart);
        z80ex_set_reg(cpu, regSP, 0xF000);
        // Asking after every instruction would charge this core a call that
        // the other harness does not make: a few thousand steps past the HALT
        // only idle.
        constexpr int32_t kStepsPerCheck = 4096;
        while (!z80ex_doing_halt(cpu))
            for (int32_t i = 0; i < kStepsPerCheck; ++i)
                z80ex_step(cpu);
        return console.output();
    }

  private:
    static Z80EX_BYTE readMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* self) {
        return static_cast<Z80exCpm*>(self)->memory[address];
    }
    static void writeMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* self) {
        static_cast<Z80exCpm*>(self)->memory[address] = value;
    }
    static Z80EX_BYTE readPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
    static void writePort(Z80EX_CONTEXT* cpu, Z80EX_WORD port, Z80EX_BYTE, void* self) {
        if ((port & 0xFF) != kCpmBdosPort) return;
        auto* machine = static_cast<Z80exCpm*>(self);
        const Z80EX_WORD bc = z80ex_get_reg(cpu, regBC);
        const Z80EX_WORD de = z80ex_get_reg(cpu, regDE);
        machine->console.call(static_cast<uint8_t>(bc), static_cast<uint8_t>(de), de,
                              machine->memory);
    }
    static Z80EX_BYTE readVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

    CpmMemory memory{};
    CpmConsole console;
    Z80EX_CONTEXT* cpu;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Contender {
    const char* name;
    std::function<std::string()> run;
    std::vector<double> seconds;
};

void BM_ZexdocGroups9To67(benchmark::State& state) {
    const std::vector<uint8_t> program =
        startAtGroup(readFile(std::string(KUV_ZEX_DIR) + "/zexdoc.com"), kFirstGroup);
    if (program.empty()) {
        state.SkipWithError("zexdoc.com not found");
        return;
    }
    CpmMachine calls;
    CpmMachine window;
    window.useReadWindow(true);
    Z80exCpm z80ex;
    const auto ours = [&program](CpmMachine& machine) {
        machine.load(program);
        machine.runProgram(0);
        return machine.output();
    };
    std::vector<Contender> contenders = {
        {"z80ex", [&] { return z80ex.run(program); }, {}},
        {"kuv", [&] { return ours(calls); }, {}},
        {"kuv_window", [&] { return ours(window); }, {}},
    };
    uint64_t iteration = 0;
    for (auto _ : state) {
        // Alternate the order, so that no core always runs on a cooler or a
        // warmer machine than the others.
        for (size_t k = 0; k < contenders.size(); ++k) {
            Contender& c = contenders[iteration % 2 == 0 ? k : contenders.size() - 1 - k];
            const auto begin = std::chrono::steady_clock::now();
            const std::string output = c.run();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
            c.seconds.push_back(took.count());
            if (reportedGroups(output) != kGroupCount - kFirstGroup + 1) {
                state.SkipWithError((std::string(c.name) + " did not finish the groups").c_str());
                return;
            }
        }
        ++iteration;
    }
    const double reference = median(contenders[0].seconds);
    for (const Contender& c : contenders) {
        const double m = median(c.seconds);
        state.counters[std::string(c.name) + "_s"] = m;
        if (&c != &contenders[0]) state.counters[std::string(c.name) + "/z80ex"] = m / reference;
    }
}
BENCHMARK(BM_ZexdocGroups9To67)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
