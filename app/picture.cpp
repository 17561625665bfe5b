#include "app/picture.h"

#include <array>

#include "app/game_engine.h"

void convertPicture(const uint8_t* indexBuffer, const uint32_t* palette, Color* framebuffer) {
    // Only 256 colours can appear, so each is converted once and the 64512
    // pixels become plain table lookups. The palette is read afresh on every
    // drawn frame, since a loaded snapshot may have replaced it.
    std::array<Color, PacmanMachine::kPaletteSize> colors;
    for (int32_t i = 0; i < PacmanMachine::kPaletteSize; ++i) {
        const uint32_t rgb = palette[i];
        colors[i] = Color(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                          static_cast<uint8_t>(rgb >> 16));
    }
    const uint8_t* source = indexBuffer;
    for (int32_t y = 0; y < PacmanMachine::kScreenHeight; ++y) {
        Color* row = framebuffer + y * GameEngine::kFrameWidth;
        for (int32_t x = 0; x < PacmanMachine::kScreenWidth; ++x)
            row[x] = colors[source[x]];
        source += PacmanMachine::kScreenWidth;
    }
}
