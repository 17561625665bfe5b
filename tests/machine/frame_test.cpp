#include <gtest/gtest.h>

#include <memory>

#include "machine/pacman_machine.h"
#include "rom_image.h"

namespace {

constexpr uint16_t kHandler = 0x2000;
constexpr uint16_t kInterruptCount = 0x4800;
constexpr uint16_t kHaltAddress = 0x0014;

// A start-up in the manner of the game: IM 2 with I = 0x3F, the vector byte
// 0xFC written with OUT (0),A, so the handler address is read from 0x3FFC.
// The vertical-blank handler counts interrupts in work RAM.
RomImage interruptProgram(bool enableLatch, bool enableInterrupts) {
    RomImage rom;
    rom.place(0x0000, {
                          0xF3, // DI
                          0x31,
                          0x00,
                          0x4C, // LD SP,0x4C00
                          0x3E,
                          0x3F, // LD A,0x3F
                          0xED,
                          0x47, // LD I,A
                          0xED,
                          0x5E, // IM 2
                          0x3E,
                          0xFC, // LD A,0xFC
                          0xD3,
                          0x00, // OUT (0),A
                          0x3E,
                          static_cast<uint8_t>(enableLatch ? 0x01 : 0x00), // LD A,1 or 0
                          0x32,
                          0x00,
                          0x50, // LD (0x5000),A: interrupt enable latch
                          enableInterrupts ? uint8_t{0xFB} : uint8_t{0x00}, // EI or NOP
                          0x76,                                             // 0x0014: HALT
                          0x18,
                          0xFD, // JR 0x0014
                      });
    rom.place(kHandler, {
                            0x21, 0x00, 0x48, // LD HL,0x4800
                            0x34,             // INC (HL)
                            0xFB,             // EI
                            0xED, 0x4D,       // RETI
                        });
    rom.place(0x3FFC, {kHandler & 0xFF, kHandler >> 8});
    // A decoy at the slot of vector 0, to catch a board that ignores OUT (0),A.
    rom.place(0x3F00, {0x00, 0x30});
    return rom;
}

std::unique_ptr<PacmanMachine> boardWith(const RomImage& rom) {
    auto board = std::make_unique<PacmanMachine>();
    board->loadProgramROM(rom.bytes.data());
    board->reset();
    return board;
}

TEST(RunFrame, VerticalBlankNeedsTheLatchAndEnabledInterrupts) {
    struct Case {
        const char* name;
        bool latch;
        bool ei;
        uint8_t countAfterThreeFrames;
        uint32_t pc;
    };
    const Case cases[] = {
        // Each accepted interrupt jumps to the handler; it runs in the next frame.
        {"latch and EI", true, true, 2, kHandler},
        {"latch without EI", true, false, 0, kHaltAddress + 1},
        {"EI without latch", false, true, 0, kHaltAddress + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto board = boardWith(interruptProgram(c.latch, c.ei));
        for (int32_t frame = 0; frame < 3; ++frame)
            board->runFrame();
        EXPECT_EQ(board->memory[kInterruptCount], c.countAfterThreeFrames);
        EXPECT_EQ(board->cpu->PC, c.pc);
        EXPECT_EQ(board->cpu->getInterruptMode(), 2);
        EXPECT_EQ(board->interruptVector, 0xFC);
        EXPECT_EQ(board->getFrameCount(), 3u);
    }
}

TEST(RunFrame, AcceptedInterruptIsChargedAfterTheCounterRestarts) {
    auto board = boardWith(interruptProgram(true, true));
    board->runFrame();
    // Halted: the budget ends exactly, the counter restarts at 0 and the IM 2
    // acceptance adds its 19 T-states.
    EXPECT_EQ(board->cpu->cycles, 19u);
    EXPECT_EQ(board->cpu->PC, kHandler);
    // The return address on the stack is the byte after HALT.
    EXPECT_EQ(board->memory[0x4BFE], kHaltAddress + 1);
    EXPECT_EQ(board->memory[0x4BFF], 0x00);

    auto quiet = boardWith(interruptProgram(false, true));
    quiet->runFrame();
    EXPECT_EQ(quiet->cpu->cycles, 0u);
}

TEST(RunFrame, BusyProgramKeepsOnlyItsOverrun) {
    RomImage rom;
    rom.place(0x0000, {
                          0x01, 0x34, 0x12, // LD BC,0x1234 (10 T-states)
                          0xC3, 0x00, 0x00, // JP 0x0000 (10 T-states)
                      });
    auto board = boardWith(rom);
    for (int32_t frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(board->runFrame(), 0);
        // 51200 is a multiple of the 20-T-state loop: no overrun at all.
        EXPECT_EQ(board->cpu->cycles, 0u);
    }
    rom.place(0x0000, {
                          0x01, 0x34, 0x12, // LD BC,0x1234 (10)
                          0x00,             // NOP (4)
                          0x18, 0xFA,       // JR 0x0000 (13): 27 per pass
                      });
    board = boardWith(rom);
    board->runFrame();
    EXPECT_LT(board->cpu->cycles, 13u);
    EXPECT_GT(board->cpu->cycles, 0u);
}

TEST(RunFrame, FrameCountStartsFromReset) {
    auto board = boardWith(interruptProgram(true, true));
    board->runFrame();
    EXPECT_EQ(board->getFrameCount(), 1u);
    board->runFrame();
    EXPECT_EQ(board->getFrameCount(), 2u);
    board->reset();
    EXPECT_EQ(board->getFrameCount(), 0u);
    board->frameCount = -1; // wraps without overflow
    board->runFrame();
    EXPECT_EQ(board->getFrameCount(), 0u);
}

} // namespace
