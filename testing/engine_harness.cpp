/*
 * Sets up a game engine for tests on a headless window with a reset script and a clock starting at
 * 0, and copies its framebuffer out as raw values.
 */
#include "testing/engine_harness.h"

#include <stdexcept>

#include "engine/platform/headless/headless.h"
#include "engine/window.h"

std::vector<uint16_t> TestGameEngine::picture() const {
    std::vector<uint16_t> values(kFrameWidth * kFrameHeight);
    const Color* pixels = getFramebuffer();
    // Without a framebuffer the picture is still full size, all zeros.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = pixels != nullptr ? pixels[i].value : 0;
    return values;
}

EngineHarness::EngineHarness(const GameOptions& options) {
    platform::headless::resetScript();
    platform::headless::useVirtualClock(0);
    window_ = createMainWindow();
    if (window_ == nullptr) throw std::runtime_error("no headless window");
    // Owned before the engine is built, so the window is released even if that construction
    // throws.
    windowOwner_.reset(window_);
    engine_ = std::make_unique<TestGameEngine>(EngineParams{window_, width_, height_}, options);
}

EngineHarness::~EngineHarness() {
    engine_.reset();
}
