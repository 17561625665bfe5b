/*
 * Copies the framebuffer into an image that no longer depends on it, and writes such an image to
 * an open stream, raw or as PNG. Both writers convert the whole picture in memory first, report
 * failure by returning false, and leave the stream open for the caller.
 */
#include "app/frame_image.h"

#include <png.h>

#include "engine/color.h"

FrameImage imageOfFrameBuffer(const Color* pixels, int32_t width, int32_t height) {
    FrameImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = pixels[i].value;
    return image;
}

bool writeRawImage(std::FILE* out, const FrameImage& image) {
    std::vector<uint8_t> bytes;
    bytes.reserve(image.pixels.size() * 2);
    for (const uint16_t pixel : image.pixels) {
        // The low byte goes first whatever the host's byte order: 0xF800 is written as 00 F8.
        bytes.push_back(static_cast<uint8_t>(pixel & 0xFF));
        bytes.push_back(static_cast<uint8_t>(pixel >> 8));
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

bool writePngImage(std::FILE* out, const FrameImage& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (const uint16_t pixel : image.pixels) {
        const Color color(pixel);
        rgb.push_back(color.red());
        rgb.push_back(color.green());
        rgb.push_back(color.blue());
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The rows are packed without padding, so the stride is three bytes times the width.
    const int written =
        png_image_write_to_stdio(&png, out, 0, rgb.data(), image.width * 3, nullptr);
    png_image_free(&png);
    return written != 0;
}
