#pragma once

#include <cstdint>
#include <memory>

#include "engine/color.h"

// The drawing surface through which the application reaches the
// FrameBuffer. It does not own the pixels: the Display does.
class Draw2D {
  public:
    // Stores the size and replaces the plane with a fresh width x height one.
    void setSize(int32_t width, int32_t height);
    void setPixels(Color* pixels) { this->pixels = pixels; }
    Color* getPixels() const { return pixels; }
    // Stores one colour into every pixel of the surface.
    void clear(uint8_t red, uint8_t green, uint8_t blue);

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

  private:
    int32_t width = 0;
    int32_t height = 0;
    Color* pixels = nullptr;
    // Per-pixel byte plane for the framework's drawing primitives.
    std::unique_ptr<uint8_t[]> plane;
};
