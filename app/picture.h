#pragma once

#include <cstdint>

#include "engine/color.h"

// Turns the board's colour-index picture (224 x 288 bytes, row-major) into
// RGB565 pixels of the 240 x 320 framebuffer: index i shows as board palette
// entry i (red in bits 0-7, green 8-15, blue 16-23). The picture lands at the
// top-left; the framebuffer's margins are left as they are.
void convertPicture(const uint8_t* indexBuffer, const uint32_t* palette, Color* framebuffer);
