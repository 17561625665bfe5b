#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const std::string kProgram = KUVPAC_PATH;
const std::string kHeadless = KUVPAC_HEADLESS_PATH;

// kuvpac records a movie of the bundled game while it is played in its
// window: a coin, the start, steering, the game rewound for a moment and
// run fast for another, then paused, saved to slot 1 and shot with F12
// before the window is closed.
const char* const kRecordingSession = R"(
set -u
"$0" --record game.kuvmovie & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1
xdotool keydown space; sleep 0.2; xdotool keyup space
sleep 0.5
xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
sleep 2.5
xdotool keydown Left; sleep 1; xdotool keyup Left
xdotool keydown BackSpace; sleep 0.5; xdotool keyup BackSpace
xdotool keydown Up; sleep 0.8; xdotool keyup Up
xdotool keydown Tab; sleep 0.5; xdotool keyup Tab
xdotool keydown Right; sleep 0.5; xdotool keyup Right
xdotool key p
sleep 0.3
xdotool key F5
sleep 0.3
xdotool key F12
sleep 0.5
kill $pid
wait $pid
exit 0
)";

uint32_t bigEndian(const Bytes& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The movie the window wrote plays in the headless runner to the state the
// window saved when the game stood paused at its end, and to the picture it
// shot then, byte for byte.
TEST(TimeInTheWindow, AMovieRecordedInTheWindowPlaysInTheRunner) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    dir.enableLog();
    fs::copy_file(KUV_BUNDLED_PAC, "PUCKMAN.PAC");
    const ProgramResult r = runSessionOnVirtualScreen(kRecordingSession, kProgram);
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    const Bytes movie = readFileBytes("game.kuvmovie");
    ASSERT_GT(movie.size(), 26u);
    EXPECT_EQ(movie[17], 0) << "from power-on";
    const uint32_t frames = bigEndian(movie, 18);
    ASSERT_GT(frames, 120u);
    const std::vector<std::string> lines = dir.logLines();
    const auto logged = [&](const std::string& start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(logged("Rewound to frame ")) << "the game went back";
    EXPECT_TRUE(logged("Movie recorded to 'game.kuvmovie': " + std::to_string(frames) + " frames"));

    std::string shot;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("kuvpac-", 0) == 0 &&
            entry.path().extension() == ".png")
            shot = entry.path().filename().string();
    ASSERT_FALSE(shot.empty()) << "no screenshot";

    const ProgramResult played =
        runProgram(kHeadless, {"--frames", std::to_string(frames), "--play", "game.kuvmovie",
                               "--save-state", "played.state", "--png", "played.png"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(readFileBytes("played.state") == readFileBytes("kuvpac-1.state"));
    EXPECT_TRUE(readFileBytes("played.png") == readFileBytes(shot));
}

} // namespace
