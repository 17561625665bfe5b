/*
 * Runs a window test in two processes. The parent starts its own executable again under xvfb-run,
 * filtered to the current test and marked by an environment variable, and judges it by the text it
 * prints. The child drives its SDL window directly and looks at it from outside through X command
 * line tools. Those tools are reached through capture(), which returns text and drops the exit
 * status, so their failures surface as empty strings, zeros or an empty screenshot.
 */
#include "x_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace xwindow {
namespace {

// Only the variable's presence is tested, so its value does not matter.
constexpr const char* kChildVariable = "KUV_WINDOW_TEST_CHILD";

// A binary PPM (P6, maxval 255) as ImageMagick writes it.
Screenshot readPpm(const std::string& path) {
    Screenshot shot;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int32_t maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    // Takes the single whitespace byte that ends the header; left in the stream, it would become
    // the first red value and shift every channel by one.
    in.get();
    if (magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0) return {};
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    in.read(reinterpret_cast<char*>(shot.rgb.data()),
            static_cast<std::streamsize>(shot.rgb.size()));
    // A file shorter than its header promises fails the read, so a truncated picture comes back
    // empty rather than partly black.
    if (!in) return {};
    return shot;
}

// Reads the number that follows the first occurrence of the label: "Width: 240" gives 240. A
// negative position keeps its sign, and a missing label gives 0, the same as a real zero.
int32_t field(const std::string& text, const std::string& name) {
    const size_t at = text.find(name);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + name.size());
}

} // namespace

std::string capture(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
            output += chunk;
        ::pclose(pipe);
    }
    return output;
}

std::string findMainWindow() {
    std::string id = capture("xdotool search --name '^kuvwin$' | head -n 1");
    // The id is spliced into the middle of later shell commands, where a trailing newline would
    // end the command early.
    while (!id.empty() && id.back() == '\n')
        id.pop_back();
    return id;
}

Size windowSize(const std::string& windowId) {
    const std::string info = capture("xwininfo -id " + windowId);
    return {field(info, "Width: "), field(info, "Height: ")};
}

Geometry windowGeometry(const std::string& windowId) {
    const std::string info = capture("xwininfo -id " + windowId);
    return {field(info, "Absolute upper-left X: "), field(info, "Absolute upper-left Y: "),
            field(info, "Width: "), field(info, "Height: ")};
}

void movePointer(const std::string& windowId, int32_t x, int32_t y) {
    capture("xdotool mousemove --sync --window " + windowId + " " + std::to_string(x) + " " +
            std::to_string(y) + " 2>/dev/null");
}

Screenshot shoot(const std::string& windowId, std::string& log) {
    static int32_t count = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps one
    // process's shots apart.
    const std::string path =
        "/tmp/kuv-window-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".ppm";
    log += capture("import -depth 8 -window " + windowId + " ppm:" + path + " 2>&1");
    // When the shot failed there is no file, the header check rejects the empty fields, and the
    // result has width 0.
    Screenshot shot = readPpm(path);
    std::remove(path.c_str());
    return shot;
}

WindowManager::WindowManager() {
    // Spawned, not forked: the test process may already run SDL's threads.
    // The server has only its built-in fonts.
    char program[] = "evilwm";
    char fontOption[] = "-fn";
    char font[] = "fixed";
    char* arguments[] = {program, fontOption, font, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With inherited streams the manager would write into the test's output and hold open the pipe
    // that the parent's capture() reads to its end.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    // The member is set only after a successful spawn, so -1 tells both the early return below and
    // the destructor that there is no process to handle.
    if (posix_spawnp(&child, program, &actions, nullptr, arguments, environ) == 0) pid = child;
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0) return;
    // It is managing the screen once it has named itself on the root window.
    for (int32_t wait = 0; wait < 100 && !started; ++wait) {
        started = capture("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
                  std::string::npos;
        // At most 100 rounds with a 50 ms pause, so about five seconds plus the time xprop takes.
        if (!started) ::usleep(50 * 1000);
        // This call also reaps a manager that has exited; clearing the pid keeps the destructor
        // from signalling a number the system may have reused.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
    }
}

WindowManager::~WindowManager() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

SDL_Window* sdlWindow() {
    // SDL numbers its windows upwards from 1, so trying the low ids finds the window without the
    // test having to pass it around.
    for (uint32_t id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

void resize(int32_t width, int32_t height) {
    if (SDL_Window* window = sdlWindow()) SDL_SetWindowSize(window, width, height);
}

bool inChild() {
    return std::getenv(kChildVariable) != nullptr;
}

std::string rendererName() {
    SDL_Window* window = sdlWindow();
    SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return "";
    return info.name;
}

void runCurrentTestOnVirtualServer(const std::string& environment, Size screen) {
    if (std::system("command -v xvfb-run xdotool xwininfo import > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run, xdotool, xwininfo or import is not installed";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // The link is resolved by this process's pid because /proc/self inside the shell command would
    // name readlink itself.
    const std::string self = capture("readlink -f /proc/" + std::to_string(::getpid()) + "/exe");
    // X and SDL keep some allocations for the life of the process; the
    // suppressions name only those libraries.
    const std::string command =
        std::string(kChildVariable) +
        "=1 LSAN_OPTIONS=suppressions=" KUV_LSAN_SUPPRESSIONS " SDL_AUDIODRIVER=dummy " +
        environment + " xvfb-run -a -s '-screen 0 " + std::to_string(screen.width) + "x" +
        std::to_string(screen.height) + "x24' " + self.substr(0, self.find('\n')) +
        " --gtest_filter=" + name + " 2>&1";
    // Since capture() drops the exit status, the shell prints it as a last line, such as "exit=0".
    const std::string output = capture(command + "; echo \"exit=$?\"");
    if (output.find("Xvfb failed to start") != std::string::npos)
        GTEST_SKIP() << "no virtual X server: " << output;
    EXPECT_NE(output.find("exit=0\n"), std::string::npos) << output;
    // The exit status alone is not enough: a run whose test was skipped also exits with 0, but
    // reports 0 tests passed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// At (10, 20) the three values are 10, 20 and 70 + 60 = 130. Larger results keep their low byte,
// so a y of 300 gives 44.
Color patternAt(int32_t x, int32_t y) {
    if (y == 0) return Color(255, 255, 255);
    return Color(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                 static_cast<uint8_t>((x * 7 + y * 3) & 0xFF));
}

PatternEngine::PatternEngine(const EngineParams& params, Script script)
    : Engine(params), script(std::move(script)), mainWindow(params.window) {}

// The pattern is written once, as this class's frame methods draw nothing. Rows are 240 pixels
// long, so (5, 2) is index 485.
int32_t PatternEngine::init() {
    setFps(60);
    Color* pixels = draw2d->getPixels();
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            pixels[x + y * 240] = patternAt(x, y);
    return 0;
}

} // namespace xwindow
