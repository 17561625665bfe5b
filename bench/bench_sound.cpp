// The real program with sound: kuvpac's GameEngine on the SDL back end,
// paced at 60 frames per second, playing the bundled game for ten seconds
// with and without the sound option. It reports the share of one core the
// whole process used (every thread, SDL's audio thread included) and the
// steady length of the device's queue. Goals: the sound adds well under 3%
// of a core; the queue stays under 60 ms.
//
// Without a display it draws into SDL's offscreen video driver; the audio
// goes to SDL's disk driver (into /dev/null) unless SDL_AUDIODRIVER says
// otherwise, so the figures do not depend on a sound card.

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

constexpr int32_t kFrames = 600;

// The CPU time of the children that have ended: every run is a process of
// its own, as the program is, with SDL started and shut down in it.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What the second half of a run saw: the summed queue and samples per frame.
struct Observed {
    double queued = 0;
    double samples = 0;
};

// Coin and start, then the left arrow held, for ten seconds.
class TimedGame : public GameEngine {
  public:
    TimedGame(const EngineParams& params, const GameOptions& options, Observed& observed)
        : GameEngine(params, options), observed(observed) {}
    void preUpdate() override {
        ++frame;
        if (frame == 30) input->keyDown(KEY_SPACE);
        if (frame == 34) input->keyUp(KEY_SPACE);
        if (frame == 60) input->keyDown(KEY_ESCAPE);
        if (frame == 64) input->keyUp(KEY_ESCAPE);
        if (frame == 200) input->keyDown(KEY_LEFT);
    }
    void postUpdate() override {
        // Half the frame's samples wait behind the queue's older ones: the
        // mean time a sample spends queued, in the second half of the run.
        if (frame > kFrames / 2 && audio->isStreaming()) {
            observed.queued += audio->queuedSamples() - soundOutput().lastCount() / 2.0;
            observed.samples += soundOutput().lastCount();
        }
        if (frame == kFrames) quit(0);
    }

  private:
    Observed& observed;
    int32_t frame = 0;
};

void runGame(benchmark::State& state, bool sound, bool trueRate = false) {
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::filesystem::current_path(KUV_DEMO_DIR);
    double cpu = 0;
    double wall = 0;
    Observed observed;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) return state.SkipWithError("no pipe");
        const double cpuBefore = childCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            GameOptions options;
            options.sound = sound;
            options.timing.trueRate = trueRate;
            runEngine([&](const EngineParams& params) {
                return new TimedGame(params, options, observed);
            });
            const ssize_t sent = write(channel[1], &observed, sizeof observed);
            _exit(sent == sizeof observed ? 0 : 1);
        }
        close(channel[1]);
        const ssize_t got = read(channel[0], &observed, sizeof observed);
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        cpu = childCpuSeconds() - cpuBefore;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        if (got != sizeof observed || status != 0) return state.SkipWithError("the run failed");
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["fps"] = kFrames / wall;
    if (sound) {
        state.counters["queue_ms"] = observed.queued / (kFrames / 2) / 48.0;
        // The pitch: 800 samples per frame is the board's own at 48 kHz.
        state.counters["samples_per_frame"] = observed.samples / (kFrames / 2);
    }
}

void BM_RealProgramSilent(benchmark::State& state) {
    runGame(state, false);
}
BENCHMARK(BM_RealProgramSilent)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_RealProgramWithSound(benchmark::State& state) {
    runGame(state, true);
}
BENCHMARK(BM_RealProgramWithSound)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// At the true rate the device drains 800 samples per frame, so the pacer
// settles there: the board's own pitch.
void BM_RealProgramWithSoundAtTheTrueRate(benchmark::State& state) {
    runGame(state, true, true);
}
BENCHMARK(BM_RealProgramWithSoundAtTheTrueRate)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
