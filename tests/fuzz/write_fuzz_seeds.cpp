// Writes the seeds of the fuzz targets into DIR/<target>/:
//   write_fuzz_seeds DIR [ARCHIVE]...
// Board snapshots and save-state files (and CPU scripts over their state and
// memory) come from the application tests' ROM set and from each ROM archive
// given, run for a few hundred frames; the command-line and format seeds are
// the forms the programs use.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/cabinet_controls.h"
#include "app/movie.h"
#include "app/save_state.h"
#include "testing/engine_harness.h"
#include "testing/fuzz_checks.h"
#include "testing/scripted_game.h"
#include "testing/temp_dir.h"
#include "tests/app/test_rom_set.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using fuzzcheck::Z80Op;

bool write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// One script operation and its operand bytes.
struct Call {
    Z80Op op;
    Bytes operands;
};

Bytes script(std::initializer_list<Call> calls) {
    Bytes bytes;
    for (const Call& call : calls) {
        bytes.push_back(static_cast<uint8_t>(call.op));
        bytes.insert(bytes.end(), call.operands.begin(), call.operands.end());
    }
    return bytes;
}

// The snapshot of a board that ran the archive in the working directory,
// and its save-state file.
bool snapshotAfter(int32_t frames, Bytes& snapshot, Bytes& stateFile) {
    EngineHarness host;
    if (host.engine().init() != 0 || host.engine().machine() == nullptr) return false;
    for (int32_t i = 0; i < frames; ++i)
        host.tick();
    PacmanMachine& board = *host.engine().machine();
    snapshot.resize(static_cast<size_t>(board.getStateSize()));
    board.saveState(snapshot.data());
    std::array<uint8_t, savestate::kFileSize> file{};
    savestate::encode(board, host.engine().getRomSetChecksum(), file);
    stateFile.assign(file.begin(), file.end());
    return true;
}

// A state file as saved, taken on the running set or on another, sealed or
// not; and the header's faults one at a time.
bool writeStateSeeds(const fs::path& out, const std::string& name, const Bytes& file) {
    using fuzzcheck::kOwnRomSet;
    using fuzzcheck::kSealChecksum;
    Bytes otherVersion = file;
    otherVersion[11] = 2;
    const Bytes headerOnly(file.begin(), file.begin() + savestate::kHeaderSize);
    const std::pair<const char*, Bytes> seeds[] = {
        {"-own-set", fuzzcheck::saveStateInput(file, kOwnRomSet)},
        {"-own-set-sealed", fuzzcheck::saveStateInput(file, kOwnRomSet | kSealChecksum)},
        {"-other-set", fuzzcheck::saveStateInput(file, 0)},
        {"-other-version", fuzzcheck::saveStateInput(otherVersion, kSealChecksum)},
        {"-header-only", fuzzcheck::saveStateInput(headerOnly, kOwnRomSet)},
    };
    for (const auto& [suffix, bytes] : seeds)
        if (!write(out / "save_state", name + suffix, bytes)) return false;
    return true;
}

// A script that runs the board's program as its frame loop does and then
// exercises every operation once.
Bytes boardScript(uint8_t vector) {
    return script({{Z80Op::Run, {0x3F, 0xFF}},
                   {Z80Op::Run, {0x3F, 0xFF}},
                   {Z80Op::Interrupt, {vector}},
                   {Z80Op::Steps, {63}},
                   {Z80Op::SaveLoad, {}},
                   {Z80Op::Run, {0x10, 0x00}},
                   {Z80Op::Interrupt, {vector}},
                   {Z80Op::Step, {}},
                   {Z80Op::RunLong, {0x00, 0x01}}});
}

bool writeBoardSeeds(const fs::path& out, const std::string& name, int32_t frames) {
    Bytes snapshot;
    Bytes stateFile;
    if (!snapshotAfter(frames, snapshot, stateFile) || !writeStateSeeds(out, name, stateFile))
        return false;
    constexpr size_t kCpuPart = PacmanMachine::kBoardStateSize + Wsg::kStateSize;
    const Bytes cpu(snapshot.begin() + kCpuPart, snapshot.end());
    const Bytes memory(snapshot.begin(), snapshot.begin() + PacmanMachine::kMemorySize);
    // The board's interrupt vector, as its program wrote it to port 0.
    const uint8_t vector = snapshot[31010];
    return write(out / "machine_state", name,
                 fuzzcheck::machineStateInput(snapshot, 3, 44100, 0x81)) &&
           write(out / "z80_script", name,
                 fuzzcheck::z80ScriptInput(cpu, boardScript(vector), memory));
}

// A few bytes of code that reach interrupt mode 2, HALT, the index
// registers, an indexed bit operation, a block copy, ports, doubled prefixes
// and RETI.
bool writeHandMadeZ80Seed(const fs::path& out) {
    Bytes state(Z80::kStateSize, 0);
    state[24] = 0xF0; // SP = F000h
    const Bytes code = {
        0xED, 0x5E,                                                       // IM 2
        0x3E, 0x12, 0xED, 0x47,                                           // LD A,12h / LD I,A
        0xFB,                                                             // EI
        0x76,                                                             // HALT
        0xDD, 0x21, 0x00, 0x80,                                           // LD IX,8000h
        0xDD, 0x34, 0x05,                                                 // INC (IX+5)
        0xFD, 0xCB, 0x02, 0xC6,                                           // SET 0,(IY+2)
        0x21, 0x00, 0x40, 0x11, 0x00, 0x41, 0x01, 0x10, 0x00, 0xED, 0xB0, // LDIR
        0xDB, 0x07,                                                       // IN A,(07h)
        0xD3, 0x09,                                                       // OUT (09h),A
        0xED, 0x78,                                                       // IN A,(C)
        0xDD, 0xDD, 0xFD, 0x23,                                           // doubled prefix, INC IY
        0xED, 0x4D,                                                       // RETI
        0xC3, 0x00, 0x00,                                                 // JP 0000h
    };
    const Bytes calls = script({{Z80Op::Steps, {7}},
                                {Z80Op::RunLong, {0x12, 0x34}},
                                {Z80Op::Interrupt, {0xFF}},
                                {Z80Op::Run, {0x03, 0xE8}},
                                {Z80Op::SaveLoad, {}},
                                {Z80Op::Interrupt, {0x00}},
                                {Z80Op::Steps, {40}}});
    return write(out / "z80_script", "hand-made", fuzzcheck::z80ScriptInput(state, calls, code));
}

// Each argument ends in a zero byte.
Bytes commandLine(const std::vector<std::string>& args) {
    Bytes bytes;
    for (const std::string& arg : args) {
        bytes.insert(bytes.end(), arg.begin(), arg.end());
        bytes.push_back(0);
    }
    return bytes;
}

bool writeOptionSeeds(const fs::path& out) {
    const std::vector<std::vector<std::string>> seeds = {
        {"--frames", "30000", "--press", "30:space:4", "--press", "60:escape:4", "--bench"},
        {"--frames", "120", "--raw", "out.raw", "--png", "out.png", "--press", "2:left:1000"},
        {"--frames", "00000000001", "--press", "1:up:1", "--press", "1:down:999999999"},
        {"--frames", "240", "--press", "100:p:1", "--press", "160:f5:1", "--press", "170:f9:1",
         "--wav", "out.wav", "--load-state", "in.state", "--save-state", "out.state"},
        {"--frames", "400", "--press", "200:backspace:50", "--press", "20:tab:100", "--press",
         "300:p:1", "--press", "310:f6:1", "--press", "320:f12:1", "--record", "out.kuvmovie",
         "--play", "in.kuvmovie"},
    };
    int32_t n = 0;
    for (const std::vector<std::string>& args : seeds) {
        if (!write(out / "headless_options", "seed-" + std::to_string(n++), commandLine(args)))
            return false;
    }
    return true;
}

bool writeKuvpacOptionSeeds(const fs::path& out) {
    const std::vector<std::vector<std::string>> seeds = {
        {},
        {"--rom", "games/PUCKMAN.PAC", "--dip", "193", "--scale", "3"},
        {"--fullscreen", "--sound", "--dip", "000255"},
        {"--scale", "8", "--rom", "-", "--sound"},
        {"--scale=2", "--volume", "60", "--sound=false", "--config", "my.toml"},
        {"--write-config", "--config=kuvpac.toml"},
        {"--help", "--scale", "2"},
        {"--rom", "-h", "--fullscreen=true", "--volume=000"},
        {"--speed", "25", "--fast-forward", "16", "--record", "a.kuvmovie", "--play", "b.kuvmovie"},
    };
    int32_t n = 0;
    for (const std::vector<std::string>& args : seeds)
        if (!write(out / "kuvpac_options", "seed-" + std::to_string(n++), commandLine(args)))
            return false;
    return true;
}

bool writeFormatSeeds(const fs::path& out) {
    const std::pair<uint8_t, std::string> seeds[] = {
        {255, "Error reading %s %d!\n"},
        {16, "load file '%s' from zip!\n"},
        {64, "%08X|%-6s|%.3S|%#x|%#o|%+d|%5.2s|%c%%"},
        {0, "%S %S %S %S"},
        {3, "%10d%.20s%999999999u"},
    };
    int32_t n = 0;
    for (const auto& [capacity, format] : seeds) {
        Bytes bytes{capacity};
        bytes.insert(bytes.end(), format.begin(), format.end());
        if (!write(out / "format_text", "seed-" + std::to_string(n++), bytes)) return false;
    }
    return true;
}

// Movies of the archive in the working directory: from power-on over a few
// checksums, and from a save state; read against their own ROM set and
// against another one.
bool writeMovieSeeds(const fs::path& out) {
    const struct {
        const char* name;
        movie::Start start;
        int32_t warmUp;
        uint32_t frames;
    } seeds[] = {{"power-on", movie::Start::PowerOn, 0, 200},
                 {"save-state", movie::Start::SaveState, 90, 70}};
    for (const auto& seed : seeds) {
        EngineHarness host;
        if (host.engine().init() != 0 || host.engine().machine() == nullptr) return false;
        PacmanMachine& board = *host.engine().machine();
        for (int32_t i = 0; i < seed.warmUp; ++i)
            board.runFrame();
        movie::Movie recorded = movie::begin(board, host.engine().getRomSetChecksum(), seed.start);
        for (uint32_t i = 0; i < seed.frames; ++i) {
            const uint8_t controls = scriptedGameControls(i + 1);
            board.runFrame();
            applyControls(board, controls);
            movie::record(recorded, board, controls);
        }
        const Bytes file = movie::encode(recorded);
        if (!write(out / "movie_reader", seed.name, fuzzcheck::movieReaderInput(file, true)) ||
            !write(out / "movie_reader", std::string(seed.name) + "-other-set",
                   fuzzcheck::movieReaderInput(file, false)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: write_fuzz_seeds DIR [ARCHIVE]...\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    bool ok = writeHandMadeZ80Seed(out) && writeOptionSeeds(out) && writeKuvpacOptionSeeds(out) &&
              writeFormatSeeds(out);
    {
        const ScopedWorkDir work;
        ok = ok && testrom::writeArchive() && writeBoardSeeds(out, "test-rom-set", 60) &&
             writeMovieSeeds(out);
    }
    for (int i = 2; ok && i < argc; ++i) {
        const fs::path archive = fs::absolute(argv[i]);
        const ScopedWorkDir work;
        fs::copy_file(archive, work.path() / "PUCKMAN.PAC");
        ok = writeBoardSeeds(out, archive.parent_path().filename().string(), 600);
    }
    if (!ok) std::fprintf(stderr, "write_fuzz_seeds: could not write every seed\n");
    return ok ? 0 : 1;
}
