// Fast-forward in the real program: kuvpac's GameEngine on the SDL back end
// playing the bundled game, Tab held for five seconds, in a window 1:1 and
// at scale 4 (a 960 x 1280 picture presented every frame). It reports the
// multiple of the designed speed the game reached (goal: the 8 asked for by
// default; less only where presenting cannot keep up, which the largest
// multiple, 16, shows) and the share of a core the process used meanwhile.
//
// Without a display it draws into SDL's offscreen video driver; run it
// under xvfb-run -a for a real X window.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/game_engine.h"
#include "engine/entry.h"
#include "engine/input.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kHoldFrom = 120; // engine frames of play before Tab goes down
constexpr double kHeldSeconds = 5.0;

struct Outcome {
    double boardFrames = 0;
    double seconds = 0;
    double cpuSeconds = 0;
};

double cpuSecondsOfThisProcess() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A coin, the start, Left held; then Tab, for kHeldSeconds of wall time.
class FastGame : public GameEngine {
  public:
    FastGame(const EngineParams& params, const GameOptions& options, Outcome& outcome)
        : GameEngine(params, options), outcome(outcome) {}
    void preUpdate() override {
        ++frame;
        if (frame == 30) input->keyDown(KEY_SPACE);
        if (frame == 34) input->keyUp(KEY_SPACE);
        if (frame == 60) input->keyDown(KEY_ESCAPE);
        if (frame == 64) input->keyUp(KEY_ESCAPE);
        if (frame == 90) input->keyDown(KEY_LEFT);
        if (frame == kHoldFrom) {
            keyEvent(platform::Key::Tab, 0, true);
            started = Clock::now();
            firstFrame = machine()->getFrameCount();
            cpuBefore = cpuSecondsOfThisProcess();
        }
    }
    void postUpdate() override {
        if (frame < kHoldFrom) return;
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        if (seconds < kHeldSeconds) return;
        outcome.boardFrames = machine()->getFrameCount() - firstFrame;
        outcome.seconds = seconds;
        outcome.cpuSeconds = cpuSecondsOfThisProcess() - cpuBefore;
        quit(0);
    }

  private:
    Outcome& outcome;
    int32_t frame = 0;
    Clock::time_point started;
    uint32_t firstFrame = 0;
    double cpuBefore = 0;
};

void BM_FastForward(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::filesystem::current_path(KUV_DEMO_DIR);
    const auto scale = static_cast<int32_t>(state.range(0));
    GameOptions options;
    options.fastForward = static_cast<int32_t>(state.range(1));
    Outcome outcome;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) return state.SkipWithError("no pipe");
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            DisplayOptions display;
            display.scale = scale;
            runEngine(
                [&](const EngineParams& params) { return new FastGame(params, options, outcome); },
                display);
            const ssize_t sent = write(channel[1], &outcome, sizeof outcome);
            _exit(sent == sizeof outcome ? 0 : 1);
        }
        close(channel[1]);
        const ssize_t got = read(channel[0], &outcome, sizeof outcome);
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != sizeof outcome || status != 0 || outcome.seconds <= 0)
            return state.SkipWithError("the run failed");
    }
    state.counters["multiple"] = outcome.boardFrames / outcome.seconds / 60.0;
    state.counters["board_fps"] = outcome.boardFrames / outcome.seconds;
    state.counters["cpu_percent_of_core"] = 100.0 * outcome.cpuSeconds / outcome.seconds;
}
// The default multiple, and the largest --fast-forward allows, where the
// present's cost at scale 4 shows.
BENCHMARK(BM_FastForward)
    ->ArgNames({"scale", "asked"})
    ->Args({1, 8})
    ->Args({4, 8})
    ->Args({1, 16})
    ->Args({4, 16})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
