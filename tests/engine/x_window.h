#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/engine.h"

// Photographing the real SDL window from the outside: a test runs itself
// again on a virtual X server (xvfb-run, a 2048 x 1536 screen, so that a
// window three times the designed size at (400, 300) fits), and the
// child finds the window titled "kuvwin" and shoots it with ImageMagick.
// Where the tools are missing or no virtual server can start, the test is
// skipped with the reason.
namespace xwindow {

constexpr int32_t kScreenWidth = 2048;
constexpr int32_t kScreenHeight = 1536;

// The standard output of a shell command.
std::string capture(const std::string& command);

struct Screenshot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
    // The pixel as blue | green << 8 | red << 16, the window blit's word.
    uint32_t at(int32_t x, int32_t y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

// The X id of the main window; empty when there is none.
std::string findMainWindow();
// The window's client size as xwininfo reports it; 0 x 0 when unknown.
struct Size {
    int32_t width = 0;
    int32_t height = 0;
};
Size windowSize(const std::string& windowId);
// Where the window is on the screen and its client size, as xwininfo
// reports them.
struct Geometry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
Geometry windowGeometry(const std::string& windowId);
// Moves the pointer over the window, to a point of its client area.
void movePointer(const std::string& windowId, int32_t x, int32_t y);
// The window's contents; empty (width 0) when it cannot be shot, with what
// ImageMagick said appended to log.
Screenshot shoot(const std::string& windowId, std::string& log);

// A window manager on the virtual server while the guard lives (evilwm,
// which honours full screen requests): full screen is a request to the
// window manager, and a bare X server ignores it. running() is false when
// none could start.
class WindowManager {
  public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return started; }

  private:
    int pid = -1;
    bool started = false;
};

// The program's one SDL window, and a new client size for it, as the user
// would drag its border.
SDL_Window* sdlWindow();
void resize(int32_t width, int32_t height);

// True in the child, which runs the test's body on the virtual server.
bool inChild();
// In the parent: runs the current test in a child under xvfb-run and
// expects it to pass, or skips. The environment ("NAME=value ...") is the
// child's besides, and goes before the child's usual settings. The screen
// is kScreenWidth x kScreenHeight unless another size is asked for.
void runCurrentTestOnVirtualServer(const std::string& environment = "",
                                   Size screen = {kScreenWidth, kScreenHeight});
// The name of the renderer that draws the program's one SDL window.
std::string rendererName();

// Every pixel different along both axes, and a white top row, so that a
// flip, a shift or a scale all show.
Color patternAt(int32_t x, int32_t y);

// An application that shows the pattern and hands every frame, counted from
// 1, to a script, which ends the run by posting the quit message.
class PatternEngine : public Engine {
  public:
    using Script = std::function<void(int32_t frame, PatternEngine& engine)>;
    PatternEngine(const EngineParams& params, Script script);
    int32_t init() override;
    void release() override {}
    void beginFrame() override {}
    void preUpdate() override {}
    void update() override { script(++frame, *this); }
    void postUpdate() override {}
    void endFrame() override {}

    platform::Window window() const { return mainWindow; }
    const Input& keys() const { return *input; }

  private:
    Script script;
    platform::Window mainWindow;
    int32_t frame = 0;
};

} // namespace xwindow
