#include "engine/entry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "engine/window.h"

Engine* gApplication = nullptr;

namespace {
constexpr int32_t kShowNormal = 1;
constexpr int kInitFailedExitCode = 1;
constexpr int kNoWindowExitCode = 1;
constexpr int32_t kMaxScale = 8;
} // namespace

const char* programName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return "kuv";
#endif
}

int runEngine(const EngineFactory& create, const DisplayOptions& display) {
    const int32_t scale = std::clamp(display.scale, 0, kMaxScale);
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
