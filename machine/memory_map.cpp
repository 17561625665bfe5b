#include "machine/pacman_machine.h"

#include <array>

// The Z80's view of the board. Reads decode the full 16-bit address; writes
// ignore address line 15, so 0x8000-0xFFFF mirror 0x0000-0x7FFF for writes only.

namespace {

constexpr uint32_t kVideoRam = 0x4000;
constexpr uint32_t kColorRam = 0x4400;
constexpr uint32_t kWorkRam = 0x4800;
constexpr uint32_t kIoStart = 0x5000;
constexpr uint32_t kIn1 = 0x5040;
constexpr uint32_t kDipSwitches = 0x5080;
constexpr uint32_t kUnmappedReads = 0x50C0;
constexpr uint32_t kLatchEnd = 0x5008;
constexpr uint32_t kSoundRegisters = 0x5040;
constexpr uint32_t kSpritePositions = 0x5060;
constexpr uint32_t kSpritePositionsEnd = 0x5070;

// The latch bit that each of the addresses 0x5000-0x5007 drives; 0x5002 drives none.
constexpr std::array<uint8_t, 8> kLatchBits{
    PacmanMachine::kLatchInterruptEnable,
    PacmanMachine::kLatchSoundEnable,
    0,
    PacmanMachine::kLatchFlipScreen,
    0x02,
    0x04,
    PacmanMachine::kLatchCoinEnable,
    PacmanMachine::kLatchCoinCounter,
};

// The position registers count from the other side of the screen; the first
// three sprites are latched one pixel later in the line, so they sit one
// column further left.
constexpr int32_t kSpriteXBase = 239;
constexpr int32_t kSpriteXBaseEarly = 238;
constexpr int32_t kSpriteEarlyCount = 3;
constexpr int32_t kSpriteYBase = 273;

} // namespace

uint8_t PacmanMachine::readByte(uint32_t address) {
    address &= 0xFFFF;
    if (address < kIoStart) return memory[address];
    if (address < kIn1) return in0;
    if (address < kDipSwitches) return in1;
    if (address < kUnmappedReads) return dipSwitches;
    return 0xFF;
}

void PacmanMachine::writeByte(uint32_t address, uint8_t value) {
    address &= 0x7FFF;
    if (address < kVideoRam) return; // program ROM
    if (address < kIoStart) {
        memory[address] = value;
        if (address < kColorRam)
            screenVideo[cellMap[address - kVideoRam]] = value;
        else if (address < kWorkRam)
            screenColor[cellMap[address - kColorRam]] = value;
        else if (address >= kSpriteAttributes)
            writeSpriteAttribute(address - kSpriteAttributes, value);
        return;
    }
    if (address < kLatchEnd) {
        setLatchBit(kLatchBits[address - kIoStart], value);
    } else if (address >= kSoundRegisters && address < kSpritePositions) {
        wsg.writeRegister(static_cast<int32_t>(address - kSoundRegisters), value);
    } else if (address >= kSpritePositions && address < kSpritePositionsEnd) {
        writeSpritePosition(address - kSpritePositions, value);
    }
}

uint8_t PacmanMachine::readPort(int32_t) {
    return 0;
}

void PacmanMachine::writePort(int32_t port, uint8_t value) {
    // Port 0 latches the byte the board puts on the data bus when it
    // interrupts: the low byte of the mode-2 vector address.
    if (port == 0) interruptVector = value;
}

void PacmanMachine::setLatchBit(uint8_t mask, uint8_t value) {
    const bool set = value & 1;
    // The coin counter is a solenoid that clicks on each rising edge.
    if (mask == kLatchCoinCounter && set && !(latch & kLatchCoinCounter))
        coinCount = static_cast<int32_t>(static_cast<uint32_t>(coinCount) + 1);
    latch = static_cast<uint8_t>(set ? latch | mask : latch & ~mask);
}

void PacmanMachine::writeSpriteAttribute(uint32_t offset, uint8_t value) {
    SpriteState& sprite = sprites[offset >> 1];
    if (offset & 1) {
        sprite.color = value;
    } else {
        sprite.flip = value & 3;
        sprite.code = value >> 2;
    }
}

void PacmanMachine::writeSpritePosition(uint32_t offset, uint8_t value) {
    const int32_t n = static_cast<int32_t>(offset >> 1);
    SpriteState& sprite = sprites[static_cast<size_t>(n)];
    if (offset & 1)
        sprite.y = kSpriteYBase - value;
    else
        sprite.x = (n < kSpriteEarlyCount ? kSpriteXBaseEarly : kSpriteXBase) - value;
}
