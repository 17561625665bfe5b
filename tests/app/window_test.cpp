#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <png.h>
#include <string_view>

#include "engine/display.h"
#include "engine/messages.h"
#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/stalled_pipe.h"
#include "tests/app/test_rom_set.h"
#include "tests/app/virtual_display.h"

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

// The same start with a command line, then the player's keys: F5 saves the
// first slot with Left held, P pauses, F9 brings the saved screen back into
// the paused window, P resumes.
const char* const kKeysSession = R"(
set -u
"$0" --rom roms/test.pac --dip 205 & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1
xdotool keydown Left
sleep 0.5
xdotool key F5
sleep 0.3
xdotool keyup Left
sleep 0.5
import -window "$wid" rest.png
xdotool key p
sleep 0.3
xdotool key F9
sleep 0.5
import -window "$wid" loaded.png
sleep 0.5
import -window "$wid" still.png
xdotool key p
sleep 0.5
import -window "$wid" resumed.png
kill $pid
wait $pid
exit 0
)";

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
    const ProgramResult r = runSessionOnVirtualScreen(kSession, kProgram);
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

// The board's own picture, the top-left 224 x 288: what a screenshot shows
// of the game whatever messages sit below it.
std::vector<uint16_t> boardPart(const std::vector<uint16_t>& frame) {
    std::vector<uint16_t> part;
    for (int32_t y = 0; y < 288; ++y)
        part.insert(part.end(), frame.begin() + y * 240, frame.begin() + y * 240 + 224);
    return part;
}

// The designed frame as the window shows it with these messages over it.
std::vector<uint16_t> withMessages(std::vector<uint16_t> frame, std::string_view standing,
                                   std::string_view passing) {
    std::vector<uint32_t> words(frame.size());
    for (size_t i = 0; i < frame.size(); ++i)
        words[i] = toBlitWord(Color(frame[i]));
    Messages messages;
    messages.hold(standing);
    messages.show(passing, 1);
    messages.draw(words.data(), 240, 320, 240);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] =
            testrom::rgb565(static_cast<uint8_t>(words[i] >> 16),
                            static_cast<uint8_t>(words[i] >> 8), static_cast<uint8_t>(words[i]));
    return frame;
}

TEST(RealWindow, TakesTheCommandLineAndTheSaveStateAndPauseKeys) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    dir.enableLog();
    std::filesystem::create_directory("roms");
    ASSERT_TRUE(testrom::writeArchive("roms/test.pac"));
    const ProgramResult r = runSessionOnVirtualScreen(kKeysSession, kProgram);
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // The saved screen (Left held) shows while paused after F9, then the
    // resumed board reads the released joystick again. The keys' messages
    // sit in the band below the board's picture.
    const std::vector<std::pair<const char*, uint8_t>> shots = {
        {"rest.png", 0xFF}, {"loaded.png", 0xFD}, {"still.png", 0xFD}, {"resumed.png", 0xFF}};
    for (const auto& [file, port] : shots) {
        std::vector<uint16_t> shown;
        ASSERT_TRUE(readScreenshot(file, shown)) << file;
        EXPECT_EQ(testrom::differences(boardPart(shown),
                                       boardPart(testrom::expectedFramebuffer(port, port))),
                  0u)
            << file;
    }
    // Half a second after F9: paused, and loaded, over the very picture.
    std::vector<uint16_t> afterLoad;
    ASSERT_TRUE(readScreenshot("loaded.png", afterLoad));
    EXPECT_EQ(testrom::differences(afterLoad, withMessages(testrom::expectedFramebuffer(0xFD, 0xFD),
                                                           "PAUSED", "Loaded slot 1")),
              0u);

    const std::vector<std::string> lines = dir.logLines();
    for (const std::string expected :
         {"Filepath 'roms/test.pac'\n", "Save state saved to 'kuvpac-1.state'\n", "Paused\n",
          "Save state loaded from 'kuvpac-1.state'\n", "Resumed\n"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;

    // The slot holds the --dip value, and the headless runner takes the
    // window's save state on the same set.
    const std::vector<uint8_t> state = readFileBytes("kuvpac-1.state");
    ASSERT_EQ(state.size(), 31447u);
    EXPECT_EQ(state[24 + 31011], 205);
    std::filesystem::copy_file("roms/test.pac", "PUCKMAN.PAC");
    const ProgramResult loaded =
        runProgram(kHeadless, {"--frames", "1", "--load-state", "kuvpac-1.state"});
    EXPECT_EQ(loaded.status, 0) << loaded.err;
}

// The bundled game in the real window, counting frames: Space goes down
// a second and a half in, while the attract screen is upright; the probe
// notes the frame whose pass took it and the first frame whose presented
// picture has a new credit count. $1 holds the options.
const char* const kCoinSession = R"(
set -u
"$0" probe.txt $1 & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1.5
xdotool keydown space
sleep 0.3
xdotool keyup space
sleep 0.3
kill $pid
wait $pid
exit 0
)";

TEST(RealWindow, ALowLatencyCoinShowsInTheFirstFramePresentedAfterItArrived) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    // Taken after the frame's wait, the key is read by the frame that took
    // it, which shows the new count: the first picture presented after the
    // key came. The designed loop takes it before its wait, reads it a
    // frame later and draws on odd frames only: one or two frames later.
    struct Case {
        const char* options;
        bool lowLatency;
    };
    const Case cases[] = {{"", false}, {"--low-latency", true}, {"--arcade", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ScopedWorkDir dir;
        std::filesystem::copy_file(KUV_BUNDLED_PAC, "PUCKMAN.PAC");
        const ProgramResult r =
            runProgram("/usr/bin/xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24", "bash", "-c",
                                             kCoinSession, KUVPAC_FRAME_PROBE, c.options});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::vector<uint8_t> text = readFileBytes("probe.txt");
        unsigned key = 0;
        unsigned shown = 0;
        unsigned frames = 0;
        ASSERT_EQ(std::sscanf(std::string(text.begin(), text.end()).c_str(),
                              "key %u shown %u frames %u", &key, &shown, &frames),
                  3);
        ASSERT_GT(key, 30u) << "the key came during the run";
        ASSERT_GT(frames, key + 2);
        const unsigned expected = c.lowLatency ? key : key % 2 == 0 ? key + 1 : key + 2;
        EXPECT_EQ(shown, expected) << "key taken in frame " << key;
    }
}

// A set that cannot be played: the window shows what its line on stderr
// says, the archive's full path and what failed, over black.
const char* const kFailedSetSession = R"(
set -u
SDL_AUDIODRIVER=dummy "$0" 2>stderr.txt & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
sleep 1
import -window "$wid" failed.png
kill $pid
wait $pid
exit 0
)";

TEST(RealWindow, AFailedRomSetShowsItsReasonInTheWindow) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    for (const bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "no pacman.5f" : "no archive");
        ScopedWorkDir dir;
        if (archive) {
            ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::without("pacman.5f")));
        }
        const ProgramResult r = runSessionOnVirtualScreen(kFailedSetSession, kProgram);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        // Its first line: a sanitizer build may add its report at exit.
        const std::vector<uint8_t> err = readFileBytes("stderr.txt");
        const std::string text(err.begin(), err.end());
        const std::string lead = "kuvpac: ";
        ASSERT_EQ(text.rfind(lead, 0), 0u) << text;
        ASSERT_NE(text.find('\n'), std::string::npos) << text;
        const std::string reason = text.substr(lead.size(), text.find('\n') - lead.size());
        EXPECT_NE(reason.find((dir.path() / "PUCKMAN.PAC").string()), std::string::npos) << reason;
        std::vector<uint16_t> shown;
        ASSERT_TRUE(readScreenshot("failed.png", shown));
        EXPECT_EQ(testrom::differences(
                      shown, withMessages(std::vector<uint16_t>(240 * 320, 0), reason, "")),
                  0u)
            << reason;
    }
}

// The settings file moves the coin to C: real key events from the X server
// insert it with C and no longer with Space, and Ctrl+Q, the program's own
// quit key, ends the program with status 0.
const char* const kSettingsSession = R"(
set -u
"$0" 2>stderr.txt & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1
xdotool keydown c
sleep 0.5
import -window "$wid" c.png
xdotool keyup c
xdotool keydown space
sleep 0.5
import -window "$wid" space.png
xdotool keyup space
sleep 0.3
xdotool key ctrl+q
for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then kill $pid; wait $pid; exit 4; fi
wait $pid
)";

TEST(RealWindow, ARemappedCoinKeyInsertsACoinAndCtrlQQuits) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    std::filesystem::create_directories(dir.settingsFile().parent_path());
    std::ofstream(dir.settingsFile()) << "[keys]\ncoin = \"C\"\n";
    // Its exit status counts, so the allocations the display libraries keep
    // for the life of the process are not reported as leaks.
    const ProgramResult r =
        runProgram("/usr/bin/env",
                   {"LSAN_OPTIONS=suppressions=" KUV_LSAN_SUPPRESSIONS ":print_suppressions=0",
                    "/usr/bin/xvfb-run", "-a", "bash", "-c", kSettingsSession, kProgram},
                   std::chrono::seconds(90));
    ASSERT_EQ(r.status, 0) << "3: no window, 4: Ctrl+Q did not end it\n" << r.out << r.err;
    // The coin is bit 7 of input port 0 (active-low), open at once in the
    // test program.
    const std::vector<std::pair<const char*, uint8_t>> shots = {{"c.png", 0x7F},
                                                                {"space.png", 0xFF}};
    for (const auto& [file, in0] : shots) {
        std::vector<uint16_t> shown;
        ASSERT_TRUE(readScreenshot(file, shown)) << file;
        EXPECT_EQ(testrom::differences(shown, testrom::expectedFramebuffer(in0, 0xFF)), 0u) << file;
    }
    const std::vector<uint8_t> err = readFileBytes("stderr.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()), "");
}

// Where there is no sound card the audio library has its own lines to say,
// a dozen of them: none may reach the terminal. With --sound the program
// says in one line of its own that it plays silently; without, nothing.
// ALSA is pointed at a card that no machine has, which it complains of.
const char* const kNoCardSession = R"(
set -u
"$0" "$@" 2>stderr.txt & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
sleep 0.5
kill -TERM $pid
wait $pid
)";

TEST(RealWindow, WithoutASoundCardOnlyTheProgramSpeaks) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    std::filesystem::create_directory("home");
    std::ofstream("home/.asoundrc") << "pcm.!default { type hw card \"nosuchcard\" }\n"
                                       "ctl.!default { type hw card \"nosuchcard\" }\n";
    const std::string home = "HOME=" + (dir.path() / "home").string();
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "--sound" : "silent");
        std::vector<std::string> args = {"LSAN_OPTIONS=suppressions=" KUV_LSAN_SUPPRESSIONS
                                         ":print_suppressions=0",
                                         home,
                                         "SDL_AUDIODRIVER=alsa",
                                         "/usr/bin/xvfb-run",
                                         "-a",
                                         "bash",
                                         "-c",
                                         kNoCardSession,
                                         kProgram};
        if (sound) args.push_back("--sound");
        const ProgramResult r = runProgram("/usr/bin/env", args, std::chrono::seconds(60));
        ASSERT_EQ(r.status, 0) << "3: no window\n" << r.out << r.err;
        const std::vector<uint8_t> bytes = readFileBytes("stderr.txt");
        const std::string err(bytes.begin(), bytes.end());
        EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
        if (sound) {
            const std::string lead = "kuvpac: cannot play sound, no audio device: ";
            EXPECT_EQ(err.rfind(lead, 0), 0u) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// Without any display the program must not run on unseen: one line on
// stderr says why, and the exit status is 1.
TEST(RealWindow, NoDisplayGivesALineAndStatus1) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    // A private runtime directory keeps the display libraries from adding
    // complaints of their own about a missing one.
    std::filesystem::create_directory("runtime");
    std::filesystem::permissions("runtime", std::filesystem::perms::owner_all);
    const std::string runtime = "XDG_RUNTIME_DIR=" + (dir.path() / "runtime").string();
    const ProgramResult r =
        runProgram("/usr/bin/env",
                   {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", runtime,
                    "SDL_AUDIODRIVER=dummy", kProgram},
                   std::chrono::seconds(20));
    ASSERT_FALSE(r.timedOut) << "the program ran on without a window";
    EXPECT_EQ(r.status, 1);
    const std::string lead = "kuvpac: cannot open a window: ";
    EXPECT_EQ(r.err.rfind(lead, 0), 0u) << r.err;
    EXPECT_GT(r.err.size(), lead.size() + 1) << "the reason is given";
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

// The log is a pipe whose reader stopped reading: the window still comes up
// and SIGTERM (which SDL turns into a quit request) still ends the program.
const char* const kTermSession = R"(
set -u
"$0" & pid=$!
wid=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill -9 $pid; exit 3; fi
sleep 0.5
kill -TERM $pid
for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then kill -9 $pid; wait $pid; exit 4; fi
wait $pid
)";

TEST(RealWindow, AFullLogPipeStillLetsSigtermEndTheProgram) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const StalledPipe pipe("log.kuvlog");
    ASSERT_TRUE(pipe.full());
    // Its exit status counts here, so the allocations the display libraries
    // keep for the life of the process are not reported as leaks.
    const ProgramResult r =
        runProgram("/usr/bin/env",
                   {"LSAN_OPTIONS=suppressions=" KUV_LSAN_SUPPRESSIONS, "/usr/bin/xvfb-run", "-a",
                    "bash", "-c", kTermSession, kProgram},
                   std::chrono::seconds(90));
    ASSERT_FALSE(r.timedOut) << r.out << r.err;
    EXPECT_EQ(r.status, 0) << "3: no window, 4: SIGTERM did not end it\n" << r.out << r.err;
}

// The display server ends under the running program. The program must end
// at once with a line saying so and a failing status, not spin on the dead
// connection. The server gets its own Xvfb, so that ending it ends nothing
// else; the session reports the milliseconds from the server's end to the
// program's, or "running" when it was still there a second later.
const char* const kLostDisplaySession = R"(
set -u
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>xvfb.log & echo "pid $!"; wait)
read -r -t 5 _ server <&3
read -r -t 20 display <&3
[ -n "${display:-}" ] || exit 4
DISPLAY=:$display "$0" 2>stderr.txt & pid=$!
wid=$(DISPLAY=:$display timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
if [ -z "$wid" ]; then kill -9 $pid $server; exit 3; fi
sleep 0.5
kill -"$1" $server
ended=$(date +%s%N)
while kill -0 $pid 2>/dev/null; do
  if [ $(( ($(date +%s%N) - ended) / 1000000 )) -ge 1000 ]; then
    kill -9 $pid; wait $pid; echo running > gone.txt; exit 0
  fi
  sleep 0.01
done
wait $pid
echo $? > status.txt
echo $(( ($(date +%s%N) - ended) / 1000000 )) > gone.txt
)";

TEST(RealWindow, ALostDisplayEndsTheProgramWithinASecondWithOneLine) {
    if (!xvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here (xvfb-run, xdotool, import)";
    // The server asked to end, and the server killed outright.
    for (const char* signal : {"TERM", "KILL"}) {
        SCOPED_TRACE(signal);
        ScopedWorkDir dir;
        ASSERT_TRUE(testrom::writeArchive());
        const ProgramResult r = runProgram(
            "/usr/bin/env",
            {"SDL_AUDIODRIVER=dummy", "/bin/bash", "-c", kLostDisplaySession, kProgram, signal},
            std::chrono::seconds(60));
        ASSERT_FALSE(r.timedOut) << r.out << r.err;
        ASSERT_EQ(r.status, 0) << "3: no window, 4: no server\n" << r.out << r.err;
        const std::vector<uint8_t> gone = readFileBytes("gone.txt");
        ASSERT_NE(std::string(gone.begin(), gone.end()), "running\n")
            << "the program was still running a second after its display had gone";
        const std::vector<uint8_t> status = readFileBytes("status.txt");
        EXPECT_NE(std::string(status.begin(), status.end()), "0\n")
            << "a lost display is a failure";
        const std::vector<uint8_t> err = readFileBytes("stderr.txt");
        EXPECT_EQ(std::string(err.begin(), err.end()),
                  "kuvpac: lost the connection to the display\n");
    }
}

} // namespace
