#include "engine/engine.h"

#include "engine/timer.h"

Engine::Engine(const EngineParams& params) {
    running = 0;
    draw2d = std::make_unique<Draw2D>();
    input = std::make_unique<Input>();
    audio = std::make_unique<AudioPlayer>(params.window);
    audio->setMasterVolume(255);
    display = createDisplay(params.window, params.width, params.height);
    lastFrameTime = getTimeMicros();
    draw2d->setSize(params.width, params.height);
    draw2d->setPixels(display->getDisplayPixels());
    for (size_t code = 0; code < platform::kKeyCount; ++code)
        keyIndices[code] = static_cast<uint8_t>(mapKey(static_cast<platform::Key>(code)));
}

Engine::~Engine() {
    draw2d.reset();
    input.reset();
    audio.reset();
    display.reset();
}

void Engine::start() {
    if (running) return;
    display->beginDisplay();
    running = 1;
    input->clearInput();
}

void Engine::stop() {
    if (!running) return;
    display->endDisplay();
    audio->stopHook();
    running = 0;
}

void Engine::resume() {
    draw2d->setPixels(display->getDisplayPixels());
    display->beginDisplay();
    running = 1;
    audio->startHook();
}

void Engine::setFps(int32_t n) {
    if (n <= 0) return;
    fps = n;
    framePeriod = 1000000 / n;
    trueRate.setFps(n);
}

void Engine::setPacing(Pacing mode) {
    if (mode == pacing) return;
    pacing = mode;
    trueRate.restart();
}

void Engine::pace() {
    switch (pacing) {
    case Pacing::Designed: paceDesigned(); return;
    case Pacing::TrueRate: trueRate.wait(); break;
    case Pacing::Unpaced: break;
    }
    // The designed pacing's own reading stays current, so going back to it
    // waits a period from here rather than from long ago.
    lastFrameTime = getTimeMicros();
}

void Engine::setFramePeriod(int32_t micros) {
    if (micros <= 0) return;
    framePeriod = micros;
    fps = (1000000 + micros / 2) / micros;
    trueRate.setPeriod(micros);
}

// Waits out the rest of the frame period. The difference of two wrapping
// timer readings is read as signed, so a wrap looks like any other interval;
// an overrun (or a clock that went backwards) waits nothing and is not made
// up later. The period restarts after the wait, so the hooks' time counts
// against the next frame.
void Engine::paceDesigned() {
    const uint32_t now = getTimeMicros();
    const int32_t elapsed = static_cast<int32_t>(now - lastFrameTime);
    if (elapsed >= 0 && elapsed < framePeriod)
        sleepMicros(static_cast<uint32_t>(framePeriod - elapsed));
    lastFrameTime = getTimeMicros();
}

void Engine::bindKeyIndex(platform::Key key, int32_t index) {
    const auto code = static_cast<size_t>(key);
    if (code < platform::kKeyCount && index >= 0 && index < KEY_COUNT)
        keyIndices[code] = static_cast<uint8_t>(index);
}

int32_t Engine::keyIndex(platform::Key key) const {
    const auto code = static_cast<size_t>(key);
    return code < platform::kKeyCount ? keyIndices[code] : mapKey(key);
}

void Engine::setPadKeys(const platform::PadKeys& keys) {
    platform::setPadKeys(keys);
}

void Engine::toggleFullscreen() {
    const bool on = !display->isFullscreen();
    if (setFullscreen(on)) showMessage(on ? "Full screen" : "Window");
}

void Engine::quit(int32_t code) {
    quitAsked = true;
    exitCode = code;
}

void Engine::tick() {
    pace();
    frame();
}

void Engine::frame() {
    beginFrame();
    preUpdate();
    update();
    postUpdate();
    display->present();
    endFrame();
    input->endInputFrame();
}

void Engine::showMessage(std::string_view text, int32_t seconds) {
    display->getMessages().show(text, seconds * fps);
}

void Engine::holdMessage(std::string_view text) {
    display->getMessages().hold(text);
}

bool Engine::setFullscreen(bool on) {
    if (display->setFullscreen(on)) return true;
    showMessage(on ? "Full screen is not available here" : "Cannot leave full screen");
    return false;
}
