// The bundled game in the real kuvpac window under a virtual X server:
// xdotool presses the keys, ImageMagick takes screenshots of "kuvwin", and
// they must show what the headless runner shows after the same inputs where
// the timing of a live window allows it: the title, the credit, the READY
// scene, and the maze in play.
#include "picture.h"
#include "screen_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string kGoldenDir = KUV_DEMO_TEST_DIR "/golden/";

bool have(const char* program) {
    const std::string command = std::string("command -v ") + program + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

Picture golden(const std::string& name) {
    Picture picture;
    EXPECT_TRUE(readPng(kGoldenDir + name + ".png", picture)) << name;
    return picture;
}

// Runs the whole window session (some seconds of real time) and returns
// the directory of its screenshots, or sets skip when it cannot run here.
std::string playWindowSession(std::string& skip) {
    if (!have("xvfb-run") || !have("xdotool") || !have("import")) {
        skip = "xvfb-run, xdotool or ImageMagick's import is not installed";
        return {};
    }
    const std::string outDir = testing::TempDir() + "kuvpac_window_" + std::to_string(getpid());
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directories(outDir);
    const std::string command = "timeout 90 xvfb-run -a -s '-screen 0 1280x1024x24' bash '" +
                                std::string(KUV_DEMO_TEST_DIR) + "/window_session.sh' '" + outDir +
                                "' '" KUV_WINDOW_PROGRAM "' '" KUV_DEMO_BINARY_DIR "' > '" +
                                outDir + "/session.log' 2>&1";
    const int status = std::system(command.c_str());
    if (!std::filesystem::exists(outDir + "/x-started")) {
        skip = "the virtual X server (Xvfb) could not start here";
        return {};
    }
    EXPECT_EQ(status, 0) << "the window session failed; see " << outDir << "/session.log";
    return outDir;
}

// A screenshot of the window's client area; a blank one where the file is
// missing or of another size (after reporting it), so the checks that
// follow still read inside the picture.
Picture screenshot(const std::string& dir, const std::string& name) {
    Picture picture;
    EXPECT_TRUE(readPng(dir + "/" + name + ".png", picture)) << name;
    EXPECT_EQ(picture.width, 240) << name;
    EXPECT_EQ(picture.height, 320) << name;
    if (picture.width != 240 || picture.height != 320) {
        picture = Picture{240, 320, std::vector<uint16_t>(240 * 320, 0)};
    }
    return picture;
}

ScreenText font() {
    std::vector<ArtPicture> glyphs;
    std::string error;
    EXPECT_TRUE(readArtFile(KUV_DEMO_SOURCE_DIR "/art/font.txt", glyphs, error)) << error;
    return ScreenText(glyphs);
}

// One session serves every check: starting the window costs seconds.
TEST(WindowGame, PlaysLikeTheHeadlessRunner) {
    std::string skip;
    const std::string dir = playWindowSession(skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(testing::Test::HasFailure());
    const ScreenText text = font();

    {
        SCOPED_TRACE("attract screen");
        // The title, the cast and the points table stand still; the screen
        // may be upright or turned over at this time.
        const Picture shot = screenshot(dir, "attract");
        const Picture upright = golden("attract");
        EXPECT_TRUE(sameRows(shot, upright, 0, 168) || sameRows(shot, upright, 120, 288, true));
    }
    {
        SCOPED_TRACE("after Space");
        const Picture shot = screenshot(dir, "credit");
        EXPECT_EQ(text.read(shot, 35, 2, 8), "CREDIT 1");
        // All but the parade's rows equal the headless picture after the coin.
        const Picture expected = golden("credit");
        EXPECT_TRUE(sameRows(shot, expected, 0, 208));
        EXPECT_TRUE(sameRows(shot, expected, 240, 288));
    }
    {
        SCOPED_TRACE("after Escape");
        const Picture expected = golden("ready");
        bool matched = false;
        for (const char* name : {"ready_1", "ready_2", "ready_3"}) {
            matched = sameRows(screenshot(dir, name), expected, 0, 288) || matched;
        }
        EXPECT_TRUE(matched) << "no screenshot during READY equals the headless picture";
    }
    {
        SCOPED_TRACE("after the arrows");
        const Picture shot = screenshot(dir, "play");
        const Picture maze = golden("ready");
        // The walls' traces stand where they stood; sprites may hide a few.
        const uint16_t wall = rgb565(33, 222, 151);
        int32_t walls = 0;
        int32_t shown = 0;
        for (int32_t y = 16; y < 272; ++y) {
            for (int32_t x = 0; x < 224; ++x) {
                if (maze.at(x, y) != wall) continue;
                ++walls;
                shown += shot.at(x, y) == wall ? 1 : 0;
            }
        }
        EXPECT_GT(walls, 2000);
        EXPECT_GT(shown, walls * 95 / 100);
        EXPECT_GT(text.number(shot, 1, 1, 6), 0) << "the player ate dots";
    }
}

} // namespace
