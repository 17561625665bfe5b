#include "tests/app/test_rom_set.h"

#include <algorithm>
#include <array>

namespace testrom {
namespace {

// Hand-assembled; runs from 0000h with no stack and no interrupts.
const std::vector<uint8_t> kProgram = {
    0x3E, 0x01,       // 0000 LD A,01h
    0x32, 0x06, 0x50, // 0002 LD (5006h),A   open the coin gate: Space reaches IN0 bit 7
    0x3E, 0x81,       // 0005 LD A,81h
    0x32, 0xC2, 0x43, // 0007 LD (43C2h),A   tile 81h: top row, rightmost column (cell 27)
    0x3E, 0x03,       // 000A LD A,03h
    0x32, 0xC2, 0x47, // 000C LD (47C2h),A   ... in colour set 3
    0x3E, 0x18,       // 000F LD A,18h
    0x32, 0x02, 0x40, // 0011 LD (4002h),A   tile 18h: row 34, rightmost column (cell 979)
    0x3E, 0x04,       // 0014 LD A,04h
    0x32, 0xF0, 0x4F, // 0016 LD (4FF0h),A   sprite 0: code 1, not flipped
    0x3E, 0x02,       // 0019 LD A,02h
    0x32, 0xF1, 0x4F, // 001B LD (4FF1h),A   sprite 0: colour set 2
    0x3E, 0x80,       // 001E LD A,80h
    0x32, 0x61, 0x50, // 0020 LD (5061h),A   sprite 0: y = 273 - 80h = 145
    0x3E, 0x01,       // 0023 LD A,01h
    0x32, 0x22, 0x40, // 0025 LD (4022h),A   tile 01h: bottom row, rightmost column (cell 1007)
                      // loop:
    0x3A, 0x00, 0x50, // 0028 LD A,(5000h)   IN0
    0x32, 0xCF, 0x41, // 002B LD (41CFh),A   shown at row 17, column 15 (cell 491)
    0x2F,             // 002E CPL
    0xE6, 0x0F,       // 002F AND 0Fh        joystick contacts, 1 = closed
    0x87,             // 0031 ADD A,A
    0x87,             // 0032 ADD A,A
    0x87,             // 0033 ADD A,A
    0xC6, 0x40,       // 0034 ADD A,40h
    0x32, 0x60, 0x50, // 0036 LD (5060h),A   sprite 0: x = 238 - A
    0x3A, 0x40, 0x50, // 0039 LD A,(5040h)   IN1
    0x32, 0xEF, 0x41, // 003C LD (41EFh),A   shown at row 17, column 14 (cell 490)
    0x18, 0xE7,       // 003F JR 0028h
};

// Palette PROM bytes and what they stand for (resistor weights 33/71/151;
// blue has no 33 term, so its brightest is 222).
struct PromColor {
    uint8_t prom;
    uint32_t red, green, blue;
};
constexpr std::array<PromColor, 8> kPromColors{{
    {0x00, 0, 0, 0},
    {0x07, 255, 0, 0},
    {0x38, 0, 255, 0},
    {0xC0, 0, 0, 222},
    {0xFF, 255, 255, 222},
    {0x3F, 255, 255, 0},
    {0xC7, 255, 0, 222},
    {0xF8, 0, 255, 222},
}};

// Colour sets 0, 2 and 3; set 3 carries junk in the upper nibble, which the
// board ignores.
constexpr std::array<uint8_t, 16> kColorSets = {0x00, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x04, 0x05, 0x06, 0x10, 0x17, 0x21, 0x04};

uint8_t tilePixel(uint32_t tile, int32_t x, int32_t y) {
    if (((tile >> (7 - x)) & 1) == 0) return 2;
    return y < 4 ? 1 : 3;
}

uint8_t spritePixel(uint32_t code, int32_t x, int32_t y) {
    if (code == 1) return static_cast<uint8_t>((x + y) % 4);
    return 3; // every other sprite is solid, so drawing the wrong one shows
}

// One graphics ROM byte holds four pixels stacked in one column: the pixel j
// rows below the top has bit 0 at bit 3 - j and bit 1 at bit 7 - j. A group of
// eight bytes fills an 8 x 4 block from its rightmost column leftwards.
template <typename Pixel> void encodeGroup(uint8_t* out, int32_t x0, int32_t y0, Pixel pixel) {
    for (int32_t k = 0; k < 8; ++k) {
        uint8_t byte = 0;
        for (int32_t j = 0; j < 4; ++j) {
            const uint8_t v = pixel(x0 + 7 - k, y0 + j);
            byte |= static_cast<uint8_t>((v & 1) << (3 - j) | ((v >> 1) & 1) << (7 - j));
        }
        out[k] = byte;
    }
}

std::vector<uint8_t> tileRom() {
    std::vector<uint8_t> rom(4096);
    for (uint32_t t = 0; t < 256; ++t) {
        auto pixel = [t](int32_t x, int32_t y) { return tilePixel(t, x, y); };
        encodeGroup(&rom[t * 16], 0, 4, pixel);
        encodeGroup(&rom[t * 16 + 8], 0, 0, pixel);
    }
    return rom;
}

std::vector<uint8_t> spriteRom() {
    // Top-left corners of the eight 8 x 4 groups of a 16 x 16 sprite.
    constexpr std::array<std::array<int32_t, 2>, 8> kGroups{
        {{8, 12}, {8, 0}, {8, 4}, {8, 8}, {0, 12}, {0, 0}, {0, 4}, {0, 8}}};
    std::vector<uint8_t> rom(4096);
    for (uint32_t s = 0; s < 64; ++s) {
        auto pixel = [s](int32_t x, int32_t y) { return spritePixel(s, x, y); };
        for (size_t g = 0; g < kGroups.size(); ++g)
            encodeGroup(&rom[s * 64 + g * 8], kGroups[g][0], kGroups[g][1], pixel);
    }
    return rom;
}

std::vector<uint8_t> programRom(size_t part) {
    std::vector<uint8_t> rom(4096, static_cast<uint8_t>(0x10 * part)); // never reached
    if (part == 0) std::copy(kProgram.begin(), kProgram.end(), rom.begin());
    return rom;
}

uint16_t colorOfIndex(uint32_t index) {
    const uint32_t entry = index < kColorSets.size() ? (kColorSets[index] & 0x0F) : 0;
    const PromColor& c = entry < kPromColors.size() ? kPromColors[entry] : kPromColors[0];
    return rgb565(c.red, c.green, c.blue);
}

} // namespace

uint16_t rgb565(uint32_t red, uint32_t green, uint32_t blue) {
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

std::vector<PacMember> members() {
    std::vector<uint8_t> colorProm(256, 0);
    std::copy(kColorSets.begin(), kColorSets.end(), colorProm.begin());
    std::vector<uint8_t> paletteProm(32, 0xFF); // entries 16-31 never reach the screen
    for (size_t i = 0; i < kPromColors.size(); ++i)
        paletteProm[i] = kPromColors[i].prom;
    std::fill(paletteProm.begin() + 8, paletteProm.begin() + 16, 0x00);
    return {
        {"82s126.4a", colorProm},       {"82s123.7f", paletteProm},
        {"namcopac.6e", programRom(0)}, {"namcopac.6f", programRom(1)},
        {"namcopac.6h", programRom(2)}, {"namcopac.6j", programRom(3)},
        {"pacman.5e", tileRom()},       {"pacman.5f", spriteRom()},
    };
}

std::vector<PacMember> withTone() {
    const std::vector<uint8_t> program = {
        0x3E, 0x01,       // 0000 LD A,01h
        0x32, 0x01, 0x50, // 0002 LD (5001h),A   sound enable
        0x3E, 0x00,       // 0005 LD A,00h
        0x32, 0x45, 0x50, // 0007 LD (5045h),A   voice 0: waveform 0
        0x3E, 0x08,       // 000A LD A,08h
        0x32, 0x52, 0x50, // 000C LD (5052h),A   voice 0: frequency bits 8-11
        0x3E, 0x0F,       // 000F LD A,0Fh
        0x32, 0x55, 0x50, // 0011 LD (5055h),A   voice 0: volume 15
        0x18, 0xFE,       // 0014 JR 0014h
    };
    std::vector<uint8_t> rom(4096, 0);
    std::copy(program.begin(), program.end(), rom.begin());
    return replaced("namcopac.6e", rom);
}

std::vector<PacMember> without(const std::string& name) {
    std::vector<PacMember> set = members();
    std::erase_if(set, [&](const PacMember& m) { return m.name == name; });
    return set;
}

std::vector<PacMember> replaced(const std::string& name, std::vector<uint8_t> data) {
    std::vector<PacMember> set = members();
    for (PacMember& m : set)
        if (m.name == name) m.data = data;
    return set;
}

size_t differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

bool writeArchive(const std::string& path) {
    return writePacArchive(path, members());
}

std::vector<uint16_t> expectedFramebuffer(uint8_t in0, uint8_t in1) {
    // Tile code and colour byte of each of the 28 x 36 cells.
    std::array<uint8_t, 1008> tiles{};
    std::array<uint8_t, 1008> colors{};
    tiles[27] = 0x81;
    colors[27] = 0x03;
    tiles[979] = 0x18;
    tiles[1007] = 0x01;
    tiles[491] = in0;
    tiles[490] = in1;

    std::array<uint8_t, kScreenWidth * kScreenHeight> index{};
    for (int32_t cell = 0; cell < 1008; ++cell) {
        const int32_t cx = (cell % 28) * 8;
        const int32_t cy = (cell / 28) * 8;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                index[(cy + y) * kScreenWidth + cx + x] =
                    static_cast<uint8_t>((colors[cell] & 0x3F) * 4 + tilePixel(tiles[cell], x, y));
    }

    // Sprite 0: code 1, colour set 2, x = 238 - (40h + 8 x joystick bits), y = 145.
    const int32_t joystick = (~in0) & 0x0F;
    const int32_t spriteX = 238 - (0x40 + 8 * joystick);
    const int32_t spriteY = 145;
    for (int32_t r = 0; r < 16; ++r) {
        for (int32_t c = 0; c < 16; ++c) {
            const uint8_t v = spritePixel(1, c, r);
            if (v != 0)
                index[(spriteY + r) * kScreenWidth + spriteX + c] = static_cast<uint8_t>(2 * 4 + v);
        }
    }

    std::vector<uint16_t> frame(kFrameWidth * kFrameHeight, 0);
    for (int32_t y = 0; y < kScreenHeight; ++y)
        for (int32_t x = 0; x < kScreenWidth; ++x)
            frame[y * kFrameWidth + x] = colorOfIndex(index[y * kScreenWidth + x]);
    return frame;
}

} // namespace testrom
