#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/entry.h"
#include "engine/platform/backend.h"
#include "engine/window.h"

// The real window: the SDL build runs on a virtual X server, draws a test
// pattern into the FrameBuffer and is photographed from the outside. The test
// starts itself again under xvfb-run; where no virtual X server can start it
// is skipped.

namespace {

constexpr const char* kChildVariable = "KUV_WINDOW_TEST_CHILD";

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

struct Screenshot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int32_t x, int32_t y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

// A binary PPM (P6, maxval 255) as ImageMagick writes it.
Screenshot readPpm(const std::string& path) {
    Screenshot shot;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int32_t maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0) return {};
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    in.read(reinterpret_cast<char*>(shot.rgb.data()),
            static_cast<std::streamsize>(shot.rgb.size()));
    if (!in) return {};
    return shot;
}

// Every pixel different along both axes, and a white top row, so that a
// flip, a shift or a scale all show.
Color patternAt(int32_t x, int32_t y) {
    if (y == 0) return Color(255, 255, 255);
    return Color(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                 static_cast<uint8_t>((x * 7 + y * 3) & 0xFF));
}

struct Observation {
    std::string windowId;
    std::string geometry;
    Screenshot first;
    Screenshot afterResize;
    std::string importOutput;
};
Observation seen;

class PatternEngine : public Engine {
  public:
    explicit PatternEngine(const EngineParams& params) : Engine(params), window(params.window) {}
    int32_t init() override {
        setFps(60);
        Color* pixels = draw2d->getPixels();
        for (int32_t y = 0; y < 320; ++y)
            for (int32_t x = 0; x < 240; ++x)
                pixels[x + y * 240] = patternAt(x, y);
        return 0;
    }
    void release() override {}
    void beginFrame() override {}
    void preUpdate() override {}
    void update() override {
        ++frame;
        if (frame == 10) {
            seen.windowId = capture("xdotool search --name '^kuvwin$' | head -n 1");
            while (!seen.windowId.empty() && seen.windowId.back() == '\n')
                seen.windowId.pop_back();
            if (seen.windowId.empty()) return platform::postQuitMessage(0);
            seen.geometry = capture("xwininfo -id " + seen.windowId);
            seen.first = shoot("first");
            platform::moveWindow(window, 0, 0, 400, 500, true);
        }
        if (frame == 20) {
            seen.afterResize = shoot("resized");
            platform::postQuitMessage(0);
        }
    }
    void postUpdate() override {}
    void endFrame() override {}

  private:
    Screenshot shoot(const std::string& name) const {
        const std::string path =
            "/tmp/kuv-window-" + std::to_string(::getpid()) + "-" + name + ".ppm";
        seen.importOutput +=
            capture("import -depth 8 -window " + seen.windowId + " ppm:" + path + " 2>&1");
        Screenshot shot = readPpm(path);
        std::remove(path.c_str());
        return shot;
    }

    platform::Window window;
    int32_t frame = 0;
};

Engine* createPatternEngine(const EngineParams& params) {
    return new PatternEngine(params);
}

int32_t mismatches(const Screenshot& shot) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            wrong += shot.at(x, y) != toBlitWord(patternAt(x, y));
    return wrong;
}

void checkWindow() {
    ASSERT_EQ(runEngine(createPatternEngine), 0);
    ASSERT_FALSE(seen.windowId.empty()) << "no window titled kuvwin";
    EXPECT_NE(seen.geometry.find("Width: 240\n"), std::string::npos) << seen.geometry;
    EXPECT_NE(seen.geometry.find("Height: 320\n"), std::string::npos) << seen.geometry;
    ASSERT_EQ(seen.first.width, 240) << seen.importOutput;
    ASSERT_EQ(seen.first.height, 320);
    EXPECT_EQ(seen.first.at(0, 0), 0xF8FCF8u) << "the white row is at the top";
    EXPECT_EQ(seen.first.at(239, 319), toBlitWord(patternAt(239, 319)));
    EXPECT_EQ(mismatches(seen.first), 0);
    ASSERT_EQ(seen.afterResize.width, 400) << seen.importOutput;
    ASSERT_EQ(seen.afterResize.height, 500);
    EXPECT_EQ(mismatches(seen.afterResize), 0) << "a larger window shows the image unscaled";
}

// A mouse swept over the window queues SDL motion events faster than the
// loop takes messages: they collapse into one move behind the key.
void checkMotion() {
    platform::Window window = nullptr;
    ASSERT_TRUE(createMainWindow(1, window));
    const platform::UniqueWindow owner(window);
    platform::Message message;
    while (platform::peekMessage(message)) {
    }
    // The only SDL window of this process.
    uint32_t id = 0;
    for (uint32_t candidate = 1; candidate < 64 && id == 0; ++candidate)
        if (SDL_GetWindowFromID(candidate) != nullptr) id = candidate;
    ASSERT_NE(id, 0u);
    for (int32_t i = 1; i <= 1000; ++i) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = id;
        motion.motion.x = i % 240;
        motion.motion.y = i % 320;
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = id;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_LEFT;
    ASSERT_EQ(SDL_PushEvent(&key), 1);

    std::vector<platform::Message> taken;
    // The server may still expose the new window meanwhile; paint requests
    // are no input and are passed over.
    while (taken.size() < 10 && platform::peekMessage(message))
        if (message.kind != platform::MessageKind::Paint) taken.push_back(message);
    ASSERT_EQ(taken.size(), 2u) << "the motion did not collapse";
    EXPECT_EQ(taken[0].kind, platform::MessageKind::KeyDown);
    EXPECT_EQ(taken[0].wParam, 37u);
    EXPECT_EQ(taken[1].kind, platform::MessageKind::MouseMove);
    EXPECT_EQ(taken[1].lParam, platform::packPoint(1000 % 240, 1000 % 320));
}

// Runs one test of this file again as a child under a virtual X server.
void runUnderXvfb(const char* test) {
    if (std::system("command -v xvfb-run xdotool xwininfo import > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run, xdotool, xwininfo or import is not installed";
    const std::string self = capture("readlink -f /proc/" + std::to_string(::getpid()) + "/exe");
    // X and SDL keep some allocations for the life of the process; the
    // suppressions name only those libraries.
    const std::string command = std::string(kChildVariable) +
                                "=1 LSAN_OPTIONS=suppressions=" KUV_LSAN_SUPPRESSIONS
                                " SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' " +
                                self.substr(0, self.find('\n')) + " --gtest_filter=" + test +
                                " 2>&1";
    const std::string output = capture(command + "; echo \"exit=$?\"");
    if (output.find("Xvfb failed to start") != std::string::npos)
        GTEST_SKIP() << "no virtual X server: " << output;
    EXPECT_NE(output.find("exit=0\n"), std::string::npos) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(SdlWindow, ShowsTheFrameBufferOneToOneAtTheTopLeft) {
    if (std::getenv(kChildVariable) != nullptr) return checkWindow();
    runUnderXvfb("SdlWindow.ShowsTheFrameBufferOneToOneAtTheTopLeft");
}

TEST(SdlWindow, AThousandMotionEventsCollapseBehindAKey) {
    if (std::getenv(kChildVariable) != nullptr) return checkMotion();
    runUnderXvfb("SdlWindow.AThousandMotionEventsCollapseBehindAKey");
}

} // namespace
