// Runs every single-step case recorded from a real Z80 through one step() of
// this core on a flat 64 KiB board, and compares the whole state afterwards
// (registers, interrupt state, memory, port traffic, T-states) with what the
// chip did, or, where this core deliberately works otherwise, with what it
// must do instead (silicon_model.h).
//
// Arguments: --cases=<the .jsonl.gz file>; --read-window to let the core read
// the RAM through the bus's read window instead of calling it for every read;
// --run to execute each case with run(1), the run loop the core was built
// with, instead of step(), which always decodes through the table. One line
// per opcode file that fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "disassembler.h"
#include "machine/machine.h"
#include "silicon_case.h"
#include "silicon_model.h"
#include "testing/temp_directory.h"
#include "z80/z80.h"

namespace {

// Filled in by main before the tests start. While it stays empty the recorded-case test is
// skipped, but the harness tests below still run, since they carry their own cases.
std::string casesPath;
// Read in the SiliconBus constructor, so it has to be set before a bus is built; changing it later
// has no effect on an existing bus.
bool openReadWindow = false;
bool throughRun = false;

// Flat RAM; port reads are answered from the recording in order, and every
// access the core makes on the bus beyond 16 address lines is noted (with the
// read window open, reads beyond it still come here).
class SiliconBus : public Machine {
  public:
    SiliconBus() {
        // The window covers addresses 0 to FFFFh and points into this object's own array. start()
        // and clear() change the bytes in place, so one window serves all cases run on the bus.
        if (openReadWindow) setReadWindow(memory.data(), 0, static_cast<uint32_t>(memory.size()));
    }

    // A read beyond FFFFh gives FFh instead of wrapping to a RAM address. The address is noted,
    // and runCase turns it into a difference even if the value did no harm.
    uint8_t readByte(uint32_t address) override {
        if (address <= 0xFFFF) return memory[address];
        outside(address);
        return 0xFF;
    }
    void writeByte(uint32_t address, uint8_t value) override {
        if (address > 0xFFFF) {
            outside(address);
            return;
        }
        memory[address] = value;
        written.push_back(static_cast<uint16_t>(address));
    }
    uint8_t readPort(int32_t port) override {
        // The number of accesses so far, reads and writes together, is the position in the
        // recording. If the recording has a write there, or has ended, the read gets FFh, and the
        // comparison of the two lists in runCase then fails.
        const size_t next = traffic.size();
        const uint8_t value = next < answers->size() && !(*answers)[next].write
                                  ? (*answers)[next].value
                                  : uint8_t{0xFF};
        // The port is kept in full width, not cut to 8 bits: if the core sent 1234h where the
        // model expects 34h, the lists would differ.
        traffic.push_back({static_cast<uint32_t>(port), value, false});
        return value;
    }
    void writePort(int32_t port, uint8_t value) override {
        traffic.push_back({static_cast<uint32_t>(port), value, true});
    }

    // Needs memory that is all zeros, as a new bus or clear() leaves it, because it sets just the
    // cells the case names. The case must outlive the step, since its port list is used in place
    // and not copied.
    void start(const SiliconCase& c) {
        for (const MemoryCell& cell : c.initial.ram)
            memory[cell.address] = cell.value;
        answers = &c.ports;
        traffic.clear();
        written.clear();
        outsideAddresses.clear();
    }
    // Back to all zeros for the next case.
    void clear(const SiliconCase& c) {
        // Undoes the case cell by cell instead of wiping 64 KiB each time. Both lists are needed:
        // the initial cells may never have been written by the core, and the core may have written
        // where the case had no cell. It must come before the next start(), which empties the list
        // of written addresses.
        for (const MemoryCell& cell : c.initial.ram)
            memory[cell.address] = 0;
        for (uint16_t address : written)
            memory[address] = 0;
    }

    std::array<uint8_t, 65536> memory{};
    // One entry per write in the order made, so an address written twice is here twice; runCase
    // removes duplicates from its own copy.
    std::vector<uint16_t> written;
    std::vector<PortAccess> traffic;
    std::vector<uint32_t> outsideAddresses;

  private:
    void outside(uint32_t address) { outsideAddresses.push_back(address); }
    // Borrowed from the case and null until start() runs, so start() has to come before the first
    // port read.
    const std::vector<PortAccess>* answers = nullptr;
};

// Puts the recorded registers into the core. The alternate pairs are recorded as 16-bit values:
// with AF2 = 1234h, the shift gives altA = 12h and the cast in byte() leaves altF = 34h.
void loadCpu(Z80& cpu, const CpuRecord& r) {
    const auto byte = [&](Field f) { return static_cast<uint8_t>(r[f]); };
    cpu.A = byte(Field::A), cpu.F = byte(Field::F), cpu.B = byte(Field::B);
    cpu.C = byte(Field::C), cpu.D = byte(Field::D), cpu.E = byte(Field::E);
    cpu.H = byte(Field::H), cpu.L = byte(Field::L);
    cpu.altA = static_cast<uint8_t>(r[Field::AF2] >> 8), cpu.altF = byte(Field::AF2);
    cpu.altB = static_cast<uint8_t>(r[Field::BC2] >> 8), cpu.altC = byte(Field::BC2);
    cpu.altD = static_cast<uint8_t>(r[Field::DE2] >> 8), cpu.altE = byte(Field::DE2);
    cpu.altH = static_cast<uint8_t>(r[Field::HL2] >> 8), cpu.altL = byte(Field::HL2);
    cpu.IX = r[Field::IX], cpu.IY = r[Field::IY], cpu.SP = r[Field::SP], cpu.PC = r[Field::PC];
    cpu.I = byte(Field::I), cpu.R = byte(Field::R);
    // The mode sits in the low bits under kModeMask and the three flags are separate bits of the
    // same word. The flags are tested for nonzero and the mode is masked, so neither can spill
    // into the other's bits.
    cpu.interruptState = (r[Field::IM] & Z80::kModeMask) | (r[Field::IFF1] ? Z80::kIff1 : 0) |
                         (r[Field::IFF2] ? Z80::kIff2 : 0) | (r[Field::Halted] ? Z80::kHalted : 0);
    // Starting from zero makes the count after one instruction equal to that instruction's cost,
    // which runCase compares directly with the expected T-states.
    cpu.cycles = 0;
}

// The inverse of loadCpu: it gathers the core's state in the order of Field, so runCase can
// compare it index by index with a record. The flags come back as 0 or 1, whatever bit they occupy
// in interruptState, to match the recorded form.
std::array<uint32_t, kFieldCount> cpuFields(const Z80& cpu) {
    const auto pair = [](uint8_t high, uint8_t low) { return uint32_t{high} << 8 | low; };
    std::array<uint32_t, kFieldCount> f{};
    const auto set = [&](Field field, uint32_t v) { f[static_cast<size_t>(field)] = v; };
    set(Field::A, cpu.A), set(Field::F, cpu.F), set(Field::B, cpu.B), set(Field::C, cpu.C);
    set(Field::D, cpu.D), set(Field::E, cpu.E), set(Field::H, cpu.H), set(Field::L, cpu.L);
    set(Field::AF2, pair(cpu.altA, cpu.altF)), set(Field::BC2, pair(cpu.altB, cpu.altC));
    set(Field::DE2, pair(cpu.altD, cpu.altE)), set(Field::HL2, pair(cpu.altH, cpu.altL));
    set(Field::IX, cpu.IX), set(Field::IY, cpu.IY), set(Field::SP, cpu.SP);
    set(Field::PC, cpu.PC), set(Field::I, cpu.I), set(Field::R, cpu.R);
    set(Field::IM, cpu.interruptState & Z80::kModeMask);
    set(Field::IFF1, (cpu.interruptState & Z80::kIff1) ? 1 : 0);
    set(Field::IFF2, (cpu.interruptState & Z80::kIff2) ? 1 : 0);
    set(Field::Halted, (cpu.interruptState & Z80::kHalted) ? 1 : 0);
    return f;
}

// The digit count is a minimum: hex(5, 2) gives "05", while hex(0x1234, 2) still gives "1234". A
// wide port number or register is therefore shown whole in a report. Eight digits and the
// terminator fit easily in the 16 characters.
std::string hex(uint32_t v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

std::string portList(const std::vector<PortAccess>& list) {
    std::string text = "[";
    for (const PortAccess& p : list) {
        // A length above 1 means an entry already follows the bracket, so the space goes between
        // entries and an empty list prints as "[]".
        if (text.size() > 1) text += ' ';
        text.append(p.write ? "out " : "in ").append(hex(p.port, 2));
        text.append("=").append(hex(p.value, 2));
    }
    text += ']';
    return text;
}

// The differences between what the core did and what it must do, one phrase
// per field ("f=44 want 40"); empty when the case passes.
std::vector<std::string> runCase(Z80& cpu, SiliconBus& bus, const SiliconCase& c,
                                 const Expectation& want) {
    bus.start(c);
    loadCpu(cpu, c.initial);
    if (throughRun) {
        // run(1) executes exactly one instruction; the refresh count is step()'s.
        cpu.R = static_cast<uint8_t>((cpu.R + 1) & 0x7F);
        // R was advanced before this call, not after it, because the instruction itself may use
        // it: LD A,R is expected to read the new count, and LD R,A must overwrite it. With R =
        // 7Fh, LD A,R therefore yields 0.
        cpu.run(1);
    } else {
        cpu.step();
    }

    std::vector<std::string> diffs;
    const std::array<uint32_t, kFieldCount> got = cpuFields(cpu);
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (got[i] != want.final.fields[i])
            diffs.push_back(std::string(kFieldNames[i]) + "=" + hex(got[i], 2) + " want " +
                            hex(want.final.fields[i], 2));
    }
    // Every byte the recording names after the step, and every byte the
    // core wrote, must hold what it must; the rest of memory stays zero.
    std::vector<uint16_t> addresses = bus.written;
    // Joining the two lists catches both kinds of error: a write the core should not have made,
    // and a byte the chip changed that the core left alone.
    for (const MemoryCell& cell : want.final.ram)
        addresses.push_back(cell.address);
    // std::unique drops only neighbouring duplicates, so the sort has to come first. Without this
    // pair, a wrong byte that was both written and recorded would be reported twice. It also puts
    // the memory differences in address order.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    for (uint16_t address : addresses) {
        const uint8_t expected = want.final.memory(address);
        if (bus.memory[address] != expected)
            diffs.push_back("ram[" + hex(address, 4) + "]=" + hex(bus.memory[address], 2) +
                            " want " + hex(expected, 2));
    }
    for (uint32_t address : bus.outsideAddresses)
        diffs.push_back("bus address " + hex(address, 5) + " beyond 16 bits");
    // The comparison covers number, order, direction, port and value of the accesses, so a missing
    // or extra access fails as well as a wrong byte.
    if (bus.traffic != want.ports)
        diffs.push_back("ports " + portList(bus.traffic) + " want " + portList(want.ports));
    if (cpu.cycles != want.tstates)
        diffs.push_back("tstates=" + std::to_string(cpu.cycles) + " want " +
                        std::to_string(want.tstates));
    // Has to follow the memory comparison, which reads the bytes this zeroes. No path returns
    // earlier, so a failing case also leaves the bus ready for the next one.
    bus.clear(c);
    return diffs;
}

// Reads the opcode from the record and not from the bus, whose memory runCase has already cleared
// when the report is written. A pair such as ED 00 disassembles to an empty string, hence the
// substitute text.
std::string instructionText(const SiliconCase& c) {
    const std::string text = disassemble(static_cast<uint16_t>(c.initial[Field::PC]),
                                         [&](uint16_t a) { return c.initial.memory(a); });
    return text.empty() ? "no instruction" : text;
}

// An empty list gives an empty string, which is how the harness tests recognise a case that
// passed.
std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts)
        text += (text.empty() ? "" : ", ") + p;
    return text;
}

using Clock = std::chrono::steady_clock;
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(Silicon, EveryRecordedCaseRunsAsDesigned) {
    if (casesPath.empty()) GTEST_SKIP() << "no --cases=<file> given";
    if (!std::filesystem::exists(casesPath))
        GTEST_SKIP() << "the silicon cases are not at '" << casesPath << "'";
    const Clock::time_point readStart = Clock::now();
    std::vector<SiliconCase> cases;
    std::string error;
    // A failed read ends the test here, and so does an empty list below, which would otherwise
    // pass without running a single case.
    ASSERT_TRUE(readSiliconCases(casesPath, cases, error)) << error;
    ASSERT_FALSE(cases.empty());
    const double readMs = millisecondsSince(readStart);

    const Clock::time_point runStart = Clock::now();
    // One bus and one CPU serve all cases. That works because loadCpu sets the registers,
    // interrupt state and cycle count anew, and runCase returns the memory to zeros.
    SiliconBus bus;
    Z80 cpu(bus);
    uint32_t files = 0, failedFiles = 0, modelled = 0;
    std::array<uint32_t, kRuleCount> byRule{};
    for (size_t first = 0; first < cases.size();) {
        size_t end = first;
        // Groups neighbouring cases with the same file name, so the cases of one opcode file must
        // follow each other in the input. The first comparison is of a case with itself, so end
        // moves at least one past first and the outer loop advances.
        while (end < cases.size() && cases[end].file == cases[first].file)
            ++end;
        ++files;
        size_t failing = 0;
        std::string report;
        for (size_t i = first; i < end; ++i) {
            const Expectation want = designExpectation(cases[i]);
            // Counts a case once however many rules changed it, whereas byRule counts it under
            // each of them. The per-rule numbers may therefore add up to more than this total.
            modelled += want.rules != 0 ? 1 : 0;
            for (size_t r = 0; r < kRuleCount; ++r)
                byRule[r] += (want.rules >> r) & 1;
            const std::vector<std::string> diffs = runCase(cpu, bus, cases[i], want);
            if (diffs.empty()) continue;
            // Only the first failing case of a file is described; later ones just raise the count,
            // which keeps the report to one line per file.
            if (failing++ == 0) {
                report.append("[").append(instructionText(cases[i])).append("] case \"");
                report.append(cases[i].name).append("\": ").append(join(diffs));
            }
        }
        if (failing > 0) {
            ++failedFiles;
            // A non-fatal failure, so the remaining files still run and the summary at the end is
            // printed.
            ADD_FAILURE() << cases[first].file << " " << report << " (" << failing << " of "
                          << end - first << " cases fail)";
        }
        first = end;
    }

    std::string rules;
    for (size_t r = 0; r < kRuleCount; ++r)
        rules += (r ? ", " : "") + std::string(kRuleNames[r]) + " " + std::to_string(byRule[r]);
    std::printf("silicon: %zu cases in %u files, %u files fail; %u cases need the core's own "
                "rules (%s); read %.0f ms, run %.0f ms\n",
                cases.size(), files, failedFiles, modelled, rules.c_str(), readMs,
                millisecondsSince(runStart));
}

// ---- The harness itself --------------------------------------------------

// INC A at 0100h on silicon: A 0Fh -> 10h, F from 01h to 11h (H; C kept).
constexpr const char* kIncA =
    R"({"file":"3c.json","name":"3C 0000","initial":{"pc":256,"sp":0,"a":15,"b":0,"c":0,)"
    R"("d":0,"e":0,"f":1,"h":0,"l":0,"i":0,"r":5,"ei":0,"wz":0,"ix":0,"iy":0,"af_":0,)"
    R"("bc_":0,"de_":0,"hl_":0,"im":1,"p":0,"q":0,"iff1":1,"iff2":1,"ram":[[256,60]]},)"
    R"("final":{"pc":257,"sp":0,"a":16,"b":0,"c":0,"d":0,"e":0,"f":17,"h":0,"l":0,"i":0,)"
    R"("r":6,"ei":0,"wz":0,"ix":0,"iy":0,"af_":0,"bc_":0,"de_":0,"hl_":0,"im":1,"p":0,)"
    R"("q":17,"iff1":1,"iff2":1,"ram":[[256,60]]},"tstates":4})";

// OUT (34h),A with A = 12h: the chip puts A on the upper address lines.
constexpr const char* kOutA =
    R"({"file":"d3.json","name":"D3 0000","initial":{"pc":256,"sp":0,"a":18,"b":0,"c":0,)"
    R"("d":0,"e":0,"f":0,"h":0,"l":0,"i":0,"r":0,"ei":0,"wz":0,"ix":0,"iy":0,"af_":0,)"
    R"("bc_":0,"de_":0,"hl_":0,"im":0,"p":0,"q":0,"iff1":0,"iff2":0,)"
    R"("ram":[[256,211],[257,52]]},"final":{"pc":258,"sp":0,"a":18,"b":0,"c":0,"d":0,)"
    R"("e":0,"f":0,"h":0,"l":0,"i":0,"r":1,"ei":0,"wz":0,"ix":0,"iy":0,"af_":0,"bc_":0,)"
    R"("de_":0,"hl_":0,"im":0,"p":0,"q":0,"iff1":0,"iff2":0,"ram":[[256,211],[257,52]]},)"
    R"("tstates":11,"ports":[[4660,18,"w"]]})";

// Uses EXPECT because the fatal ASSERT form cannot be used in a function that returns a value. An
// unparsed line marks the calling test as failed, but that test carries on.
SiliconCase parsed(const char* line) {
    SiliconCase c;
    EXPECT_TRUE(parseSiliconCase(line, c));
    return c;
}

// Takes the same path as the big test, model included, on a fresh bus and CPU. The --read-window
// and --run options therefore apply to the harness tests too.
std::string diffsOf(const SiliconCase& c) {
    SiliconBus bus;
    Z80 cpu(bus);
    return join(runCase(cpu, bus, c, designExpectation(c)));
}

TEST(SiliconHarness, ACaseTheCoreRunsAsRecordedPasses) {
    EXPECT_EQ(diffsOf(parsed(kIncA)), "");
    // The recorded port 4660 is 1234h. The model cuts it to 34h, so this passes only if the core
    // reports port 34h with the value 12h.
    EXPECT_EQ(diffsOf(parsed(kOutA)), "");
}

TEST(SiliconHarness, EveryKindOfDifferenceIsReported) {
    SiliconCase c = parsed(kIncA);
    // No rule for INC A touches A, IFF2, memory or T-states, so these false recordings come
    // through designExpectation unchanged and must each show up. The expected text follows the
    // order in runCase: registers, memory, then T-states.
    c.final[Field::A] = 0x11;
    c.final[Field::IFF2] = 0;
    c.final.ram.push_back({0x2000, 0x99});
    c.tstates = 5;
    EXPECT_EQ(diffsOf(c), "a=10 want 11, iff2=01 want 00, ram[2000]=00 want 99, "
                          "tstates=4 want 5");

    SiliconCase out = parsed(kOutA);
    out.ports[0].value = 0x13;
    EXPECT_EQ(diffsOf(out), "ports [out 34=12] want [out 34=13]");
    // With nothing recorded, the core's one write is an extra access and must be reported as such.
    out.ports.clear();
    EXPECT_EQ(diffsOf(out), "ports [out 34=12] want []");
}

TEST(SiliconHarness, AnUnreadableLineIsNotACase) {
    SiliconCase c;
    EXPECT_FALSE(parseSiliconCase("", c));
    EXPECT_FALSE(parseSiliconCase("{\"file\":\"00.json\"}", c));
    std::string line = kIncA;
    // Both strings are six characters long, and the first match is the initial A, since the final
    // one reads 16. The line stays well formed and is refused for its negative register value
    // alone.
    line.replace(line.find("\"a\":15"), 6, "\"a\":-1");
    EXPECT_FALSE(parseSiliconCase(line, c));
}

// A file cut short must fail the run rather than pass on fewer cases.
TEST(SiliconHarness, ATruncatedFileIsRefused) {
    const std::filesystem::path dir = makeTempDirectory("kuv-silicon-");
    const std::string whole = (dir / "whole.jsonl.gz").string();
    {
        gzFile out = gzopen(whole.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        for (int i = 0; i < 50; ++i) {
            gzputs(out, kIncA);
            gzputs(out, "\n");
        }
        // Closing writes out the remaining compressed data and the gzip trailer, so it must happen
        // before the file is read back.
        gzclose(out);
    }
    std::vector<SiliconCase> cases;
    std::string error;
    // The uncut file is read first, so that the refusal further down can be put down to the cut
    // and not to the lines themselves.
    ASSERT_TRUE(readSiliconCases(whole, cases, error)) << error;
    EXPECT_EQ(cases.size(), 50u);

    std::vector<char> bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cut = (dir / "cut.jsonl.gz").string();
    // Half the bytes end inside the compressed stream and lack its trailer. The temporary stream
    // is closed at the end of this statement, so the file is complete on disk before the next
    // read.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    cases.clear();
    EXPECT_FALSE(readSiliconCases(cut, cases, error));
    EXPECT_FALSE(readSiliconCases((dir / "none.jsonl.gz").string(), cases, error));
    std::filesystem::remove_all(dir);
}

// ---- The disassembly in the reports ---------------------------------------

struct Listing {
    std::vector<uint8_t> bytes;
    const char* text;
};

TEST(SiliconHarness, DisassemblesEveryOpcodeSpace) {
    // The code is placed at 0100h, and jump targets count from the end of the instruction: 18 FE
    // gives 0102h - 2 = 0100h. An ignored DD prefix makes it one byte longer, so DD 18 00 gives
    // 0103h.
    const Listing listings[] = {
        {{0x00}, "NOP"},
        {{0x01, 0x34, 0x12}, "LD BC,1234h"},
        {{0x18, 0xFE}, "JR 0100h"},
        {{0x20, 0x10}, "JR NZ,0112h"},
        {{0x36, 0x5A}, "LD (HL),5Ah"},
        {{0x76}, "HALT"},
        {{0x9E}, "SBC A,(HL)"},
        {{0xD3, 0xFE}, "OUT (FEh),A"},
        {{0xFF}, "RST 38h"},
        {{0xCB, 0x36}, "SLL (HL)"},
        {{0xCB, 0x7C}, "BIT 7,H"},
        {{0xED, 0x5F}, "LD A,R"},
        {{0xED, 0x4F}, "LD R,A"},
        {{0xED, 0x43, 0x00, 0x30}, "LD (3000h),BC"},
        {{0xED, 0xB3}, "OTIR"},
        {{0xED, 0x70}, "IN (C)"},
        {{0xED, 0x00}, ""},
        {{0xDD, 0x66, 0x05}, "LD H,(IX+05h)"},
        {{0xDD, 0x65}, "LD IXH,IXL"},
        {{0xFD, 0x36, 0xFE, 0x77}, "LD (IY-02h),77h"},
        {{0xFD, 0x29}, "ADD IY,IY"},
        {{0xDD, 0x01, 0x34, 0x12}, "LD BC,1234h"},
        {{0xDD, 0x18, 0x00}, "JR 0103h"},
        {{0xDD, 0xCB, 0x05, 0x06}, "RLC (IX+05h)"},
        {{0xFD, 0xCB, 0xFB, 0x80}, "RES 0,(IY-05h),B"},
        {{0xDD, 0xCB, 0x05, 0x46}, "BIT 0,(IX+05h)"},
        {{0xDD, 0xE9}, "JP (IX)"},
    };
    for (const Listing& l : listings) {
        const auto read = [&](uint16_t a) {
            // The subtraction is unsigned, so an address below 0100h wraps to a huge index and
            // reads as 0, just like one past the end of the bytes.
            const uint32_t i = a - 0x100U;
            return i < l.bytes.size() ? l.bytes[i] : uint8_t{0};
        };
        EXPECT_EQ(disassemble(0x100, read), l.text) << "bytes starting " << hex(l.bytes[0], 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own options out of argv. Arguments that match none of
    // the three below are ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test; the prefix is 8 characters long.
        if (arg.rfind("--cases=", 0) == 0) casesPath = arg.substr(8);
        if (arg == "--read-window") openReadWindow = true;
        if (arg == "--run") throughRun = true;
    }
    return RUN_ALL_TESTS();
}
