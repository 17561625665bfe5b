// Interpreter speed in emulated T-states per second, through the virtual
// Machine bus of a flat 64 KiB machine.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cpm_machine.h"

namespace {

constexpr uint32_t kSlice = 51200; // one video frame of the arcade board

// A tiny assembler: bytes plus forward references to labels.
class Program {
  public:
    Program& bytes(std::initializer_list<uint8_t> b) {
        for (uint8_t v : b)
            code.push_back(v);
        return *this;
    }
    Program& label(const std::string& name) {
        labels[name] = static_cast<uint16_t>(kOrigin + code.size());
        return *this;
    }
    // A 16-bit absolute address of a label.
    Program& word(const std::string& name) {
        fixups.push_back({code.size(), name, false});
        return bytes({0, 0});
    }
    // A relative displacement to a label, as JR and DJNZ take it.
    Program& relative(const std::string& name) {
        fixups.push_back({code.size(), name, true});
        return bytes({0});
    }
    std::vector<uint8_t> link() const {
        std::vector<uint8_t> out = code;
        for (const Fixup& f : fixups) {
            const uint16_t target = labels.at(f.label);
            if (f.relative) {
                out[f.at] = static_cast<uint8_t>(target - (kOrigin + f.at + 1));
            } else {
                out[f.at] = static_cast<uint8_t>(target);
                out[f.at + 1] = static_cast<uint8_t>(target >> 8);
            }
        }
        return out;
    }

    static constexpr uint16_t kOrigin = 0x0100;

  private:
    struct Fixup {
        size_t at;
        std::string label;
        bool relative;
    };
    std::vector<uint8_t> code;
    std::map<std::string, uint16_t> labels;
    std::vector<Fixup> fixups;
};

// A loop in the style of game code: a block move, a byte loop of loads, ALU
// operations, a call and branches, indexed accesses, CB operations and stack
// traffic.
std::vector<uint8_t> mixProgram() {
    Program p;
    p.bytes({0x31, 0x00, 0xF0}); // LD SP,F000h
    p.label("loop");
    p.bytes({0x21, 0x00, 0x80}); // LD HL,8000h
    p.bytes({0x11, 0x00, 0x90}); // LD DE,9000h
    p.bytes({0x01, 0x10, 0x00}); // LD BC,0010h
    p.bytes({0xED, 0xB0});       // LDIR
    p.bytes({0x06, 0x20});       // LD B,20h
    p.label("inner");
    p.bytes({0x7E});                  // LD A,(HL)
    p.bytes({0x81});                  // ADD A,C
    p.bytes({0xEE, 0x5A});            // XOR 5Ah
    p.bytes({0x12});                  // LD (DE),A
    p.bytes({0x23});                  // INC HL
    p.bytes({0x13});                  // INC DE
    p.bytes({0xCD}).word("sub");      // CALL sub
    p.bytes({0xE6, 0x0F});            // AND 0Fh
    p.bytes({0x28}).relative("skip"); // JR Z,skip
    p.bytes({0x0C});                  // INC C
    p.label("skip");
    p.bytes({0x10}).relative("inner"); // DJNZ inner
    p.bytes({0xDD, 0x21, 0x00, 0x81}); // LD IX,8100h
    p.bytes({0xDD, 0x7E, 0x02});       // LD A,(IX+2)
    p.bytes({0xDD, 0x86, 0x03});       // ADD A,(IX+3)
    p.bytes({0xDD, 0x77, 0x04});       // LD (IX+4),A
    p.bytes({0xDD, 0xCB, 0x05, 0x06}); // RLC (IX+5)
    p.bytes({0xCB, 0x3F});             // SRL A
    p.bytes({0xCB, 0x5F});             // BIT 3,A
    p.bytes({0xF5});                   // PUSH AF
    p.bytes({0xC1});                   // POP BC
    p.bytes({0xC3}).word("loop");      // JP loop
    p.label("sub");
    p.bytes({0xC5}); // PUSH BC
    p.bytes({0x47}); // LD B,A
    p.bytes({0x93}); // SUB E
    p.bytes({0xB8}); // CP B
    p.bytes({0xC8}); // RET Z
    p.bytes({0xC1}); // POP BC
    p.bytes({0xC9}); // RET
    return p.link();
}

void runFrames(benchmark::State& state, CpmMachine& machine, const std::vector<uint8_t>& program) {
    machine.load(program);
    Z80& cpu = machine.processor();
    uint64_t tstates = 0;
    for (auto _ : state) {
        if (machine.exited()) machine.load(program);
        cpu.setCycles(0);
        cpu.run(kSlice);
        tstates += cpu.cycles;
    }
    state.counters["T-states/s"] =
        benchmark::Counter(static_cast<double>(tstates), benchmark::Counter::kIsRate);
}

void BM_Z80_GameLoopMix(benchmark::State& state) {
    CpmMachine machine;
    runFrames(state, machine, mixProgram());
}
BENCHMARK(BM_Z80_GameLoopMix)->MinTime(2.0);

// The instruction exerciser's first groups: a broad mix of every opcode space.
void BM_Z80_Zexdoc(benchmark::State& state) {
    const std::vector<uint8_t> program = readFile(std::string(KUV_ZEX_DIR) + "/zexdoc.com");
    if (program.empty()) {
        state.SkipWithError("zexdoc.com not found");
        return;
    }
    CpmMachine machine;
    runFrames(state, machine, program);
}
BENCHMARK(BM_Z80_Zexdoc)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
