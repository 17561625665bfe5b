#include "machine/pacman_machine.h"

#include <algorithm>

#include "machine/graphics.h"
#include "machine/waveforms.h"

namespace {

constexpr uint32_t kRamStart = 0x4000;
// The DIP-switch setting of the cabinet this emulator models.
constexpr int32_t kDefaultDipSwitches = 201;
// Reset parks every sprite just right of the 224 visible columns.
constexpr int32_t kSpriteHiddenX = 224;

// Video and colour RAM are wired to the portrait screen in three bands: the
// two bottom rows, the playfield stored column by column from the right, and
// the two top rows. The bands are 32 cells wide, so the first and last two
// offsets of the top and bottom rows fall outside the 28 visible columns.
int32_t cellForOffset(int32_t i) {
    int32_t row = 0;
    int32_t column = 0;
    if (i < 0x040) {
        row = 34 + (i >> 5);
        column = 29 - (i & 31);
    } else if (i < 0x3C0) {
        row = 2 + ((i - 64) & 31);
        column = 27 - ((i - 64) >> 5);
    } else {
        row = (i - 960) >> 5;
        column = 29 - (i & 31);
    }
    const bool visible = column >= 0 && column < PacmanMachine::kTileColumns && row >= 0 &&
                         row < PacmanMachine::kTileRows;
    return visible ? row * PacmanMachine::kTileColumns + column : PacmanMachine::kOffscreenCell;
}

} // namespace

PacmanMachine::PacmanMachine() : wsg(kWsgClock), cpu(std::make_unique<Z80>(*this)) {
    memory.fill(0xFF);
    wsg.setWaveforms(builtInWaveforms.data());
    in0 = 0xFF;
    in1 = 0xFF;
    coinCount = 0;
    reset();
    setDipSwitches(kDefaultDipSwitches);
    for (int32_t i = 0; i < static_cast<int32_t>(cellMap.size()); ++i)
        cellMap[i] = cellForOffset(i);
    // ROM and RAM read back as the memory image holds them, with nothing
    // else happening on a read: the CPU may read them without a call. The
    // ports above them still go through readByte.
    setReadWindow(memory.data(), 0, kMemorySize);
}

PacmanMachine::~PacmanMachine() = default;

void PacmanMachine::reset() {
    cpu->reset();
    latch = 0;
    interruptVector = 0;
    std::fill(memory.begin() + kRamStart, memory.end(), uint8_t{0});
    screenColor.fill(0);
    screenVideo.fill(0);
    for (SpriteState& sprite : sprites) {
        sprite.color = 0;
        sprite.x = kSpriteHiddenX;
    }
    frameCount = 0;
}

int32_t PacmanMachine::runFrame() {
    // Counted without signed overflow: the counter simply wraps after 2^32 frames.
    frameCount = static_cast<int32_t>(static_cast<uint32_t>(frameCount) + 1);
    const uint32_t overrun = cpu->run(kFrameTStates);
    cpu->setCycles(overrun);
    // The vertical blank: the CPU takes it only with its interrupts enabled.
    if (latch & kLatchInterruptEnable) cpu->interrupt(interruptVector);
    return 0;
}

void PacmanMachine::loadProgramROM(const uint8_t* rom) {
    std::copy_n(rom, kProgramRomSize, memory.begin());
}

void PacmanMachine::loadGraphicsROM(const uint8_t* tiles, const uint8_t* sprites) {
    std::copy_n(tiles, kGraphicsRomSize, tileRom.begin());
    std::copy_n(sprites, kGraphicsRomSize, spriteRom.begin());
    decodeTiles(tileRom.data(), tilePixels.data());
    decodeSprites(spriteRom.data(), spritePixels.data());
}

void PacmanMachine::loadColorPROM(const uint8_t* palette, const uint8_t* color) {
    std::copy_n(palette, kPalettePromSize, paletteProm.begin());
    std::copy_n(color, kColorPromSize, colorProm.begin());
    buildPalette(paletteProm.data(), colorProm.data(), this->palette.data());
}

// Bits 0-7 are input port 0, bits 8-15 input port 1. A bit number outside the
// two ports has no contact behind it: it reads as the resting level 1 and
// setting it changes nothing.
int32_t PacmanMachine::getInputBit(int32_t bit) {
    if (bit < 0 || bit > 15) return 1;
    const uint8_t port = bit < 8 ? in0 : in1;
    return (port >> (bit & 7)) & 1;
}

void PacmanMachine::setInputBit(int32_t bit, int32_t mode) {
    if (bit < 0 || bit > 15) return;
    // The coin and service inputs pass only while the program opens the coin gate.
    if (!(latch & kLatchCoinEnable) && bit >= 5 && bit <= 7) return;
    uint8_t& port = bit < 8 ? in0 : in1;
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    switch (mode) {
    case 0: port = static_cast<uint8_t>(port & ~mask); break;
    case 1: port = static_cast<uint8_t>(port | mask); break;
    case 2: port = static_cast<uint8_t>(port ^ mask); break;
    default: break;
    }
}

void PacmanMachine::setDipSwitches(int32_t value) {
    dipSwitches = static_cast<uint8_t>(value & 0xFF);
    // Three further switches sit on the input ports, closed (0) when set.
    struct PortSwitch {
        int32_t valueBit;
        int32_t inputBit;
    };
    constexpr PortSwitch kPortSwitches[] = {{0x400, 4}, {0x100, 12}, {0x200, 15}};
    for (const PortSwitch& s : kPortSwitches)
        setInputBit(s.inputBit, (value & s.valueBit) ? 0 : 1);
}

void PacmanMachine::renderSound(int32_t* buffer, int32_t count, uint32_t rate) {
    if (count <= 0) return;
    std::fill_n(buffer, count, 0);
    if (!(latch & kLatchSoundEnable)) return;
    wsg.setSampleRate(rate);
    wsg.mix(buffer, count);
}
