#include <algorithm>
#include <array>
#include <cstddef>

#include "machine/graphics.h"
#include "machine/pacman_machine.h"
#include "machine/state_io.h"

// The snapshot: the board part (memory, screen copies, PROMs, graphics ROMs,
// ports, latch, coin count, sprite positions), then the sound generator's
// part and the CPU's part. No header: the layout itself is the format.

namespace {

// The speed patch shortens two waits of the program: its bytes as shipped and patched.
constexpr uint32_t kPatchAddressA = 0x180B;
constexpr uint32_t kPatchAddressB = 0x1FFD;
constexpr std::array<uint8_t, 2> kUnpatched{0xBE, 0x00};
constexpr std::array<uint8_t, 2> kPatched{0x01, 0xBD};

} // namespace

int32_t PacmanMachine::getStateSize() {
    return kStateSize;
}

int32_t PacmanMachine::saveState(uint8_t* buffer) {
    StateWriter out(buffer);
    out.bytes(memory.data(), kMemorySize);
    out.bytes(screenVideo.data(), static_cast<int32_t>(screenVideo.size()));
    out.bytes(screenColor.data(), static_cast<int32_t>(screenColor.size()));
    out.bytes(paletteProm.data(), kPalettePromSize);
    out.bytes(colorProm.data(), kColorPromSize);
    out.bytes(tileRom.data(), kGraphicsRomSize);
    out.bytes(spriteRom.data(), kGraphicsRomSize);
    out.u8(in0);
    out.u8(in1);
    out.u8(interruptVector);
    out.u8(dipSwitches);
    out.u8(latch);
    out.s32(coinCount);
    for (const SpriteState& sprite : sprites) {
        out.s32(sprite.x);
        out.s32(sprite.y);
    }
    const int32_t board = out.written();
    const int32_t sound = wsg.saveState(buffer + board);
    return board + sound + cpu->saveState(buffer + board + sound);
}

namespace {

template <size_t n> bool sameBytes(const uint8_t* bytes, const std::array<uint8_t, n>& held) {
    return std::equal(held.begin(), held.end(), bytes);
}

} // namespace

// The decoded graphics and the palette are derived from the graphics ROMs and
// the PROMs, which a snapshot carries but which hardly ever change from one
// snapshot to the next (run-ahead and rewind load one every frame): what is
// the same as the board holds is neither copied nor decoded again.
int32_t PacmanMachine::loadState(const uint8_t* buffer) {
    StateReader in(buffer);
    in.bytes(memory.data(), kMemorySize);
    in.bytes(screenVideo.data(), static_cast<int32_t>(screenVideo.size()));
    in.bytes(screenColor.data(), static_cast<int32_t>(screenColor.size()));
    const uint8_t* palette_data_buf = in.view(kPalettePromSize);
    const uint8_t* color_data_buf = in.view(kColorPromSize);
    const uint8_t* tiles = in.view(kGraphicsRomSize);
    const uint8_t* spriteImages = in.view(kGraphicsRomSize);
    const bool newProms =
        !sameBytes(palette_data_buf, paletteProm) || !sameBytes(color_data_buf, colorProm);
    const bool newTiles = !sameBytes(tiles, tileRom);
    const bool newSprites = !sameBytes(spriteImages, spriteRom);
    if (newTiles) std::copy_n(tiles, kGraphicsRomSize, tileRom.begin());
    if (newSprites) std::copy_n(spriteImages, kGraphicsRomSize, spriteRom.begin());
    in0 = in.u8();
    in1 = in.u8();
    interruptVector = in.u8();
    dipSwitches = in.u8();
    latch = in.u8();
    coinCount = in.s32();
    for (SpriteState& sprite : sprites) {
        sprite.x = in.s32();
        sprite.y = in.s32();
    }
    // Flip, code and colour are not stored: they are decoded from the
    // attribute RAM just as a write to it decodes them.
    for (uint32_t offset = 0; offset < 2 * kSpriteCount; ++offset)
        writeSpriteAttribute(offset, memory[kSpriteAttributes + offset]);
    const int32_t board = in.read();
    const int32_t sound = wsg.loadState(buffer + board);
    const int32_t processor = cpu->loadState(buffer + board + sound);
    if (newProms) loadColorPROM(palette_data_buf, color_data_buf);
    if (newTiles) decodeTiles(tileRom.data(), tilePixels.data());
    if (newSprites) decodeSprites(spriteRom.data(), spritePixels.data());
    return board + sound + processor;
}

int32_t PacmanMachine::setSpeedPatch(int32_t enable) {
    const std::array<uint8_t, 2>& from = enable ? kUnpatched : kPatched;
    const std::array<uint8_t, 2>& to = enable ? kPatched : kUnpatched;
    // Both bytes are checked before either changes: the ROM is always wholly
    // patched or wholly original.
    if (memory[kPatchAddressA] != from[0] || memory[kPatchAddressB] != from[1]) return 0;
    memory[kPatchAddressA] = to[0];
    memory[kPatchAddressB] = to[1];
    return 1;
}
