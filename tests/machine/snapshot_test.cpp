/*
 * Checks that a board's state can be written to a flat snapshot and read back without loss.
 * knownBoard() builds a board with distinctive values; the tests then look up fields at fixed
 * offsets, carry the state into another board and compare both as they go on running. Decoded
 * graphics, the palette and the sprite attributes have no fields of their own, so loading has to
 * rebuild them from the ROMs, PROMs and memory in the snapshot. The last tests load random and
 * extreme contents through exercise() and start the CPU close to a cycle counter wrap.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "machine/pacman_machine.h"
#include "machine/waveforms.h"
#include "rom_image.h"

namespace {

// The board part takes 31081 bytes, the sound part 308 and the CPU part 34. A field added, removed
// or resized moves the offsets behind it, which these tests spell out as numbers.
constexpr int32_t kSize = 31423;

// Each byte is widened before the shift; a byte of 0x80 or more shifted left by 24 as an int would
// not fit.
uint32_t readBig32(const std::vector<uint8_t>& buffer, size_t offset) {
    return static_cast<uint32_t>(buffer[offset]) << 24 |
           static_cast<uint32_t>(buffer[offset + 1]) << 16 |
           static_cast<uint32_t>(buffer[offset + 2]) << 8 | buffer[offset + 3];
}
uint16_t readBig16(const std::vector<uint8_t>& buffer, size_t offset) {
    return static_cast<uint16_t>(buffer[offset] << 8 | buffer[offset + 1]);
}
template <typename Array>
bool bytesAt(const std::vector<uint8_t>& buffer, size_t offset, const Array& a) {
    // size() counts elements, so this compares the whole array only when its elements are single
    // bytes.
    return std::memcmp(buffer.data() + offset, a.data(), a.size()) == 0;
}

// A board in a state where every stored field has a value of its own.
std::unique_ptr<PacmanMachine> knownBoard() {
    auto board = std::make_unique<PacmanMachine>();
    RomImage rom;
    // An odd factor makes any 256 consecutive bytes all different, so a block stored at a shifted
    // offset does not compare equal. The graphics and PROM patterns below use other factors, so
    // that one block cannot pass for another.
    for (size_t i = 0; i < rom.bytes.size(); ++i)
        rom.bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    board->loadProgramROM(rom.bytes.data());
    std::vector<uint8_t> tiles(4096), sprites(4096);
    for (size_t i = 0; i < 4096; ++i) {
        tiles[i] = static_cast<uint8_t>(i * 7 + 5);
        sprites[i] = static_cast<uint8_t>(i * 11 + 9);
    }
    board->loadGraphicsROM(tiles.data(), sprites.data());
    std::array<uint8_t, 32> palette{};
    std::array<uint8_t, 256> color{};
    for (int32_t i = 0; i < 32; ++i)
        palette[i] = static_cast<uint8_t>(i * 37 + 3);
    for (int32_t i = 0; i < 256; ++i)
        color[i] = static_cast<uint8_t>(i * 5 + 2);
    board->loadColorPROM(palette.data(), color.data());

    // Goes through the memory map, so that the writes also reach the state the board keeps beside
    // memory, such as the screen arrays and sprite attributes. The added high byte makes one
    // 256-byte page differ from the next.
    for (uint32_t a = 0x4000; a < 0x5000; ++a)
        board->writeByte(a, static_cast<uint8_t>(a * 3 + (a >> 8)));
    // The coordinate registers alternate x and y: sprite n has x at 0x5060 + 2n and y one above.
    for (uint32_t n = 0; n < 16; ++n)
        board->writeByte(0x5060 + n, static_cast<uint8_t>(n * 9));
    // Must follow the register writes, which set this x as well. A negative value shows whether
    // the sign survives.
    board->sprites[0].x = -17;
    board->in0 = 0x12;
    board->in1 = 0x34;
    board->interruptVector = 0x56;
    board->dipSwitches = 0x78;
    board->latch = 0x9A;
    board->coinCount = -2;

    board->wsg.setSampleRate(44100);
    // Three phases with differing bytes, two of them with the top bit set, to expose swapped bytes
    // or a lost high bit.
    board->wsg.phase = {0x01020304, 0xA0B0C0D0, 0xFFFFFFFF};
    for (int32_t r = 0; r < 32; ++r)
        board->wsg.writeRegister(r, static_cast<uint8_t>(0x80 + r));

    // The values rise in the order the snapshot stores the registers, main before alternate, so a
    // swapped pair is easy to spot.
    Z80& cpu = *board->cpu;
    cpu.A = 0x11, cpu.altA = 0x22, cpu.B = 0x33, cpu.altB = 0x44, cpu.C = 0x55, cpu.altC = 0x66;
    cpu.D = 0x77, cpu.altD = 0x88, cpu.E = 0x99, cpu.altE = 0xAA, cpu.H = 0xBB, cpu.altH = 0xCC;
    cpu.L = 0xDD, cpu.altL = 0xEE, cpu.F = 0xD7, cpu.altF = 0x28;
    cpu.I = 0xAB, cpu.R = 0x5C, cpu.IX = 0x1234, cpu.IY = 0x5678, cpu.PC = 0x9ABC, cpu.SP = 0xDEF0;
    cpu.interruptState = 0x62;
    // Needs more than 16 bits, so a counter cut to two bytes on the way would be noticed.
    cpu.cycles = 0x12345;
    return board;
}

TEST(Snapshot, LayoutFieldByField) {
    auto board = knownBoard();
    EXPECT_EQ(board->getStateSize(), kSize);
    // The 16 extra bytes keep their fill unless saveState() writes beyond the size it reports.
    std::vector<uint8_t> buffer(kSize + 16, 0xEE);
    EXPECT_EQ(board->saveState(buffer.data()), kSize);
    for (size_t i = kSize; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xEE) << "written past the end";

    // Memory comes first and fills 20480 = 0x5000 bytes, so a memory address is also its offset in
    // the snapshot.
    EXPECT_TRUE(bytesAt(buffer, 0, board->memory));
    EXPECT_TRUE(bytesAt(buffer, 20480, board->screenVideo));
    EXPECT_TRUE(bytesAt(buffer, 21504, board->screenColor));
    EXPECT_TRUE(bytesAt(buffer, 22528, board->paletteProm));
    EXPECT_TRUE(bytesAt(buffer, 22560, board->colorProm));
    EXPECT_TRUE(bytesAt(buffer, 22816, board->tileRom));
    EXPECT_TRUE(bytesAt(buffer, 26912, board->spriteRom));
    EXPECT_EQ(buffer[31008], 0x12);
    EXPECT_EQ(buffer[31009], 0x34);
    EXPECT_EQ(buffer[31010], 0x56);
    EXPECT_EQ(buffer[31011], 0x78);
    EXPECT_EQ(buffer[31012], 0x9A);
    // The coin count is signed: -2 is stored as 0xFFFFFFFE.
    EXPECT_EQ(readBig32(buffer, 31013), 0xFFFFFFFEu);
    // Sprite 0 x = -17 in two's complement, most significant byte first.
    EXPECT_EQ((std::array<uint8_t, 4>{buffer[31017], buffer[31018], buffer[31019], buffer[31020]}),
              (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xEF}));
    // A sprite takes eight bytes here, x and then y. Its code, flip and colour are not in this
    // block, since they follow from the attribute bytes in memory.
    for (int32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(static_cast<int32_t>(readBig32(buffer, 31017 + 8 * n)), board->sprites[n].x) << n;
        EXPECT_EQ(static_cast<int32_t>(readBig32(buffer, 31021 + 8 * n)), board->sprites[n].y) << n;
    }
    EXPECT_EQ(readBig32(buffer, 31017 + 8), 238u - 18u); // sprite 1 x, written as 18

    // Sound part.
    EXPECT_EQ(readBig32(buffer, 31081), 96000u);
    // The rate given to setSampleRate() in knownBoard().
    EXPECT_EQ(readBig32(buffer, 31085), 44100u);
    EXPECT_EQ(readBig32(buffer, 31089), 0x01020304u);
    EXPECT_EQ(readBig32(buffer, 31093), 0xA0B0C0D0u);
    EXPECT_EQ(readBig32(buffer, 31097), 0xFFFFFFFFu);
    EXPECT_TRUE(bytesAt(buffer, 31101, board->wsg.registers));
    // knownBoard() loads no waveforms, so the board still holds the built-in ones, and the
    // snapshot carries a full copy of 256 bytes.
    EXPECT_TRUE(bytesAt(buffer, 31133, builtInWaveforms));

    // CPU part: main and alternate registers paired.
    const std::array<uint8_t, 16> registers{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                            0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xD7, 0x28};
    EXPECT_TRUE(bytesAt(buffer, 31389, registers));
    EXPECT_EQ(buffer[31405], 0xAB);
    EXPECT_EQ(buffer[31406], 0x5C);
    EXPECT_EQ(readBig16(buffer, 31407), 0x1234);
    EXPECT_EQ(readBig16(buffer, 31409), 0x5678);
    EXPECT_EQ(readBig16(buffer, 31411), 0x9ABC);
    EXPECT_EQ(readBig16(buffer, 31413), 0xDEF0);
    // The interrupt state takes four bytes, although the value here fits in one.
    EXPECT_EQ(readBig32(buffer, 31415), 0x62u);
    EXPECT_EQ((std::array<uint8_t, 4>{buffer[31419], buffer[31420], buffer[31421], buffer[31422]}),
              (std::array<uint8_t, 4>{0x00, 0x01, 0x23, 0x45}));
}

void expectSameCpu(const Z80& a, const Z80& b) {
    // Widens every register to 32 bits so that one comparison covers them all. A CPU field missing
    // from this list would go unchecked.
    const auto registers = [](const Z80& c) {
        return std::array<uint32_t, 24>{c.A,
                                        c.F,
                                        c.B,
                                        c.C,
                                        c.D,
                                        c.E,
                                        c.H,
                                        c.L,
                                        c.altA,
                                        c.altF,
                                        c.altB,
                                        c.altC,
                                        c.altD,
                                        c.altE,
                                        c.altH,
                                        c.altL,
                                        c.IX,
                                        c.IY,
                                        c.PC,
                                        c.SP,
                                        c.I,
                                        c.R,
                                        c.interruptState,
                                        c.cycles};
    };
    EXPECT_EQ(registers(a), registers(b));
}

void expectSameSprites(const PacmanMachine& a, const PacmanMachine& b) {
    // Compares all five fields, including the three that loading has to work out from memory.
    for (int32_t n = 0; n < 8; ++n) {
        const SpriteState& s = a.sprites[n];
        const SpriteState& t = b.sprites[n];
        EXPECT_EQ((std::array<int32_t, 5>{s.flip, s.x, s.y, s.code, s.color}),
                  (std::array<int32_t, 5>{t.flip, t.x, t.y, t.code, t.color}))
            << "sprite " << n;
    }
}

TEST(Snapshot, RoundTripIntoAnotherBoard) {
    auto a = knownBoard();
    std::vector<uint8_t> buffer(kSize);
    ASSERT_EQ(a->saveState(buffer.data()), kSize);

    // The second board starts from different PROMs and has run some frames.
    auto b = std::make_unique<PacmanMachine>();
    // Different PROMs give this board another palette, so the later match can come only from the
    // load.
    std::array<uint8_t, 32> otherPalette{};
    std::array<uint8_t, 256> otherColor{};
    otherPalette.fill(0x07);
    otherColor.fill(0x01);
    b->loadColorPROM(otherPalette.data(), otherColor.data());
    for (int32_t i = 0; i < 5; ++i)
        b->runFrame();
    // Guards the test itself: if the palettes were equal already, a load that forgot to rebuild
    // would still pass.
    ASSERT_NE(b->palette, a->palette);

    EXPECT_EQ(b->loadState(buffer.data()), kSize);
    EXPECT_EQ(b->getFrameCount(), 5u); // kept across the load
    EXPECT_EQ(b->memory, a->memory);
    EXPECT_EQ(b->tileRom, a->tileRom);
    EXPECT_EQ(b->spriteRom, a->spriteRom);
    EXPECT_EQ(b->screenVideo, a->screenVideo);
    EXPECT_EQ(b->screenColor, a->screenColor);
    EXPECT_EQ(b->colorProm, a->colorProm);
    EXPECT_EQ(b->paletteProm, a->paletteProm);
    // The snapshot holds only the raw graphics ROMs, so equal pixels mean that the load decoded
    // them again.
    EXPECT_EQ(b->tilePixels, a->tilePixels);
    EXPECT_EQ(b->spritePixels, a->spritePixels);
    EXPECT_EQ(b->palette, a->palette); // rebuilt from the snapshot's PROMs
    EXPECT_EQ(b->dipSwitches, a->dipSwitches);
    EXPECT_EQ(b->in0, a->in0);
    EXPECT_EQ(b->in1, a->in1);
    EXPECT_EQ(b->latch, a->latch);
    EXPECT_EQ(b->interruptVector, a->interruptVector);
    EXPECT_EQ(b->coinCount, a->coinCount);
    EXPECT_EQ(b->cellMap, a->cellMap);
    expectSameSprites(*a, *b);
    EXPECT_EQ(b->wsg.clock, a->wsg.clock);
    EXPECT_EQ(b->wsg.sampleRate, a->wsg.sampleRate);
    EXPECT_EQ(b->wsg.registers, a->wsg.registers);
    EXPECT_EQ(b->wsg.prom, a->wsg.prom);
    EXPECT_EQ(b->wsg.samples, a->wsg.samples);
    EXPECT_EQ(b->wsg.phase, a->wsg.phase);
    expectSameCpu(*a->cpu, *b->cpu);

    // Saved again, the second board gives the same bytes, and both draw the same picture.
    std::vector<uint8_t> again(kSize);
    b->saveState(again.data());
    // Catches a field that loads into the wrong place or gets altered on the way.
    EXPECT_EQ(again, buffer);
    std::vector<uint8_t> pictureA(224 * 288), pictureB(224 * 288);
    a->renderScreen(pictureA.data());
    b->renderScreen(pictureB.data());
    EXPECT_EQ(pictureA, pictureB);
    // The next frames agree too, sound included.
    a->frameCount = b->frameCount;
    // The load left the frame counters apart, so they were made equal first. From here any state
    // the load failed to restore can show up as a difference in the bytes saved after three
    // frames.
    for (int32_t i = 0; i < 3; ++i) {
        a->runFrame();
        b->runFrame();
    }
    a->saveState(buffer.data());
    b->saveState(again.data());
    EXPECT_EQ(again, buffer);
    std::vector<int32_t> soundA(256), soundB(256);
    // Enabled on both boards so that the voices are mixed; two muted boards could agree without
    // proving anything about the sound state.
    a->latch |= PacmanMachine::kLatchSoundEnable;
    b->latch |= PacmanMachine::kLatchSoundEnable;
    a->renderSound(soundA.data(), 256, 22050);
    b->renderSound(soundB.data(), 256, 22050);
    EXPECT_EQ(soundA, soundB);
}

// The decoded graphics and the palette follow the snapshot's ROMs and PROMs
// whichever of them differs from what the board holds, and a snapshot of the
// board's own set leaves them as they are. Each case loads a snapshot whose
// one part differs, then the original again.
TEST(Snapshot, DerivedTablesFollowWhicheverRomOrPromChanged) {
    struct Change {
        const char* part;
        // Offset 0 marks the case that changes every ROM and PROM. It lies in program memory, so
        // no single-part case needs it.
        size_t offset; // in the snapshot
    };
    const Change changes[] = {
        {"palette PROM", 22528 + 5}, {"colour PROM", 22560 + 200},
        {"tile ROM", 22816 + 100},   {"sprite ROM", 26912 + 4000},
        {"everything", 0},
    };
    // Takes the source ROMs and PROMs along with the tables made from them, so a table rebuilt
    // from stale input does not pass.
    const auto derived = [](const PacmanMachine& b) {
        return std::make_tuple(b.tilePixels, b.spritePixels, b.palette, b.tileRom, b.spriteRom,
                               b.paletteProm, b.colorProm);
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.part);
        auto board = knownBoard();
        std::vector<uint8_t> original(kSize), changed(kSize);
        board->saveState(original.data());
        const auto originalTables = derived(*board);

        // What a board that was given the changed ROMs itself would hold.
        changed = original;
        if (c.offset != 0) {
            // The complement differs from any byte, so the part is sure to change.
            changed[c.offset] = static_cast<uint8_t>(~changed[c.offset]);
        } else {
            // Covers both PROMs and both graphics ROMs. v * 3 + 1 never equals v modulo 256, since
            // 2 * v + 1 is odd, so every byte changes.
            for (size_t i = 22528; i < 31008; ++i)
                changed[i] = static_cast<uint8_t>(changed[i] * 3 + 1);
        }
        auto reference = std::make_unique<PacmanMachine>();
        // The loaders get pointers straight into the snapshot, where these blocks lie in their raw
        // form.
        reference->loadGraphicsROM(&changed[22816], &changed[26912]);
        reference->loadColorPROM(&changed[22528], &changed[22560]);

        EXPECT_EQ(board->loadState(changed.data()), kSize);
        EXPECT_TRUE(derived(*board) == derived(*reference));
        // Returning to the original must rebuild the tables again. The second load of the same
        // bytes covers the case where nothing differs from what the board holds.
        EXPECT_EQ(board->loadState(original.data()), kSize);
        EXPECT_TRUE(derived(*board) == originalTables);
        EXPECT_EQ(board->loadState(original.data()), kSize);
        EXPECT_TRUE(derived(*board) == originalTables);
    }
}

TEST(Snapshot, SpriteAttributesComeFromMemory) {
    auto board = std::make_unique<PacmanMachine>();
    std::vector<uint8_t> buffer(kSize);
    board->saveState(buffer.data());
    // Sprite n has its attribute bytes at 0x4FF0 + 2n and 0x4FF1 + 2n, so sprite 3 is at + 6. 0xFE
    // is 63 << 2 | 2.
    buffer[0x4FF0 + 6] = 0xFE; // sprite 3: code 63, flip 2
    buffer[0x4FF1 + 6] = 0x41;
    board->loadState(buffer.data());
    EXPECT_EQ(board->sprites[3].code, 63);
    EXPECT_EQ(board->sprites[3].flip, 2);
    EXPECT_EQ(board->sprites[3].color, 0x41);
}

TEST(Snapshot, SpeedPatchBothWaysAndRefusals) {
    auto board = std::make_unique<PacmanMachine>();
    RomImage rom;
    rom.bytes[0x180B] = 0xBE;
    rom.bytes[0x1FFD] = 0x00;
    board->loadProgramROM(rom.bytes.data());
    struct Step {
        int32_t enable;
        int32_t result;
        uint8_t a;
        uint8_t b;
    };
    // The result is 1 when the call changed the ROM and 0 when it was already in the wanted state;
    // 7 counts as on. Both byte pairs add up to 0xBE (0xBE + 0x00 and 0x01 + 0xBD), so the sum of
    // the ROM's bytes stays the same.
    const Step steps[] = {
        {1, 1, 0x01, 0xBD}, {1, 0, 0x01, 0xBD}, {0, 1, 0xBE, 0x00},
        {0, 0, 0xBE, 0x00}, {7, 1, 0x01, 0xBD},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(board->setSpeedPatch(s.enable), s.result) << "enable " << s.enable;
        EXPECT_EQ(board->memory[0x180B], s.a);
        EXPECT_EQ(board->memory[0x1FFD], s.b);
    }
    // Half-patched or foreign bytes: neither call touches the ROM.
    const std::array<std::array<uint8_t, 2>, 3> foreign{{{0xBE, 0xBD}, {0x01, 0x00}, {0xFF, 0xFF}}};
    for (const auto& bytes : foreign) {
        board->memory[0x180B] = bytes[0];
        board->memory[0x1FFD] = bytes[1];
        // A full copy, so that a write anywhere in memory would be noticed, not just at the two
        // patch addresses.
        const auto memory = board->memory;
        EXPECT_EQ(board->setSpeedPatch(1), 0);
        EXPECT_EQ(board->setSpeedPatch(0), 0);
        EXPECT_EQ(board->memory, memory);
    }
}

// Whatever 31423 bytes a snapshot holds, the board must go on running,
// drawing and mixing inside its own arrays. The sanitizer build turns any
// stray access or undefined arithmetic into a failure.
void exercise(PacmanMachine& board, const std::vector<uint8_t>& snapshot) {
    // A failed ASSERT ends only this helper, so the caller carries on with its next snapshot.
    ASSERT_EQ(board.loadState(snapshot.data()), kSize);
    std::vector<uint8_t> picture(224 * 288 + 64, 0xA5);
    std::vector<int32_t> sound(512 + 16, 0x5A5A5A5A);
    for (int32_t frame = 0; frame < 2; ++frame) {
        board.runFrame();
        board.renderScreen(picture.data());
        // Rate 0 would be a division by zero if used as a divisor unchecked, while 1 and
        // 0xFFFFFFFF are the ends of the remaining range.
        for (uint32_t rate : {0u, 1u, 22050u, 0xFFFFFFFFu}) {
            board.renderSound(sound.data(), 512, rate);
            // Toggled once per rate, so the four rates together leave the bit as the frame left
            // it.
            board.latch ^= PacmanMachine::kLatchSoundEnable; // both paths
            board.renderSound(sound.data(), 512, rate);
        }
    }
    for (size_t i = 224 * 288; i < picture.size(); ++i)
        ASSERT_EQ(picture[i], 0xA5);
    for (size_t i = 512; i < sound.size(); ++i)
        ASSERT_EQ(sound[i], 0x5A5A5A5A);
    // Whatever the program did, both must still be 16-bit addresses after two frames.
    EXPECT_LT(board.cpu->PC, 0x10000u);
    EXPECT_LT(board.cpu->SP, 0x10000u);
}

TEST(Snapshot, RandomSnapshotsAreSafe) {
    // A fixed seed gives the same snapshots on every run, so a failing round can be repeated.
    std::mt19937 random(20261222);
    // One board serves all rounds, so each load also has to cope with the state the previous
    // snapshot left behind.
    auto board = std::make_unique<PacmanMachine>();
    std::vector<uint8_t> snapshot(kSize);
    for (int32_t round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        for (uint8_t& b : snapshot)
            b = static_cast<uint8_t>(random());
        exercise(*board, snapshot);
    }
}

TEST(Snapshot, ExtremeSnapshotsAreSafe) {
    auto board = std::make_unique<PacmanMachine>();
    std::vector<uint8_t> snapshot(kSize);
    board->saveState(snapshot.data());
    const std::vector<uint8_t> valid = snapshot;
    // Includes values next to the signed limits: 0x7FFFFFF0 + 15 still fits in an int32_t but + 16
    // does not, and 0x80000010 is 16 above the minimum.
    const uint32_t extremes[] = {0x00000000, 0xFFFFFFFF, 0x80000000,
                                 0x7FFFFFFF, 0x7FFFFFF0, 0x80000010};
    for (uint8_t fill : {0x00, 0xFF, 0x80, 0x7F}) {
        // The plus turns the byte into an int, so the trace prints a number instead of a
        // character.
        SCOPED_TRACE(+fill);
        std::fill(snapshot.begin(), snapshot.end(), fill);
        exercise(*board, snapshot);
    }
    for (uint32_t value : extremes) {
        SCOPED_TRACE(value);
        // Starts from a valid snapshot each time, so that nothing carries over from the value
        // before.
        snapshot = valid;
        // Every 32-bit field of the board, sound and CPU parts at once,
        // with sprites that would be visible by their attributes.
        const auto put = [&](size_t offset) {
            for (int32_t i = 0; i < 4; ++i)
                snapshot[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        };
        // The coin count, followed by the x and y of the eight sprites.
        put(31013);
        for (int32_t n = 0; n < 16; ++n)
            put(31017 + 4 * n);
        // Clock, sample rate and the three phases, followed by the CPU's interrupt state and cycle
        // counter.
        for (int32_t n = 0; n < 5; ++n)
            put(31081 + 4 * n);
        put(31415);
        put(31419);
        for (int32_t n = 0; n < 8; ++n) {
            // 37 leaves a remainder of 1 when divided by 4, so the low two bits step through all
            // four flips twice. Colour 0xFF is non-zero and does not hide the sprite.
            snapshot[0x4FF0 + 2 * n] = static_cast<uint8_t>(n * 37);
            snapshot[0x4FF1 + 2 * n] = 0xFF;
        }
        std::fill(snapshot.begin() + 31101, snapshot.begin() + 31133, uint8_t{0xFF}); // loud voices
        // Fills the waveforms with the lowest byte of the value, for example 0x10 for 0x80000010.
        std::fill(snapshot.begin() + 31133, snapshot.begin() + 31389, static_cast<uint8_t>(value));
        snapshot[31012] = 0xFF; // every latch bit
        exercise(*board, snapshot);
    }
}

TEST(Snapshot, FramesKeepRunningAfterAHugeCycleCount) {
    // A snapshot taken with the cycle counter about to wrap must not stall the CPU.
    auto board = std::make_unique<PacmanMachine>();
    RomImage rom;
    // An endless loop that counts in RAM. The jump ends at 0x0006 and 0xFD is -3, so it returns to
    // the INC at 0x0003.
    rom.place(0x0000, {
                          0x21, 0x00, 0x48, // LD HL,0x4800
                          0x34,             // INC (HL)
                          0x18, 0xFD,       // JR 0x0003
                      });
    board->loadProgramROM(rom.bytes.data());
    board->reset();
    // 256 cycles short of wrapping to 0, so the counter passes its limit early in the first frame.
    board->cpu->cycles = 0xFFFFFF00;
    board->runFrame();
    board->runFrame();
    // The counter must be back to a small remainder after the frames instead of staying near its
    // maximum, and the RAM byte shows that the program really ran.
    EXPECT_LT(board->cpu->cycles, 64u);
    EXPECT_NE(board->memory[0x4800], 0);
}

} // namespace
