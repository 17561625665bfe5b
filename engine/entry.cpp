#include "engine/entry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "engine/window.h"

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#endif

Engine* gApplication = nullptr;

namespace {
constexpr int32_t kShowNormal = 1;
constexpr int kInitFailedExitCode = 1;
constexpr int kNoWindowExitCode = 1;
} // namespace

const char* programName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#elif defined(_WIN32)
    // The file name of the running module without its folder or ".exe": the
    // same "kuvpac-headless" a POSIX shell shows, however it was started.
    static char name[MAX_PATH + 1] = {};
    if (name[0] == '\0') {
        char path[MAX_PATH + 1] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return "kuv";
        const char* base = path;
        for (const char* at = path; *at != '\0'; ++at)
            if (*at == '\\' || *at == '/') base = at + 1;
        size_t size = std::strlen(base);
        if (size > 4 && _stricmp(base + size - 4, ".exe") == 0) size -= 4;
        std::memcpy(name, base, size);
        name[size] = '\0';
    }
    return name;
#else
    return "kuv";
#endif
}

int runEngine(const EngineFactory& create, const DisplayOptions& display) {
    const int32_t scale = std::clamp(display.scale, 0, DisplayOptions::kMaxScale);
    const int32_t windowScale = std::max(scale, 1);
    platform::Window window = nullptr;
    if (!createMainWindow(kShowNormal, window, kWindowWidth * windowScale,
                          kWindowHeight * windowScale)) {
        // Without a window the program has nothing to show and no way to be
        // closed: say so and end, rather than run on unseen.
        std::fprintf(stderr, "%s: cannot open a window: %s\n", programName(),
                     platform::windowCreationError());
        return kNoWindowExitCode;
    }
    const platform::UniqueWindow windowOwner(window);
    platform::DeviceContext windowDC = platform::getWindowDC(window);
    const platform::UniqueDC windowDCOwner(windowDC);
    platform::Font font = platform::getStockGuiFont();
    int32_t width = kWindowWidth;
    int32_t height = kWindowHeight;
    const EngineParams params{window, windowDC, font, width, height};

    std::unique_ptr<Engine> application(create != nullptr ? create(params) : nullptr);
    gApplication = application.get();
    if (application != nullptr) {
        // A window that cannot go full screen stays the scaled window it is.
        Display& presenter = application->getDisplay();
        presenter.setScaled(scale > 0 || display.fullscreen);
        if (display.fullscreen) presenter.setFullscreen(true);
    }
    int exitCode = kInitFailedExitCode;
    if (application != nullptr && application->init() != 0) {
        application.reset();
        gApplication = nullptr;
    }
    if (application != nullptr) {
        application->start();
        platform::Message message;
        for (;;) {
            if (platform::peekMessage(message)) {
                platform::translateMessage(message);
                platform::dispatchMessage(message);
                if (message.kind == platform::MessageKind::Quit) {
                    exitCode = static_cast<int>(message.wParam);
                    break;
                }
            }
            application->tick();
        }
        application->stop();
        application.reset();
        gApplication = nullptr;
    }
    return exitCode;
}
