#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "picture.h"
#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/test_rom_set.h"
#include "tests/app/virtual_display.h"

// kuvpac --scale 2 on a virtual X server, end to end: the command line gets
// the window twice the designed size, and the screenshot is the designed
// picture enlarged by nearest neighbour, pixel for pixel. With --crop the
// board's 224 x 288 picture is the whole of it, scaled and full screen.

namespace {

const std::string kProgram = KUVPAC_PATH;

const char* const kSession = R"(
set -u
SDL_AUDIODRIVER=dummy "$0" --scale 2 & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
sleep 1
xwininfo -id "$wid" > info.txt
import -window "$wid" scaled.png
kill $pid
wait $pid
exit 0
)";

int32_t infoField(const std::string& info, const std::string& name) {
    const size_t at = info.find(name);
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + name.size());
}

TEST(ScaledRealWindow, ScaleTwoShowsTheDesignedPictureEnlargedPixelForPixel) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const ProgramResult r = runSessionOnVirtualScreen(kSession, kProgram);
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    std::stringstream info;
    info << std::ifstream("info.txt").rdbuf();
    EXPECT_EQ(infoField(info.str(), "Width: "), 480) << info.str();
    EXPECT_EQ(infoField(info.str(), "Height: "), 640) << info.str();

    Picture shot;
    ASSERT_TRUE(readPng("scaled.png", shot));
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 640);
    const std::vector<uint16_t> designed = testrom::expectedFramebuffer(0xFF, 0xFF);
    std::vector<uint16_t> enlarged(480 * 640);
    for (int32_t y = 0; y < 640; ++y)
        for (int32_t x = 0; x < 480; ++x)
            enlarged[static_cast<size_t>(y) * 480 + x] = designed[(y / 2) * 240 + x / 2];
    EXPECT_EQ(testrom::differences(shot.pixels, enlarged), 0u);
}

// --crop --scale 2, then --crop --fullscreen under a window manager (full
// screen is its to give) on the 1280 x 1024 screen.
const char* const kCropSession = R"(
set -u
shoot() { # name, then the program's arguments
  local name=$1; shift
  SDL_AUDIODRIVER=dummy "$0" "$@" & pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
  if [ -z "$wid" ]; then kill $pid; exit 3; fi
  sleep 1
  xwininfo -id "$wid" > "$name.txt"
  import -window "$wid" "$name.png"
  kill $pid
  wait $pid
}
shoot scaled --crop --scale 2
evilwm -fn fixed >/dev/null 2>&1 & wm=$!
for i in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
shoot full --crop --fullscreen
kill $wm
exit 0
)";

// The board's picture, the top-left 224 x 288 of the frame, enlarged at
// (left, top) of a width x height window, black around it.
std::vector<uint16_t> croppedPicture(int32_t width, int32_t height, int32_t scale, int32_t left,
                                     int32_t top) {
    const std::vector<uint16_t> designed = testrom::expectedFramebuffer(0xFF, 0xFF);
    std::vector<uint16_t> shown(static_cast<size_t>(width) * height, 0);
    for (int32_t y = 0; y < 288 * scale; ++y)
        for (int32_t x = 0; x < 224 * scale; ++x)
            shown[static_cast<size_t>(top + y) * width + left + x] =
                designed[(y / scale) * 240 + x / scale];
    return shown;
}

TEST(ScaledRealWindow, CropShowsTheBoardsPictureAloneScaledAndFullScreen) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const ProgramResult r = runSessionOnVirtualScreen(kCropSession, kProgram);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    struct Case {
        const char* name;
        int32_t width, height, scale, left, top;
    };
    // Full screen: 1280 x 1024 holds the picture three times, centred.
    for (const Case& c :
         {Case{"scaled", 448, 576, 2, 0, 0}, Case{"full", 1280, 1024, 3, 304, 80}}) {
        SCOPED_TRACE(c.name);
        std::stringstream info;
        info << std::ifstream(std::string(c.name) + ".txt").rdbuf();
        EXPECT_EQ(infoField(info.str(), "Width: "), c.width) << info.str();
        EXPECT_EQ(infoField(info.str(), "Height: "), c.height) << info.str();
        Picture shot;
        ASSERT_TRUE(readPng(std::string(c.name) + ".png", shot));
        ASSERT_EQ(shot.width, c.width);
        ASSERT_EQ(shot.height, c.height);
        EXPECT_EQ(testrom::differences(shot.pixels,
                                       croppedPicture(c.width, c.height, c.scale, c.left, c.top)),
                  0u);
    }
}

} // namespace
