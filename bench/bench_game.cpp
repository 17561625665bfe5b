// The bundled game's work per frame: the T-states its vertical blank
// interrupt takes, from the board handing it over to the HALT of the idle
// loop, measured frame by frame through a game of every event (the title
// drawn after a game, a start, catches, the bonus item, the extra life, a
// cleared maze), a short game to its end and a game steered round and round
// until it is over. The board gives a frame 51200 T-states; the goal is for
// the worst frame to stay well inside them.
//
// The handler is stepped to its HALT before each frame runs; the frame then
// finds the CPU halted and goes on as ever, so the game plays exactly as it
// does without the measurement.
#include "bundled_player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr uint32_t kFrameTStates = 51200;

struct Worst {
    uint32_t tstates = 0;
    uint8_t state = 0;
    uint64_t total = 0;
    uint64_t frames = 0;
    std::array<uint32_t, 6> perState{}; // the worst frame in each STATE_...
};

// The game's states, as its STATE_... constants number them.
constexpr const char* kStates[] = {"attract", "ready", "play", "dying", "over", "clear"};

void measure(BundledPlayer& player, Worst& worst) {
    Z80& cpu = *player.machine.cpu;
    // Only a frame that begins in the handler: not the start-up code
    // before it turns the interrupt on.
    if (cpu.PC != player.symbol("vblank")) return;
    const uint32_t start = cpu.cycles;
    while ((cpu.interruptState & Z80::kHalted) == 0)
        cpu.step();
    const uint32_t spent = cpu.cycles - start;
    const uint8_t gameState = player.ram("state");
    if (gameState < worst.perState.size())
        worst.perState[gameState] = std::max(worst.perState[gameState], spent);
    worst.total += spent;
    ++worst.frames;
    if (spent > worst.tstates) {
        worst.tstates = spent;
        worst.state = gameState;
    }
}

void BM_GameInterrupt(benchmark::State& state) {
    Worst worst;
    for (auto _ : state) {
        worst = Worst{};
        BundledPlayer player;
        if (!player.load()) {
            state.SkipWithError("the bundled set cannot be loaded");
            return;
        }
        player.beforeFrame = [&] { measure(player, worst); };
        if (!player.playEventfulGame()) {
            state.SkipWithError("the eventful game did not play through");
            return;
        }
        // On until the bugs have taken every life, the title comes back, and
        // a second, short game.
        player.steer(-1);
        player.runUntil([&] { return player.inState("STATE_ATTRACT"); }, 60 * 300);
        player.run(120);
        if (!player.playShortGame()) {
            state.SkipWithError("the short game did not end");
            return;
        }
        // And a game of three lives steered round and round: a new arrow
        // every 50 frames until the game is over.
        player.machine.setDipSwitches(0xC9);
        player.tap(key::kSpace);
        player.tap(key::kEscape);
        const int32_t arrows[] = {key::kUp, key::kLeft, key::kDown, key::kRight};
        for (int32_t turn = 0; turn < 400 && !player.inState("STATE_ATTRACT"); ++turn) {
            player.steer(arrows[turn % 4]);
            player.run(50);
        }
        player.steer(-1);
    }
    state.counters["worst T-states"] = worst.tstates;
    state.counters["worst share of a frame %"] = 100.0 * worst.tstates / kFrameTStates;
    state.counters["worst in state"] = worst.state;
    state.counters["mean T-states"] =
        worst.frames == 0 ? 0.0 : static_cast<double>(worst.total) / worst.frames;
    state.counters["frames"] = static_cast<double>(worst.frames);
    for (size_t i = 0; i < worst.perState.size(); ++i)
        state.counters[std::string("worst in ") + kStates[i]] = worst.perState[i];
}
BENCHMARK(BM_GameInterrupt)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
