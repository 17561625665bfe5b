#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/color.h"

// A picture of the framebuffer: RGB565 pixels, row-major, top row first.
struct FrameImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;
};

// A copy of the framebuffer's width x height pixels.
FrameImage imageOfFrameBuffer(const Color* pixels, int32_t width, int32_t height);

// width x height x 2 bytes, each pixel little-endian, written front to back
// to an open stream (a file, a pipe or standard output).
bool writeRawImage(std::FILE* out, const FrameImage& image);

// 8-bit RGB PNG with the components read back as the window shows them.
bool writePngImage(std::FILE* out, const FrameImage& image);
