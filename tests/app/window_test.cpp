#include <gtest/gtest.h>

#include <filesystem>
#include <png.h>

#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/test_rom_set.h"

namespace {

const std::string kProgram = KUVPAC_PATH;
const std::string kHeadless = KUVPAC_HEADLESS_PATH;

// Starts kuvpac on a virtual X server, finds its window by title, shoots it
// at rest, with Left held and after the release, and closes it. The window
// sits at (400, 300), so the screen is made large enough to show all of it.
const char* const kSession = R"(
set -u
"$0" & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
xdotool getwindowname "$wid" > title.txt
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1
import -window "$wid" rest.png
xdotool keydown Left
sleep 0.5
import -window "$wid" left.png
xdotool keyup Left
sleep 0.5
import -window "$wid" released.png
kill $pid
wait $pid
exit 0
)";

bool xvfbWorks() {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/import"})
        if (!std::filesystem::exists(tool)) return false;
    return runProgram("/usr/bin/xvfb-run", {"-a", "true"}).status == 0;
}

// The window's contents as RGB565, read back from the 24-bit screenshot:
// the top-left 240 x 320 pixels, which is where the engine draws.
bool readScreenshot(const char* path, std::vector<uint16_t>& pixels) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path) == 0) return false;
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) return false;
    if (png.width < 240 || png.height < 320) return false;
    pixels.assign(240 * 320, 0);
    for (uint32_t y = 0; y < 320; ++y) {
        for (uint32_t x = 0; x < 240; ++x) {
            const uint8_t* p = &rgb[(y * png.width + x) * 3];
            pixels[y * 240 + x] = testrom::rgb565(p[0], p[1], p[2]);
        }
    }
    return true;
}

TEST(RealWindow, ShowsTheHeadlessPictureAndReadsTheKeyboard) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const ProgramResult r = runProgram("/usr/bin/xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24",
                                                             "bash", "-c", kSession, kProgram});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    const std::vector<uint8_t> title = readFileBytes("title.txt");
    EXPECT_EQ(std::string(title.begin(), title.end()), "kuvwin\n");

    const std::vector<std::pair<const char*, uint8_t>> shots = {
        {"rest.png", 0xFF}, {"left.png", 0xFD}, {"released.png", 0xFF}};
    for (const auto& [file, port] : shots) {
        std::vector<uint16_t> shown;
        ASSERT_TRUE(readScreenshot(file, shown)) << file;
        EXPECT_EQ(testrom::differences(shown, testrom::expectedFramebuffer(port, port)), 0u)
            << file;
    }

    // The scripted runner shows the window's resting picture too.
    ASSERT_EQ(runProgram(kHeadless, {"--frames", "1", "--png", "headless.png"}).status, 0);
    std::vector<uint16_t> window;
    std::vector<uint16_t> headless;
    ASSERT_TRUE(readScreenshot("rest.png", window));
    ASSERT_TRUE(readScreenshot("headless.png", headless));
    EXPECT_EQ(testrom::differences(window, headless), 0u);
}

} // namespace
