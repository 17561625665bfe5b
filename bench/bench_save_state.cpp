#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/save_slots.h"
#include "app/save_state.h"
#include "machine/pacman_machine.h"
#include "testing/temp_directory.h"

// What F5 costs, on the frame it is pressed in: the board's 31447-byte state
// file encoded, written to a new temporary file beside the slot (created
// exclusively under a random name) and renamed over the slot, with its log
// line. The goal is under 1 ms on a local disk. F9's check and load, for
// comparison.

namespace {

namespace fs = std::filesystem;

// A working directory of its own, removed at the end.
struct BenchDirectory {
    BenchDirectory() : previous(fs::current_path()), path(makeTempDirectory("kuvpac-bench-")) {
        fs::current_path(path);
    }
    ~BenchDirectory() {
        std::error_code ignored;
        fs::current_path(previous, ignored);
        fs::remove_all(path, ignored);
    }
    fs::path previous;
    fs::path path;
};

void BM_SaveSlot(benchmark::State& state) {
    const BenchDirectory dir;
    PacmanMachine board;
    const SaveSlots slots;
    for (auto _ : state) {
        if (slots.save(&board, 0x12345678, slots.currentFile()) != savestate::Problem::None)
            return state.SkipWithError("the save failed");
        board.runFrame();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * savestate::kFileSize);
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The file's part alone: the new temporary file, its write and the rename.
void BM_WriteStateFileWhole(benchmark::State& state) {
    const BenchDirectory dir;
    PacmanMachine board;
    std::array<uint8_t, savestate::kFileSize> file{};
    savestate::encode(board, 0x12345678, file);
    for (auto _ : state) {
        if (savestate::writeFileWhole("slot.state", file.data(), file.size()) !=
            savestate::Problem::None)
            return state.SkipWithError("the write failed");
    }
}
BENCHMARK(BM_WriteStateFileWhole)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadSlot(benchmark::State& state) {
    const BenchDirectory dir;
    PacmanMachine board;
    const SaveSlots slots;
    if (slots.save(&board, 0x12345678, slots.currentFile()) != savestate::Problem::None)
        return state.SkipWithError("the save failed");
    for (auto _ : state) {
        if (slots.load(&board, 0x12345678, slots.currentFile()) != savestate::Problem::None)
            return state.SkipWithError("the load failed");
    }
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
