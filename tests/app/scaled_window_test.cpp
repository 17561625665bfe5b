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
// picture enlarged by nearest neighbour, pixel for pixel.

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

} // namespace
