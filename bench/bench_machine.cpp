// One frame of the whole board as the application drives it: the CPU's
// 51200 T-states through the memory map, the picture with all eight sprites,
// and the palette conversion into the 240 x 320 RGB565 framebuffer.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "app/amplifier.h"
#include "app/frame_sound.h"
#include "app/game_engine.h"
#include "app/picture.h"
#include "app/run_ahead.h"
#include "machine/pacman_machine.h"

// Counts heap allocations, so the benchmarks can show that a frame makes none.
// GCC sees the replaced new and delete inlined into each other and takes
// malloc/free inside them for a mismatch.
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

constexpr int32_t kFrameWidth = GameEngine::kFrameWidth;
constexpr int32_t kFrameHeight = GameEngine::kFrameHeight;

// A busy program in the manner of a game loop: block-fills video RAM, reads
// the inputs, does some arithmetic through a subroutine into colour RAM, and
// takes the vertical-blank interrupt every frame. The start-up copies eight
// visible sprites into the attribute RAM and position registers.
std::array<uint8_t, 0x4000> busyProgram() {
    std::array<uint8_t, 0x4000> rom{};
    const auto place = [&rom](uint16_t address, std::initializer_list<uint8_t> code) {
        for (uint8_t b : code)
            rom[address++] = b;
    };
    place(0x0000, {
                      0xF3,             // DI
                      0x31, 0xC0, 0x4F, // LD SP,0x4FC0
                      0xED, 0x56,       // IM 1
                      0x21, 0x00, 0x01, // LD HL,0x0100: sprite attributes
                      0x11, 0xF0, 0x4F, // LD DE,0x4FF0
                      0x01, 0x10, 0x00, // LD BC,16
                      0xED, 0xB0,       // LDIR
                      0x21, 0x10, 0x01, // LD HL,0x0110: sprite positions
                      0x11, 0x60, 0x50, // LD DE,0x5060
                      0x01, 0x10, 0x00, // LD BC,16
                      0xED, 0xB0,       // LDIR
                      0x3E, 0x01,       // LD A,1
                      0x32, 0x00, 0x50, // LD (0x5000),A: interrupt enable
                      0xFB,             // EI
                      0xC3, 0x50, 0x00, // JP 0x0050
                  });
    place(0x0038, {
                      0xF5,             // PUSH AF: vertical blank
                      0xE5,             // PUSH HL
                      0x21, 0x00, 0x48, // LD HL,0x4800
                      0x34,             // INC (HL): frame counter
                      0xE1,             // POP HL
                      0xF1,             // POP AF
                      0xFB,             // EI
                      0xED, 0x4D,       // RETI
                  });
    place(0x0050, {
                      0x21, 0x00, 0x40, // LD HL,0x4000
                      0x11, 0x01, 0x40, // LD DE,0x4001
                      0x01, 0xFF, 0x03, // LD BC,0x03FF
                      0x3A, 0x00, 0x48, // LD A,(0x4800)
                      0x77,             // LD (HL),A
                      0xED, 0xB0,       // LDIR: the whole video RAM
                      0x21, 0x00, 0x44, // LD HL,0x4400
                      0x06, 0x00,       // LD B,0: 256 passes
                      0x3A, 0x00, 0x50, // 0x0064: LD A,(0x5000): input port 0
                      0x80,             // ADD A,B
                      0xCD, 0x80, 0x00, // CALL 0x0080
                      0x77,             // LD (HL),A: colour RAM
                      0x23,             // INC HL
                      0x10, 0xF5,       // DJNZ 0x0064
                      0xC3, 0x50, 0x00, // JP 0x0050
                  });
    place(0x0080, {
                      0xEE, 0x55, // XOR 0x55
                      0xE6, 0x1F, // AND 0x1F
                      0x4F,       // LD C,A
                      0xC9,       // RET
                  });
    for (int32_t n = 0; n < 8; ++n) {
        rom[0x0100 + 2 * n] = static_cast<uint8_t>((n * 5) << 2 | (n & 3)); // code, flip
        rom[0x0101 + 2 * n] = static_cast<uint8_t>(n + 1);                  // colour
        const int32_t x = 20 + 24 * n;
        const int32_t y = 40 + 28 * n;
        rom[0x0110 + 2 * n] = static_cast<uint8_t>((n < 3 ? 238 : 239) - x);
        rom[0x0111 + 2 * n] = static_cast<uint8_t>(273 - y);
    }
    return rom;
}

std::unique_ptr<PacmanMachine> busyBoard() {
    auto board = std::make_unique<PacmanMachine>();
    std::vector<uint8_t> tiles(4096), sprites(4096), palette(32), color(256);
    for (size_t i = 0; i < 4096; ++i) {
        tiles[i] = static_cast<uint8_t>(i * 37 + 11);
        sprites[i] = static_cast<uint8_t>(i * 53 + 7);
    }
    for (size_t i = 0; i < 32; ++i)
        palette[i] = static_cast<uint8_t>(i * 29 + 1);
    for (size_t i = 0; i < 256; ++i)
        color[i] = static_cast<uint8_t>(i * 3);
    const auto rom = busyProgram();
    board->loadProgramROM(rom.data());
    board->loadGraphicsROM(tiles.data(), sprites.data());
    board->loadColorPROM(palette.data(), color.data());
    board->reset();
    board->runFrame(); // start-up: sprites placed, interrupts on
    return board;
}

struct Frame {
    std::unique_ptr<PacmanMachine> board = busyBoard();
    std::vector<uint8_t> index =
        std::vector<uint8_t>(PacmanMachine::kScreenWidth * PacmanMachine::kScreenHeight);
    std::vector<Color> frame = std::vector<Color>(kFrameWidth * kFrameHeight);

    void draw() {
        board->renderScreen(index.data());
        convertPicture(index.data(), board->getPalette(), frame.data());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
};

void reportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(allocationCount - before), benchmark::Counter::kAvgIterations);
}

void countVisibleSprites(benchmark::State& state, const PacmanMachine& board) {
    int32_t visible = 0;
    for (const SpriteState& s : board.sprites)
        visible += s.color != 0 && s.x > -16 && s.x < 224 && s.y >= 16 && s.y < 256;
    state.counters["sprites"] = visible;
}

// runFrame + renderScreen + conversion: the application's work on a drawn frame.
void BM_BoardFrame(benchmark::State& state) {
    Frame f;
    const int64_t before = allocationCount;
    for (auto _ : state) {
        f.board->runFrame();
        f.draw();
    }
    reportAllocations(state, before);
    countVisibleSprites(state, *f.board);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

// renderScreen + conversion alone.
void BM_RenderAndConvert(benchmark::State& state) {
    Frame f;
    const int64_t before = allocationCount;
    for (auto _ : state)
        f.draw();
    reportAllocations(state, before);
    countVisibleSprites(state, *f.board);
}
BENCHMARK(BM_RenderAndConvert)->Unit(benchmark::kMicrosecond);

// The three parts on their own, to see where the time goes.
void BM_RunFrame(benchmark::State& state) {
    Frame f;
    const int64_t before = allocationCount;
    for (auto _ : state)
        f.board->runFrame();
    reportAllocations(state, before);
    state.counters["T-states/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * PacmanMachine::kFrameTStates,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderScreen(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.board->renderScreen(f.index.data());
        benchmark::DoNotOptimize(f.index.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMicrosecond);

void BM_Convert(benchmark::State& state) {
    Frame f;
    f.board->renderScreen(f.index.data());
    for (auto _ : state) {
        convertPicture(f.index.data(), f.board->getPalette(), f.frame.data());
        benchmark::DoNotOptimize(f.frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Convert)->Unit(benchmark::kMicrosecond);

// A snapshot of the whole board, as run-ahead and rewind take one every frame.
void BM_SaveState(benchmark::State& state) {
    Frame f;
    std::vector<uint8_t> snapshot(static_cast<size_t>(f.board->getStateSize()));
    const int64_t before = allocationCount;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.board->saveState(snapshot.data()));
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);

// Loading a snapshot of the same game, whose graphics ROMs and PROMs are the
// board's own: the run-ahead and rewind case. Goal: under 2 microseconds.
void BM_LoadState(benchmark::State& state) {
    Frame f;
    std::vector<uint8_t> snapshot(static_cast<size_t>(f.board->getStateSize()));
    f.board->saveState(snapshot.data());
    f.board->runFrame();
    const int64_t before = allocationCount;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.board->loadState(snapshot.data()));
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_LoadState)->Unit(benchmark::kMicrosecond);

// Loading snapshots of two ROM sets in turn, so that every load decodes the
// graphics and the palette again.
void BM_LoadStateOtherRomSet(benchmark::State& state) {
    Frame f;
    const size_t size = static_cast<size_t>(f.board->getStateSize());
    std::vector<uint8_t> mine(size), other(size);
    f.board->saveState(mine.data());
    other = mine;
    // Offsets of the PROMs and the graphics ROMs in the snapshot.
    constexpr size_t kPromsAndGraphics = 22528;
    constexpr size_t kPromsAndGraphicsSize = 32 + 256 + 4096 + 4096;
    for (size_t i = kPromsAndGraphics; i < kPromsAndGraphics + kPromsAndGraphicsSize; ++i)
        other[i] = static_cast<uint8_t>(~other[i]);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.board->loadState((flip ? other : mine).data()));
        benchmark::ClobberMemory();
        flip = !flip;
    }
}
BENCHMARK(BM_LoadStateOtherRomSet)->Unit(benchmark::kMicrosecond);

// One frame of sound as the application makes it: renderSound of all three
// voices (the loudest case; silent voices cost nothing) and the conversion
// to signed 16-bit, for the 800 samples of a recording and the 768 the
// paced loop typically asks for. Goal: under 5 microseconds.
void BM_FrameSound(benchmark::State& state) {
    PacmanMachine board;
    board.writeByte(0x5001, 1); // the sound latch
    for (int32_t v = 0; v < 3; ++v) {
        const uint32_t k = 5 * static_cast<uint32_t>(v);
        board.writeByte(0x5045 + k, static_cast<uint8_t>(v + 1));     // waveform
        board.writeByte(0x5052 + k, static_cast<uint8_t>(4 + 3 * v)); // frequency bits 8-11
        board.writeByte(0x5055 + k, 15);                              // volume
    }
    FrameSound sound;
    const int32_t count = static_cast<int32_t>(state.range(0));
    const int64_t before = allocationCount;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sound.render(&board, count));
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_FrameSound)->Arg(800)->Arg(768)->Unit(benchmark::kMicrosecond);

// The cabinet's amplifier over one frame's sound on its way to the device:
// the AC coupling and the volume (goal under 2 us for 800 samples).
void BM_Amplifier(benchmark::State& state) {
    std::array<int16_t, FrameSound::kMaxSamples> in{};
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
    Amplifier amplifier;
    amplifier.setVolume(80);
    const int32_t count = static_cast<int32_t>(state.range(0));
    const int64_t before = allocationCount;
    for (auto _ : state) {
        benchmark::DoNotOptimize(amplifier.amplify(in.data(), count));
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_Amplifier)->Arg(800)->Arg(2400)->Unit(benchmark::kMicrosecond);

// A frame drawn N frames ahead, as --low-latency --run-ahead N draws every
// frame: the real frame, the board saved, run N frames on, drawn, and
// loaded back. Arg 0 is the plain drawn frame; what run-ahead adds is the
// difference, N more board frames and one save and load.
void BM_RunAheadFrame(benchmark::State& state) {
    Frame f;
    RunAhead ahead(static_cast<int32_t>(state.range(0)));
    const int64_t before = allocationCount;
    for (auto _ : state) {
        f.board->runFrame();
        ahead.runAhead(*f.board, ahead.frames());
        f.draw();
        ahead.restore(*f.board);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_RunAheadFrame)->DenseRange(0, RunAhead::kMaxFrames)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
