#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/display.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/messages.h"
#include "engine/platform/headless/headless.h"
#include "engine/window.h"

// The engine's frame costs: present (76800 RGB565 pixels to 32-bit words
// handed to the scripted back end, which keeps a copy, 1:1 and scaled: the
// scaling itself is the window system's) and the pacing of a real-clock run.

namespace {

// The counting operator new below is malloc underneath; GCC cannot see that
// the matching delete is free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of the process is counted, so a benchmark can report
// the allocations made per frame.
std::atomic<uint64_t> allocations{0};

struct HeadlessMainWindow {
    HeadlessMainWindow() {
        platform::headless::resetScript();
        window = createMainWindow();
        windowOwner.reset(window);
    }
    platform::Window window = nullptr;
    platform::UniqueWindow windowOwner;
};

void fillPattern(Color* pixels) {
    for (int32_t i = 0; i < 240 * 320; ++i)
        pixels[i] = Color(static_cast<uint16_t>(i * 2654435761u >> 16));
}

void reportPerFrame(benchmark::State& state, uint64_t allocationsBefore) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - allocationsBefore) /
                           static_cast<double>(state.iterations()));
}

void runPresent(benchmark::State& state, platform::Window window, bool scaled = false) {
    Display display(window, 240, 320);
    display.setScaled(scaled);
    fillPattern(display.getDisplayPixels());
    display.beginDisplay();
    display.present(); // the captured frame takes its storage once
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        display.present();
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, before);
}

// present into the scripted window: the conversion and the copy the
// scripted back end keeps of the picture.
void BM_Present(benchmark::State& state) {
    HeadlessMainWindow w;
    runPresent(state, w.window);
}
BENCHMARK(BM_Present);

// present into a 960 x 1280 client area, the window of --scale 4: the
// conversion and the fitting of the viewport; the 4 x 4 blocks are the
// window system's to draw (goal < 1 ms, no allocation).
void BM_PresentScaled4(benchmark::State& state) {
    HeadlessMainWindow w;
    platform::headless::resizeWindow(960, 1280);
    runPresent(state, w.window, true);
    state.counters["pixels_per_frame"] = 960 * 1280;
}
BENCHMARK(BM_PresentScaled4)->Unit(benchmark::kMicrosecond);

// present 1:1 with a message over the picture: BM_Present plus the box
// and its text (goal: under 50 us more than BM_Present).
void BM_PresentWithMessage(benchmark::State& state) {
    HeadlessMainWindow w;
    Display display(w.window, 240, 320);
    fillPattern(display.getDisplayPixels());
    display.beginDisplay();
    display.getMessages().hold("PAUSED");
    display.present();
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        display.getMessages().show("Saved to slot 1", 120);
        display.present();
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, before);
}
BENCHMARK(BM_PresentWithMessage);

// The messages alone, drawn over a 240 x 320 picture: none (what every
// frame without a player key pays), two short lines, and the longest text
// there is, which fills fourteen lines of the box.
void BM_DrawMessages(benchmark::State& state) {
    std::vector<uint32_t> picture(240 * 320);
    Messages messages;
    if (state.range(0) == 1) {
        messages.hold("PAUSED");
        messages.show("Saved to slot 1", 120);
    } else if (state.range(0) == 2) {
        messages.hold(std::string(Messages::kMaxText, 'W'));
    }
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        messages.draw(picture.data(), 240, 320, 240);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, before);
}
BENCHMARK(BM_DrawMessages)->Arg(0)->Arg(1)->Arg(2);

// present without a window to draw into: the conversion alone.
void BM_PresentConversionOnly(benchmark::State& state) {
    runPresent(state, nullptr);
}
BENCHMARK(BM_PresentConversionOnly);

class IdleEngine : public Engine {
  public:
    using Engine::Engine;
    int32_t init() override { return 0; }
    void release() override {}
    void beginFrame() override {}
    void endFrame() override {}
    void preUpdate() override {}
    void update() override {}
    void postUpdate() override {}
};

// 600 frames at 60 fps on the real clock: the achieved rate and the spread
// of the frame intervals, which follows the granularity of sleep.
void BM_PacedRun600(benchmark::State& state) {
    HeadlessMainWindow w;
    platform::headless::useRealClock();
    int32_t width = 240;
    int32_t height = 320;
    const EngineParams params{w.window, width, height};
    constexpr int32_t kFrames = 600;
    std::vector<double> intervals;
    intervals.reserve(kFrames);
    double seconds = 0;
    for (auto _ : state) {
        IdleEngine engine(params);
        engine.setFps(60);
        engine.start();
        engine.tick(); // the first wait is measured from construction
        intervals.clear();
        auto last = std::chrono::steady_clock::now();
        const auto begin = last;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            engine.tick();
            const auto now = std::chrono::steady_clock::now();
            intervals.push_back(std::chrono::duration<double, std::micro>(now - last).count());
            last = now;
        }
        seconds = std::chrono::duration<double>(last - begin).count();
    }
    double mean = 0;
    for (double v : intervals)
        mean += v;
    mean /= static_cast<double>(intervals.size());
    double variance = 0;
    for (double v : intervals)
        variance += (v - mean) * (v - mean);
    const auto [low, high] = std::minmax_element(intervals.begin(), intervals.end());
    state.counters["fps"] = kFrames / seconds;
    state.counters["interval_mean_us"] = mean;
    state.counters["jitter_stddev_us"] =
        std::sqrt(variance / static_cast<double>(intervals.size()));
    state.counters["interval_min_us"] = *low;
    state.counters["interval_max_us"] = *high;
    platform::headless::useVirtualClock(0);
}
BENCHMARK(BM_PacedRun600)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A script of 50000 presses posted in falling and in rising tick order, up to
// the first pass that hands out messages: the two orders should cost alike.
void BM_ScriptFiftyThousandPresses(benchmark::State& state) {
    const bool falling = state.range(0) != 0;
    constexpr uint32_t kPresses = 50000;
    for (auto _ : state) {
        platform::headless::resetScript();
        for (uint32_t i = 0; i < kPresses; ++i) {
            const uint32_t tick = falling ? kPresses - i : i + 1;
            platform::headless::postKeyDown(tick, platform::Key::Left);
            platform::headless::postKeyUp(tick + 1, platform::Key::Left);
        }
        platform::Event event;
        benchmark::DoNotOptimize(platform::pollEvent(event));
    }
    platform::headless::resetScript();
}
BENCHMARK(BM_ScriptFiftyThousandPresses)
    ->ArgName("falling")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The first log line of a process started at the top of a tree of 50000
// directories that holds no log file: the search the whole start-up waits
// for (goal: start-up to the first frame under 100 ms from any directory).
// Fixed iterations, so the tree is built once.
void BM_FirstLogLineInABigTree(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string root = (fs::temp_directory_path() / "kuv-bench-tree-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) return state.SkipWithError("mkdtemp");
    for (int32_t top = 0; top < 50; ++top) {
        const std::string branch = root + "/" + std::to_string(top);
        ::mkdir(branch.c_str(), 0700);
        for (int32_t leaf = 0; leaf < 1000; ++leaf)
            ::mkdir((branch + "/" + std::to_string(leaf)).c_str(), 0700);
    }
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    for (auto _ : state) {
        resetLogSearch();
        writeLog("Start_GameEngineInit\n");
    }
    fs::current_path(previous);
    fs::remove_all(root);
}
BENCHMARK(BM_FirstLogLineInABigTree)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
