#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "app/frame_image.h"
#include "engine/color.h"

// Screenshots: the board's 240 x 320 picture as PNG, named for the local
// time it was taken ("kuvpac-YYYYMMDD-HHMMSS.png"), and, for a window that
// shows it scaled, a copy at that whole scale beside it
// ("kuvpac-YYYYMMDD-HHMMSS-4x.png"). A second shot within the same second
// gets "-2", "-3" and so on before ".png" rather than replacing the first.
namespace screenshot {

struct Files {
    std::string picture; // the 1:1 picture
    std::string scaled;  // the scaled copy; empty at scale 1
};

// The local time of a moment of the system clock.
std::tm localTime(std::time_t when);

// The picture's name for a moment; `take` is 1 for the first shot of that
// second, 2 for the next.
std::string fileName(const std::tm& local, int32_t take = 1);
// The scaled copy's name beside a picture's name.
std::string scaledName(const std::string& picture, int32_t scale);

// The framebuffer's pixels as a picture.
FrameImage imageOfFramebuffer(const Color* pixels, int32_t width, int32_t height);
// Every pixel an N x N block, as the window draws it.
FrameImage scaled(const FrameImage& image, int32_t scale);

// Writes the picture into `directory` (a UTF-8 name like every file name of
// the program; empty: the working directory) and,
// at a scale above 1, its scaled copy; `written` names what was written,
// relative to the directory. False when a file cannot be written; a picture
// written before the fault stays.
bool write(const std::string& directory, const FrameImage& image, int32_t scale,
           const std::tm& local, Files& written);

} // namespace screenshot
