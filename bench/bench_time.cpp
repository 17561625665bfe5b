// Time in the player's hands, on the bundled game: the rewind history while
// recording (CPU per frame, share of a core at 60 frames per second, memory
// per minute and the minutes that fit in 64 MB) in play and in attract mode,
// rewinding at 60 frames per second, and the bytes per minute of an input
// movie.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "app/cabinet_controls.h"
#include "app/movie.h"
#include "app/rewind_history.h"
#include "bundled_romset.h"
#include "testing/scripted_game.h"

// Counts heap allocations, so the benchmarks can show that recording and
// rewinding make none once the history has its memory. (LZ4 compresses in
// a state the history owns, so it never asks malloc either.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
static int64_t allocationCount = 0;

void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFramesPerMinute = 60.0 * 60.0;
constexpr uint32_t kTenMinutes = 10 * 60 * 60;
constexpr double kFramePeriodUs = 1e6 / 60.0;

enum class Scene { Attract, Play };

// The bundled game in attract mode (no controls at all) or played by the
// script, one board frame at a time with its controls.
struct Game {
    explicit Game(Scene scene) : scene(scene) { loaded = loadBundledGame(board); }
    void frame() {
        board.runFrame();
        applyControls(board,
                      scene == Scene::Play ? scriptedGameControls(board.getFrameCount()) : 0);
    }
    Scene scene;
    PacmanMachine board;
    bool loaded = false;
};

// Ten minutes of frames pushed into a history with the default limits: the
// time of the push (the snapshot and its compression), not of the frame.
void BM_RecordHistory(benchmark::State& state) {
    Game game(static_cast<Scene>(state.range(0)));
    if (!game.loaded) {
        state.SkipWithError("no bundled ROM set");
        return;
    }
    RewindHistory history;
    const int64_t before = allocationCount;
    double seconds = 0;
    for (auto _ : state) {
        game.frame();
        const Clock::time_point start = Clock::now();
        history.push(game.board);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
    }
    const double minutes = static_cast<double>(history.frames()) / kFramesPerMinute;
    const double perMinute = static_cast<double>(history.bytesUsed()) / minutes;
    const double usPerFrame = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocationCount - before);
    state.counters["core_%_60fps"] = usPerFrame / kFramePeriodUs * 100.0;
    state.counters["KB/min"] = perMinute / 1024.0;
    state.counters["MB_10min"] = static_cast<double>(history.bytesUsed()) / (1 << 20);
    // What the store (the 64 MB but for the index and the buffers) holds.
    state.counters["min_in_64MB"] = static_cast<double>(history.storeBytes()) / perMinute;
    state.counters["frames_kept"] = history.frames();
}
BENCHMARK(BM_RecordHistory)
    ->ArgName("play")
    ->Arg(static_cast<int64_t>(Scene::Attract))
    ->Arg(static_cast<int64_t>(Scene::Play))
    ->Iterations(kTenMinutes)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The share of a core recording costs at 60 frames per second, beside the
// board frame itself: a frame with the push against one without.
void BM_FrameWithRecording(benchmark::State& state) {
    Game game(Scene::Play);
    if (!game.loaded) {
        state.SkipWithError("no bundled ROM set");
        return;
    }
    const bool recording = state.range(0) != 0;
    RewindHistory history;
    for (auto _ : state) {
        game.frame();
        if (recording) history.push(game.board);
    }
}
BENCHMARK(BM_FrameWithRecording)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kTenMinutes / 2)
    ->Unit(benchmark::kMicrosecond);

// Rewinding: one frame back per frame, the board loaded from the history
// each time, as holding the rewind key does, over the last minutes played.
void BM_Rewind(benchmark::State& state) {
    Game game(static_cast<Scene>(state.range(0)));
    if (!game.loaded) {
        state.SkipWithError("no bundled ROM set");
        return;
    }
    RewindHistory history;
    constexpr uint32_t kRecorded = 4 * 60 * 60;
    for (uint32_t i = 0; i < kRecorded; ++i) {
        game.frame();
        history.push(game.board);
    }
    std::vector<uint8_t> snapshot(RewindHistory::kStateSize);
    const int64_t before = allocationCount;
    double decoding = 0;
    double loading = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        uint32_t frameCount = 0;
        if (history.rewind(1) == 0 || !history.peek(0, snapshot.data(), frameCount)) {
            state.SkipWithError("rewound past the history");
            break;
        }
        const Clock::time_point decoded = Clock::now();
        game.board.loadState(snapshot.data());
        game.board.frameCount = static_cast<int32_t>(frameCount);
        benchmark::ClobberMemory();
        decoding += std::chrono::duration<double, std::micro>(decoded - start).count();
        loading += std::chrono::duration<double, std::micro>(Clock::now() - decoded).count();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocationCount - before);
    // The history's part (finding and decoding the frame) and the board's
    // (loadState), and their sum against the 16.7 ms a frame has at 60
    // frames per second.
    state.counters["decode_us"] = decoding / frames;
    state.counters["load_us"] = loading / frames;
    state.counters["frame_%"] = (decoding + loading) / frames / kFramePeriodUs * 100.0;
}
BENCHMARK(BM_Rewind)
    ->ArgName("play")
    ->Arg(static_cast<int64_t>(Scene::Attract))
    ->Arg(static_cast<int64_t>(Scene::Play))
    ->Iterations(3 * 60 * 60)
    ->Unit(benchmark::kMicrosecond);

// An input movie of ten minutes of the scripted game: its bytes per minute.
void BM_MovieBytes(benchmark::State& state) {
    for (auto _ : state) {
        Game game(Scene::Play);
        if (!game.loaded) {
            state.SkipWithError("no bundled ROM set");
            return;
        }
        movie::Movie recorded = movie::begin(game.board, 0, movie::Start::PowerOn);
        for (uint32_t i = 0; i < kTenMinutes; ++i) {
            game.board.runFrame();
            const uint8_t controls = scriptedGameControls(game.board.getFrameCount());
            applyControls(game.board, controls);
            movie::record(recorded, game.board, controls);
        }
        const std::vector<uint8_t> file = movie::encode(recorded);
        state.counters["bytes/min"] = static_cast<double>(file.size()) / 10.0;
        state.counters["runs/min"] = static_cast<double>(recorded.runs().size()) / 10.0;
    }
}
BENCHMARK(BM_MovieBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
