/*
 * Runs the program from window to exit code. begin makes the window, then the application, and
 * starts it; each pass takes events and runs a frame; finish tears down in the opposite order.
 * dispatch, takePendingEvents and pass hand on the false that end returns, so a single event can
 * stop the loop from any depth.
 */
#include "engine/entry.h"

#include <algorithm>
#include <cstdio>

#include "engine/window.h"

Engine* gApplication = nullptr;

namespace {
constexpr int kInitFailedExitCode = 1;
constexpr int kNoWindowExitCode = 1;
} // namespace

const char* programName() {
    return platform::programName();
}

bool MainLoop::begin(const EngineFactory& create, const DisplayOptions& display) {
    int32_t scale = std::clamp(display.scale, 0, DisplayOptions::kMaxScale);
    const platform::Size& part = display.visible;
    // Both sides must fit: if either is zero or too large, the whole picture is used.
    const bool partial = part.width > 0 && part.height > 0 && part.width <= kWindowWidth &&
                         part.height <= kWindowHeight;
    const platform::Size picture = partial ? part : platform::Size{kWindowWidth, kWindowHeight};
    if (scale > 0) {
        window.reset(createScaledWindow(picture, scale));
    } else {
        window.reset(createMainWindow(picture.width, picture.height));
    }
    if (window == nullptr) {
        // Without a window the program has nothing to show and no way to be
        // closed: say so and end, rather than run on unseen.
        std::fprintf(stderr, "%s: cannot open a window: %s\n", programName(),
                     platform::windowError());
        exitCode = kNoWindowExitCode;
        return false;
    }
    platform::Window mainWindow = window.get();
    // The FrameBuffer keeps its full size even when only part is shown. params refers to these
    // locals, so it must not be kept after begin returns.
    int32_t width = kWindowWidth;
    int32_t height = kWindowHeight;
    const EngineParams params{mainWindow, width, height};

    application.reset(create != nullptr ? create(params) : nullptr);
    gApplication = application.get();
    // Set ahead of the two failures below, so both leave 1; once the loop runs, end replaces it.
    exitCode = kInitFailedExitCode;
    if (application == nullptr) return false;
    // A window that cannot go full screen stays the scaled window it is.
    Display& presenter = application->getDisplay();
    presenter.setVisible(picture);
    presenter.setScaled(scale > 0 || display.fullscreen);
    if (display.fullscreen) application->setFullscreen(true);
    if (application->init() != 0) {
        application.reset();
        gApplication = nullptr;
        return false;
    }
    application->start();
    running = true;
    return true;
}

bool MainLoop::pass() {
    if (!running) return false;
    if (application->quitRequested()) return end(application->getExitCode());
    if (application->getEventTiming() == EventTiming::AllAfterWait) {
        application->pace();
        if (!takePendingEvents()) return false;
        application->frame();
        return true;
    }
    platform::Event event;
    if (platform::pollEvent(event) && !dispatch(event)) return false;
    application->tick();
    return true;
}

bool MainLoop::dispatch(const platform::Event& event) {
    if (event.kind == platform::EventKind::Quit) return end(event.code);
    if (event.kind == platform::EventKind::Close) return end(0);
    application->handleEvent(event);
    return true;
}

bool MainLoop::takePendingEvents() {
    batch.clear();
    platform::Event event;
    if (haveWaiting) {
        haveWaiting = false;
        // The held event goes first into the emptied batch, so newer events are judged against it
        // and order is kept.
        batch.admit(waiting);
        if (!dispatch(waiting)) return false;
    }
    while (platform::pollEvent(event)) {
        // If a key goes down and up during one wait, the down is dispatched and the up is held
        // here; polling stops, and the next pass starts with the up.
        if (!batch.admit(event)) {
            waiting = event;
            haveWaiting = true;
            return true;
        }
        if (!dispatch(event)) return false;
    }
    return true;
}

bool MainLoop::end(int code) {
    running = false;
    exitCode = code;
    return false;
}

// Safe to repeat, as the destructor does after runEngine's own call: the second finds nothing to
// release and returns the same code. The application goes before the window it was built on.
int MainLoop::finish() {
    running = false;
    haveWaiting = false;
    if (application != nullptr) {
        application->stop();
        application.reset();
        gApplication = nullptr;
    }
    window.reset();
    return exitCode;
}

int runEngine(const EngineFactory& create, const DisplayOptions& display) {
    MainLoop loop;
    if (loop.begin(create, display))
        while (loop.pass()) {
        }
    return loop.finish();
}
