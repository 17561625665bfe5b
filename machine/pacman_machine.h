#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "machine/machine.h"
#include "machine/wsg.h"
#include "z80/z80.h"

// One hardware sprite as the video circuit sees it, decoded from the sprite
// attribute RAM (flip, code, colour) and the position registers (x, y).
struct SpriteState {
    int32_t flip;  // bit 0 reverses the rows, bit 1 the columns
    int32_t x;     // screen column of the left edge
    int32_t y;     // screen row of the top edge
    int32_t code;  // sprite number 0-63
    int32_t color; // colour byte; its low 6 bits pick the colour set, 0 hides the sprite
};

// The Pac-Man board around one Z80: program ROM, video and colour RAM, work
// RAM, eight sprites, the output latch, two input ports, the DIP switches and
// the sound generator's registers.
class PacmanMachine : public Machine {
  public:
    // Picture size of the IndexBuffer the renderer fills.
    static constexpr int32_t kScreenWidth = 224;
    static constexpr int32_t kScreenHeight = 288;
    static constexpr int32_t kTileColumns = 28;
    static constexpr int32_t kTileRows = 36;
    static constexpr int32_t kCellCount = kTileColumns * kTileRows; // 1008
    // The cell that collects writes to the 16 off-screen RAM offsets.
    static constexpr int32_t kOffscreenCell = 1023;

    static constexpr int32_t kMemorySize = 0x5000;
    static constexpr int32_t kProgramRomSize = 0x4000;
    static constexpr int32_t kGraphicsRomSize = 4096;
    static constexpr int32_t kPalettePromSize = 32;
    static constexpr int32_t kColorPromSize = 256;
    static constexpr int32_t kTilePixelsSize = 256 * 64;
    static constexpr int32_t kSpritePixelsSize = 64 * 256;
    static constexpr int32_t kSpriteCount = 8;
    // Flip, code and colour of the eight sprites, two bytes each, at the top of work RAM.
    static constexpr uint32_t kSpriteAttributes = 0x4FF0;
    static constexpr int32_t kPaletteSize = 256;

    // One video frame: 3072000 T-states per second at 60 frames per second.
    static constexpr uint32_t kFrameTStates = 51200;
    static constexpr uint32_t kWsgClock = 96000;

    // Bits of the output latch.
    static constexpr uint8_t kLatchFlipScreen = 0x01;
    static constexpr uint8_t kLatchInterruptEnable = 0x08;
    static constexpr uint8_t kLatchSoundEnable = 0x10;
    static constexpr uint8_t kLatchCoinEnable = 0x20;
    static constexpr uint8_t kLatchCoinCounter = 0x40;

    // Board part, sound part, CPU part.
    static constexpr int32_t kBoardStateSize = 31081;
    static constexpr int32_t kStateSize = kBoardStateSize + Wsg::kStateSize + Z80::kStateSize;
    static_assert(kStateSize == 31423, "a board snapshot is 31423 bytes");
    static_assert(Z80::kStateSize == 34, "the CPU part of a snapshot is 34 bytes");

    PacmanMachine();
    ~PacmanMachine() override;

    uint8_t readByte(uint32_t address) override;
    void writeByte(uint32_t address, uint8_t value) override;
    uint8_t readPort(int32_t port) override;
    void writePort(int32_t port, uint8_t value) override;

    virtual void reset();
    virtual int32_t runFrame();
    virtual void loadProgramROM(const uint8_t* rom);
    virtual void loadGraphicsROM(const uint8_t* tiles, const uint8_t* sprites);
    virtual void loadColorPROM(const uint8_t* palette, const uint8_t* color);
    virtual int32_t getInputBit(int32_t bit);
    virtual void setInputBit(int32_t bit, int32_t mode);
    virtual void renderSound(int32_t* buffer, int32_t count, uint32_t rate);
    virtual void renderScreen(uint8_t* buffer);
    virtual int32_t getStateSize();
    virtual int32_t saveState(uint8_t* buffer);
    virtual int32_t loadState(const uint8_t* buffer);
    virtual int32_t setSpeedPatch(int32_t enable);

    void setDipSwitches(int32_t value);
    uint32_t getFrameCount() const { return static_cast<uint32_t>(frameCount); }
    const uint32_t* getPalette() const { return palette.data(); }

    // The two layers of the renderer: one 8 x 8 tile at (x, y), turned by 180
    // degrees while the flip-screen latch is set, and sprite n on top.
    void drawTile(uint8_t* buffer, uint32_t tile, int32_t x, int32_t y, uint8_t color) const;
    void drawSprite(uint8_t* buffer, int32_t n) const;

    // The board's state in the order of the hardware description, open to
    // tests and tools like test clips on the board. tilePixels, spritePixels
    // and palette are decoded from tileRom, spriteRom and the two PROMs by
    // the operations that load those; loadState decodes only what differs
    // from the bytes the board holds.
    std::array<uint8_t, kMemorySize> memory{};
    std::array<uint8_t, kGraphicsRomSize> tileRom{};
    std::array<uint8_t, kGraphicsRomSize> spriteRom{};
    std::array<uint8_t, 1024> screenVideo{};
    std::array<uint8_t, 1024> screenColor{};
    std::array<uint8_t, kColorPromSize> colorProm{};
    std::array<uint8_t, kPalettePromSize> paletteProm{};
    std::array<uint8_t, kTilePixelsSize> tilePixels{};
    std::array<uint8_t, kSpritePixelsSize> spritePixels{};
    uint8_t dipSwitches = 0;
    uint8_t in0 = 0xFF;
    uint8_t in1 = 0xFF;
    uint8_t latch = 0;
    uint8_t interruptVector = 0;
    int32_t coinCount = 0;
    int32_t frameCount = 0;
    Wsg wsg;
    std::unique_ptr<Z80> cpu;
    std::array<SpriteState, kSpriteCount> sprites{};
    std::array<uint32_t, kPaletteSize> palette{};
    std::array<int32_t, 1024> cellMap{};

  private:
    void setLatchBit(uint8_t mask, uint8_t value);
    void writeSpriteAttribute(uint32_t offset, uint8_t value);
    void writeSpritePosition(uint32_t offset, uint8_t value);
};
