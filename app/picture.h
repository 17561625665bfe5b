#pragma once

#include <array>
#include <cstdint>

#include "engine/color.h"
#include "machine/pacman_machine.h"

// Turns the board's colour-index picture (224 x 288 bytes, row-major) into
// both pictures of the 240 x 320 frame at once: the RGB565 framebuffer and
// the 32-bit picture the window is handed (toBlitWord of each pixel's Color),
// each with 240 pixels to a row. Index i shows as board palette entry i (red
// in bits 0-7, green 8-15, blue 16-23). The picture lands at the top-left;
// the margins of both are left as they are.
//
// The board's 256 colours are converted into two tables, again only when the
// palette differs from the one they were made from (a loaded snapshot may
// have replaced it), so every pixel is two table lookups. The tile layer
// gives each 8 x 8 cell one colour set (indices 4s to 4s + 3), so a run of 8
// pixels in one set, which is most of the picture, needs only that set's four
// entries: where the processor can look bytes up in a register (SSSE3), such
// a run is converted in a few instructions, and only the runs that sprites
// cross are looked up pixel by pixel.
class PictureConverter {
  public:
    enum class Path : uint8_t {
        Portable, // pixel by pixel, on any processor
        Ssse3,    // x86 with SSSE3: runs of one colour set by byte shuffles
    };
    static bool available(Path path);
    // The fastest path this processor has.
    static Path fastest();

    explicit PictureConverter(Path path = fastest());
    Path getPath() const { return path; }

    void convert(const uint8_t* indexBuffer, const uint32_t* palette, Color* framebuffer,
                 uint32_t* picture);

  private:
    static constexpr int32_t kColors = PacmanMachine::kPaletteSize;

    // Makes the tables when palette differs from the one they came from.
    void takePalette(const uint32_t* palette);

    Path path;
    bool built = false;
    std::array<uint32_t, kColors> source{}; // the palette the tables were made from
    // A colour set's four entries are 16 and 8 bytes in a row.
    alignas(16) std::array<uint32_t, kColors> words{};
    alignas(16) std::array<Color, kColors> colors{};
};
