/*
 * Exercises the board's address decoding from the CPU's side: writes and reads go through
 * writeByte, readByte and the port calls, and the tests then inspect the public state those calls
 * should have changed. Most tests build a new board for each case or test, so the expected values
 * assume the construction state, with both input ports at 0xFF. Later tests cover the bare Machine
 * defaults, the direct read window the CPU uses, the map from video RAM offsets to screen cells,
 * and what a reset clears or keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "machine/pacman_machine.h"
#include "rom_image.h"

namespace {

// One CPU write and everything it must change: the memory byte, the
// screen-ordered copies, the latch, and what a read at readAddress returns.
// -1 means "nothing". Everything not named must stay as it was.
struct WriteCase {
    const char* name;
    uint32_t address;
    uint8_t value;
    // Index into the memory image after mirroring, so a write to 0xC123 is expected at 0x4123.
    int32_t memoryIndex;
    // Cells count row by row, 28 to a row. Offset 0x123 lies 0xE3 past 0x040, which is 7 columns
    // of 32 plus 3, so it maps to column 27 - 7 = 20 and row 2 + 3 = 5: cell 5 * 28 + 20 = 160.
    int32_t videoCell;
    int32_t colorCell;
    // The whole latch byte after the write, not just the bit concerned; a new board starts with
    // 0x00.
    uint8_t latch;
    uint32_t readAddress;
    uint8_t readBack;
};

// A read in the 0x5000 page never returns the latch just written. It yields an input port, which
// idles at 0xFF, or 0xFF for an unmapped address.
const WriteCase kWriteCases[] = {
    {"program ROM is read-only", 0x0000, 0x12, -1, -1, -1, 0x00, 0x0000, 0xFF},
    {"last ROM byte is read-only", 0x3FFF, 0x12, -1, -1, -1, 0x00, 0x3FFF, 0xFF},
    {"playfield video RAM", 0x4040, 0x41, 0x4040, 83, -1, 0x00, 0x4040, 0x41},
    {"off-screen video RAM goes to cell 1023", 0x4000, 0x41, 0x4000, 1023, -1, 0x00, 0x4000, 0x41},
    {"top row video RAM", 0x43C2, 0x07, 0x43C2, 27, -1, 0x00, 0x43C2, 0x07},
    {"bottom row video RAM", 0x4002, 0x08, 0x4002, 979, -1, 0x00, 0x4002, 0x08},
    {"playfield colour RAM", 0x4440, 0x05, 0x4440, -1, 83, 0x00, 0x4440, 0x05},
    {"off-screen colour RAM", 0x47FF, 0x09, 0x47FF, -1, 1023, 0x00, 0x47FF, 0x09},
    {"work RAM start", 0x4800, 0x5A, 0x4800, -1, -1, 0x00, 0x4800, 0x5A},
    {"work RAM end", 0x4FEF, 0xA5, 0x4FEF, -1, -1, 0x00, 0x4FEF, 0xA5},
    {"sprite attribute RAM", 0x4FF0, 0xFD, 0x4FF0, -1, -1, 0x00, 0x4FF0, 0xFD},
    {"writes mirror at 0x8000, reads do not", 0xC123, 0x77, 0x4123, 160, -1, 0x00, 0xC123, 0xFF},
    {"colour RAM through the mirror", 0xC440, 0x06, 0x4440, -1, 83, 0x00, 0x4440, 0x06},
    {"ROM through the mirror", 0x8001, 0x12, -1, -1, -1, 0x00, 0x0001, 0xFF},
    {"interrupt enable", 0x5000, 0x01, -1, -1, -1, 0x08, 0x5000, 0xFF},
    {"sound enable", 0x5001, 0xFF, -1, -1, -1, 0x10, 0x5001, 0xFF},
    {"0x5002 drives nothing", 0x5002, 0x01, -1, -1, -1, 0x00, 0x5002, 0xFF},
    {"flip screen", 0x5003, 0x01, -1, -1, -1, 0x01, 0x5003, 0xFF},
    {"latch bit 1", 0x5004, 0x01, -1, -1, -1, 0x02, 0x5004, 0xFF},
    {"latch bit 2", 0x5005, 0x03, -1, -1, -1, 0x04, 0x5005, 0xFF},
    {"coin enable", 0x5006, 0x01, -1, -1, -1, 0x20, 0x5006, 0xFF},
    {"coin counter", 0x5007, 0x01, -1, -1, -1, 0x40, 0x5007, 0xFF},
    {"only bit 0 of a latch write counts", 0x5000, 0xFE, -1, -1, -1, 0x00, 0x5000, 0xFF},
    {"flip screen through the mirror", 0xD003, 0x01, -1, -1, -1, 0x01, 0xD003, 0xFF},
    {"0x5008 is unmapped", 0x5008, 0x01, -1, -1, -1, 0x00, 0x5008, 0xFF},
    {"0x5070 is unmapped", 0x5070, 0x01, -1, -1, -1, 0x00, 0x5070, 0xFF},
    {"0x50C0 is unmapped", 0x50C0, 0x01, -1, -1, -1, 0x00, 0x50C0, 0xFF},
    {"0x7FFF is unmapped", 0x7FFF, 0x01, -1, -1, -1, 0x00, 0x7FFF, 0xFF},
};

TEST(MemoryMap, EachWriteChangesExactlyWhatItAddresses) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        auto board = std::make_unique<PacmanMachine>();
        // The copies are taken before the write, patched with the expected changes and compared
        // whole, so a stray write to any other byte or cell fails as well.
        auto memory = board->memory;
        auto video = board->screenVideo;
        auto color = board->screenColor;
        const auto registers = board->wsg.registers;
        board->writeByte(c.address, c.value);
        if (c.memoryIndex >= 0) memory[c.memoryIndex] = c.value;
        if (c.videoCell >= 0) video[c.videoCell] = c.value;
        if (c.colorCell >= 0) color[c.colorCell] = c.value;
        EXPECT_EQ(board->memory, memory);
        EXPECT_EQ(board->screenVideo, video);
        EXPECT_EQ(board->screenColor, color);
        EXPECT_EQ(board->latch, c.latch);
        EXPECT_EQ(board->wsg.registers, registers);
        EXPECT_EQ(board->readByte(c.readAddress), c.readBack);
    }
}

TEST(MemoryMap, ReadsDecodeInputsAndSwitches) {
    struct ReadCase {
        uint32_t address;
        uint8_t expected;
    };
    auto board = std::make_unique<PacmanMachine>();
    board->in0 = 0x12;
    board->in1 = 0x34;
    board->dipSwitches = 0x56;
    // Stored directly, because writeByte ignores writes to program ROM.
    board->memory[0x0000] = 0x9A;
    board->memory[0x4800] = 0xBC;
    // Each port answers over a 64-byte range: in0 from 0x5000, in1 from 0x5040, the switches from
    // 0x5080. Addresses are cut to 16 bits, so 0x14800 reads 0x4800, but bit 15 still counts and
    // 0x8000 reads 0xFF.
    const ReadCase cases[] = {
        {0x5000, 0x12}, {0x503F, 0x12}, {0x5040, 0x34}, {0x5060, 0x34},  {0x507F, 0x34},
        {0x5080, 0x56}, {0x50BF, 0x56}, {0x50C0, 0xFF}, {0x8000, 0xFF},  {0xC123, 0xFF},
        {0xFFFF, 0xFF}, {0x0000, 0x9A}, {0x4800, 0xBC}, {0x10000, 0x9A}, {0x14800, 0xBC},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(board->readByte(c.address), c.expected) << std::hex << "address 0x" << c.address;
}

TEST(MemoryMap, SoundRegistersTakeTheWholeByte) {
    auto board = std::make_unique<PacmanMachine>();
    const auto memory = board->memory;
    // The values run from 0xE0 to 0xFF, so a register that kept only its low nibble would fail.
    for (uint32_t r = 0; r < 32; ++r)
        board->writeByte(0x5040 + r, static_cast<uint8_t>(0xE0 + r));
    board->writeByte(0xD045, 0xF7); // through the mirror
    for (uint32_t r = 0; r < 32; ++r)
        EXPECT_EQ(board->wsg.registers[r], r == 5 ? 0xF7 : 0xE0 + r) << "register " << r;
    EXPECT_EQ(board->memory, memory);
    // The same addresses mean different things by direction: a write reaches a sound register, a
    // read returns in1.
    EXPECT_EQ(board->readByte(0x5045), board->in1);
}

TEST(MemoryMap, SpriteRegistersDecodeIntoSpriteState) {
    struct SpriteCase {
        uint32_t address;
        uint8_t value;
        int32_t sprite;
        // A pointer to member lets one table check different fields, applied to the chosen sprite
        // with .* below.
        int32_t SpriteState::*field;
        int32_t expected;
    };
    // Each sprite owns two adjacent bytes in each register block. The first attribute byte holds
    // the flip in its low two bits and the code above them: 0xFD gives flip 1 and code 63.
    // Positions count down from a base: x is 239 minus the value, or 238 for sprites 0 to 2, and y
    // is 273 minus the value, so 0x10 gives y = 257.
    const SpriteCase cases[] = {
        {0x4FF0, 0xFD, 0, &SpriteState::flip, 1},
        {0x4FF0, 0xFD, 0, &SpriteState::code, 63},
        {0x4FF1, 0x40, 0, &SpriteState::color, 0x40},
        {0x4FFE, 0x06, 7, &SpriteState::flip, 2},
        {0x4FFE, 0x06, 7, &SpriteState::code, 1},
        {0x4FFF, 0xFF, 7, &SpriteState::color, 0xFF},
        // The first three sprites sit one column further left.
        {0x5060, 0x00, 0, &SpriteState::x, 238},
        {0x5062, 0x00, 1, &SpriteState::x, 238},
        {0x5064, 0x00, 2, &SpriteState::x, 238},
        {0x5066, 0x00, 3, &SpriteState::x, 239},
        {0x5064, 0xFF, 2, &SpriteState::x, -17},
        {0x506E, 0xFF, 7, &SpriteState::x, -16},
        {0x5061, 0x10, 0, &SpriteState::y, 257},
        {0x506F, 0xFF, 7, &SpriteState::y, 18},
        {0xD060, 0x10, 0, &SpriteState::x, 222},
    };
    for (const SpriteCase& c : cases) {
        auto board = std::make_unique<PacmanMachine>();
        const auto memory = board->memory;
        board->writeByte(c.address, c.value);
        EXPECT_EQ(board->sprites[c.sprite].*c.field, c.expected)
            << std::hex << "address 0x" << c.address << " value 0x" << +c.value;
        // Position registers have no byte in the memory image, while the attribute bytes at 0x4FF0
        // to 0x4FFF do. The mask removes the mirror bit so 0xD060 is treated as 0x5060.
        if ((c.address & 0x7FFF) >= 0x5000) {
            EXPECT_EQ(board->memory, memory);
        }
    }
}

TEST(MemoryMap, CoinCounterCountsRisingEdges) {
    auto board = std::make_unique<PacmanMachine>();
    // Only a change from 0 to 1 counts: the first and the last write here, not the repeated 1.
    for (uint8_t v : {1, 1, 0, 1})
        board->writeByte(0x5007, v);
    EXPECT_EQ(board->coinCount, 2);
    // Only bit 0 is the solenoid: 0xFE is a falling edge, 0x03 a rising one.
    board->writeByte(0x5007, 0xFE);
    board->writeByte(0x5007, 0x03);
    EXPECT_EQ(board->coinCount, 3);
}

TEST(MemoryMap, CoinCounterWrapsWithoutOverflow) {
    auto board = std::make_unique<PacmanMachine>();
    board->coinCount = INT32_MAX; // as a loaded snapshot may hold
    board->writeByte(0x5007, 1);
    // The step from the largest to the smallest value must be computed without signed overflow,
    // which is undefined in C++.
    EXPECT_EQ(board->coinCount, INT32_MIN);
}

TEST(MemoryMap, CoinGateHoldsBitsFiveToSevenUntilOpened) {
    auto board = std::make_unique<PacmanMachine>();
    // These calls must have no effect while the coin enable latch is clear.
    for (int32_t bit : {5, 6, 7})
        board->setInputBit(bit, 0);
    EXPECT_EQ(board->in0, 0xFF);
    // Bits 4 and 12 (and every other one) are never gated.
    board->setInputBit(4, 0);
    board->setInputBit(12, 0);
    // Bit 13 is bit 5 of in1; it changes freely, which shows that the gate applies to in0 alone.
    // Clearing bits 4 and 5 of in1 leaves 0xCF.
    board->setInputBit(13, 0);
    EXPECT_EQ(board->in0, 0xEF);
    EXPECT_EQ(board->in1, 0xCF);
    // Opening the gate does not replay the earlier calls: bits 5 and 6 stay high, and only the new
    // call for bit 7 turns 0xEF into 0x6F.
    board->writeByte(0x5006, 1);
    board->setInputBit(7, 0);
    EXPECT_EQ(board->in0, 0x6F);
    EXPECT_EQ(board->getInputBit(7), 0);
}

TEST(MemoryMap, InputBitModes) {
    struct ModeCase {
        int32_t bit;
        int32_t mode;
        uint8_t in0;
        uint8_t in1;
    };
    // Mode 0 clears a bit, 1 sets it and 2 toggles it; other modes and bits outside 0 to 15 change
    // nothing. Bits 8 to 15 belong to in1, so bit 9 toggled gives 0xFD there.
    const ModeCase cases[] = {
        {0, 0, 0xFE, 0xFF},  {3, 0, 0xF7, 0xFF},  {8, 0, 0xFF, 0xFE},  {15, 0, 0xFF, 0x7F},
        {0, 2, 0xFE, 0xFF},  {9, 2, 0xFF, 0xFD},  {0, 1, 0xFF, 0xFF},  {0, 3, 0xFF, 0xFF},
        {0, -1, 0xFF, 0xFF}, {16, 0, 0xFF, 0xFF}, {-1, 0, 0xFF, 0xFF},
    };
    for (const ModeCase& c : cases) {
        auto board = std::make_unique<PacmanMachine>();
        board->setInputBit(c.bit, c.mode);
        EXPECT_EQ(board->in0, c.in0) << "bit " << c.bit << " mode " << c.mode;
        EXPECT_EQ(board->in1, c.in1) << "bit " << c.bit << " mode " << c.mode;
        const bool onPort = c.bit >= 0 && c.bit < 16;
        const uint8_t port = c.bit < 8 ? c.in0 : c.in1;
        // A bit on neither port reads as 1, the level of an idle input.
        EXPECT_EQ(board->getInputBit(c.bit), onPort ? (port >> (c.bit & 7)) & 1 : 1);
    }
    // Toggling twice restores the bit.
    auto board = std::make_unique<PacmanMachine>();
    board->setInputBit(10, 2);
    board->setInputBit(10, 2);
    EXPECT_EQ(board->in1, 0xFF);
}

TEST(MemoryMap, DipSwitchesAndTheirThreeInputBits) {
    auto board = std::make_unique<PacmanMachine>();
    // The low eight bits become the switch byte. Bits 8, 9 and 10 drive input bits 12, 15 and 4
    // inverted, so a set bit pulls its input to 0.
    board->setDipSwitches(0x7FF);
    EXPECT_EQ(board->dipSwitches, 0xFF);
    EXPECT_EQ(board->getInputBit(4), 0);  // bit 10 of the value
    EXPECT_EQ(board->getInputBit(12), 0); // bit 8
    EXPECT_EQ(board->getInputBit(15), 0); // bit 9
    // Bit 10 is now clear, so input 4 must return to 1: the call sets these inputs as well as
    // clearing them.
    board->setDipSwitches(0x300);
    EXPECT_EQ(board->dipSwitches, 0x00);
    EXPECT_EQ(board->getInputBit(4), 1);
    EXPECT_EQ(board->getInputBit(12), 0);
    EXPECT_EQ(board->getInputBit(15), 0);
    // 201 is 0xC9, the construction value; with the upper bits clear, all three inputs go back to
    // 1.
    board->setDipSwitches(201);
    EXPECT_EQ(board->dipSwitches, 0xC9);
    EXPECT_EQ(board->in0, 0xFF);
    EXPECT_EQ(board->in1, 0xFF);
}

TEST(MemoryMap, PortsLatchOnlyTheInterruptVector) {
    auto board = std::make_unique<PacmanMachine>();
    board->writePort(1, 0x42);
    // Port 0x100 must not be cut to eight bits, or it would alias port 0 and overwrite the vector.
    board->writePort(0x100, 0x43);
    EXPECT_EQ(board->interruptVector, 0);
    board->writePort(0, 0xFC);
    EXPECT_EQ(board->interruptVector, 0xFC);
    for (int32_t port : {0, 1, 0x50, 0xFF})
        EXPECT_EQ(board->readPort(port), 0);
}

// The base class defaults: every address and port tried here reads 0xFF even after a write, and
// notifyReti can be called without a board behind it.
TEST(BusContract, BareMachineFloatsHighAndDropsWrites) {
    Machine bare;
    for (uint32_t address : {0x0000u, 0x4000u, 0x5000u, 0xFFFFu}) {
        bare.writeByte(address, 0x12);
        EXPECT_EQ(bare.readByte(address), 0xFF);
    }
    for (int32_t port : {0, 1, 0xFF}) {
        bare.writePort(port, 0x34);
        EXPECT_EQ(bare.readPort(port), 0xFF);
    }
    bare.notifyReti();
}

TEST(BusContract, BareMachineOpensNoReadWindow) {
    Machine bare;
    // With size 0 no address falls inside the window, so there is no memory image to read past
    // readByte.
    EXPECT_EQ(bare.readWindow().size, 0u);
}

// A board that records which reads reach readByte.
class ReadCountingBoard : public PacmanMachine {
  public:
    uint8_t readByte(uint32_t address) override {
        // Recorded before forwarding, so the list keeps the order in which the reads arrive.
        reads.push_back(address);
        return PacmanMachine::readByte(address);
    }
    std::vector<uint32_t> reads;
};

// The CPU reads ROM and RAM straight from the memory image; the input ports,
// the switches and the unmapped addresses still go through readByte.
TEST(BusContract, CpuReadsRomAndRamThroughTheWindowAndTheRestThroughReadByte) {
    auto board = std::make_unique<ReadCountingBoard>();
    const Machine::ReadWindow& window = board->readWindow();
    // The window points at the live memory array rather than a copy, so later writes are visible
    // through it. Its 0x5000 bytes cover ROM and RAM and stop just below the input ports.
    EXPECT_EQ(window.bytes, board->memory.data());
    EXPECT_EQ(window.first, 0u);
    EXPECT_EQ(window.size, 0x5000u);

    RomImage rom;
    // Each result goes to its own register, so one run shows where every read came from. HALT then
    // idles the CPU for the rest of the frame without adding reads.
    rom.place(0x0000, {0x3A, 0x00, 0x30, 0x47, // LD A,(0x3000); LD B,A
                       0x3A, 0xFF, 0x4F, 0x4F, // LD A,(0x4FFF); LD C,A
                       0x3A, 0x00, 0x50, 0x57, // LD A,(0x5000); LD D,A
                       0x3A, 0x7F, 0x50, 0x5F, // LD A,(0x507F); LD E,A
                       0x3A, 0x80, 0x50, 0x67, // LD A,(0x5080); LD H,A
                       0x3A, 0xC0, 0x50, 0x6F, // LD A,(0x50C0); LD L,A
                       0x3A, 0x23, 0xC1,       // LD A,(0xC123): no mirror for reads
                       0x76});                 // HALT
    rom.bytes[0x3000] = 0x31;
    board->loadProgramROM(rom.bytes.data());
    board->reset();
    // This must follow reset, which clears everything from 0x4000 up.
    board->writeByte(0x4FFF, 0x42);
    board->in0 = 0x12;
    board->in1 = 0x34;
    board->writeByte(0xC123, 0x77); // lands at 0x4123
    board->runFrame();

    const Z80& cpu = *board->cpu;
    EXPECT_EQ(cpu.B, 0x31);
    EXPECT_EQ(cpu.C, 0x42);
    EXPECT_EQ(cpu.D, 0x12);
    EXPECT_EQ(cpu.E, 0x34);
    // The default switch setting, since this test never changes it.
    EXPECT_EQ(cpu.H, 0xC9);
    EXPECT_EQ(cpu.L, 0xFF);
    EXPECT_EQ(cpu.A, 0xFF);
    // The list must match exactly: opcode fetches and the loads from 0x3000 and 0x4FFF bypass
    // readByte, and the test itself must not call readByte before this point.
    EXPECT_EQ(board->reads, (std::vector<uint32_t>{0x5000, 0x507F, 0x5080, 0x50C0, 0xC123}));
}

TEST(BusContract, RetiLeavesTheBoardAlone) {
    auto board = std::make_unique<PacmanMachine>();
    // RAM and the latch are given values other than their defaults, so a handler that cleared
    // either would alter the saved state.
    board->writeByte(0x4800, 0x99);
    board->writeByte(0x5000, 1);
    std::vector<uint8_t> before(board->getStateSize()), after(board->getStateSize());
    board->saveState(before.data());
    board->notifyReti();
    board->saveState(after.data());
    EXPECT_EQ(before, after);
}

TEST(CellMap, ExamplesAndTheSixteenOffscreenOffsets) {
    auto board = std::make_unique<PacmanMachine>();
    // From offset 0x040 to 0x3BF, each run of 32 is one screen column, starting at the right edge
    // and going down from row 2. The two rows above and the two below come from the ends of the
    // RAM and run right to left.
    EXPECT_EQ(board->cellMap[0x040], 83);            // row 2, column 27
    EXPECT_EQ(board->cellMap[0x3C2], 27);            // row 0, column 27
    EXPECT_EQ(board->cellMap[0x002], 979);           // row 34, column 27
    EXPECT_EQ(board->cellMap[0x3A0], 56);            // row 2, column 0
    EXPECT_EQ(board->cellMap[0x3BF], 1008 - 28 * 3); // row 33, column 0
    EXPECT_EQ(board->cellMap[0x03D], 1008 - 28);     // row 35, column 0

    // The first two and last two offsets of each 32-byte row at both ends of the RAM have no place
    // on screen: 4 rows times 4 gives 16.
    const std::set<int32_t> offscreen{0x000, 0x001, 0x01E, 0x01F, 0x020, 0x021, 0x03E, 0x03F,
                                      0x3C0, 0x3C1, 0x3DE, 0x3DF, 0x3E0, 0x3E1, 0x3FE, 0x3FF};
    std::set<int32_t> cells;
    for (int32_t i = 0; i < 1024; ++i) {
        if (offscreen.count(i)) {
            EXPECT_EQ(board->cellMap[i], 1023) << "offset " << i;
        } else {
            EXPECT_GE(board->cellMap[i], 0) << "offset " << i;
            EXPECT_LT(board->cellMap[i], 1008) << "offset " << i;
            // The set drops duplicates. The remaining 1024 - 16 = 1008 offsets can only give 1008
            // entries, all below 1008, if no two share a cell.
            cells.insert(board->cellMap[i]);
        }
    }
    EXPECT_EQ(cells.size(), 1008u); // one-to-one onto the visible cells
}

TEST(Board, ConstructionState) {
    auto board = std::make_unique<PacmanMachine>();
    EXPECT_EQ(board->in0, 0xFF);
    EXPECT_EQ(board->in1, 0xFF);
    EXPECT_EQ(board->dipSwitches, 0xC9);
    EXPECT_EQ(board->coinCount, 0);
    EXPECT_EQ(board->getFrameCount(), 0u);
    EXPECT_EQ(board->latch, 0);
    // Program ROM starts filled with 0xFF and RAM with zeros, before anything is loaded.
    for (uint32_t a = 0; a < 0x4000; ++a)
        ASSERT_EQ(board->readByte(a), 0xFF) << a;
    for (uint32_t a = 0x4000; a < 0x5000; ++a)
        ASSERT_EQ(board->readByte(a), 0x00) << a;
    for (const SpriteState& s : board->sprites) {
        EXPECT_EQ(s.color, 0);
        // 224 is a starting value of its own, not a decoded zero register, which would give 238 or
        // 239.
        EXPECT_EQ(s.x, 224);
        EXPECT_EQ(s.y, 0);
    }
    EXPECT_EQ(board->wsg.clock, 96000u);
    EXPECT_EQ(board->cpu->SP, 0xF000u);
}

TEST(Board, ResetClearsVolatileStateOnly) {
    auto board = std::make_unique<PacmanMachine>();
    std::array<uint8_t, 0x4000> rom{};
    // Without this loop the CPU would run through the zero bytes, which are NOPs, into RAM and
    // execute the values written below.
    rom[0x0000] = 0x18; // JR $: the CPU loops in place
    rom[0x0001] = 0xFE;
    board->loadProgramROM(rom.data());
    board->writeByte(0x4040, 0x11);
    board->writeByte(0x4440, 0x22);
    board->writeByte(0x4FF0, 0xFD);
    board->writeByte(0x4FF1, 0x05);
    board->writeByte(0x5060, 0x10);
    board->writeByte(0x5061, 0x20);
    board->writeByte(0x5000, 1);
    board->writeByte(0x5007, 1);
    board->writeByte(0x5045, 0x07);
    board->writePort(0, 0xFC);
    // Set directly, because the closed coin gate would make setInputBit ignore bit 7.
    board->in0 = 0x7F;
    board->runFrame();
    // The loop leaves PC near 0, so a distinct value is needed to show that reset really sets it.
    board->cpu->PC = 0x1234;

    board->reset();
    EXPECT_EQ(board->cpu->PC, 0u);
    EXPECT_EQ(board->latch, 0);
    EXPECT_EQ(board->interruptVector, 0);
    EXPECT_EQ(board->getFrameCount(), 0u);
    // Attribute RAM is cleared too, so after a reset the zero at 0x4FF0 no longer matches the code
    // and flip that sprite 0 keeps, until the byte is written again.
    EXPECT_TRUE(std::all_of(board->memory.begin() + 0x4000, board->memory.end(),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), board->memory.begin()));
    EXPECT_EQ(board->screenVideo, decltype(board->screenVideo){});
    EXPECT_EQ(board->screenColor, decltype(board->screenColor){});
    EXPECT_EQ(board->sprites[0].color, 0);
    EXPECT_EQ(board->sprites[0].x, 224);
    // Kept: the sprites' row, code and flip, the inputs, coins and sound.
    EXPECT_EQ(board->sprites[0].y, 273 - 0x20);
    EXPECT_EQ(board->sprites[0].code, 63);
    EXPECT_EQ(board->sprites[0].flip, 1);
    EXPECT_EQ(board->in0, 0x7F);
    // The single rising edge at 0x5007 was counted before the reset; the latch is cleared, but the
    // count stays.
    EXPECT_EQ(board->coinCount, 1);
    EXPECT_EQ(board->wsg.registers[5], 0x07);
}

} // namespace
