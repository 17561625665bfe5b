#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/game_engine.h"
#include "engine/platform/platform.h"

// Keeps every frame's sound, as the application handed it over.
class CapturedSound : public SoundRecorder {
  public:
    void recordFrame(const int16_t* samples, int32_t count) override {
        frames.emplace_back(samples, samples + count);
    }
    std::vector<std::vector<int16_t>> frames;
};

// GameEngine with the engine's own input state and audio device at hand,
// which the engine keeps for the application; the application's state and
// parts are GameEngine's own to look at.
class TestGameEngine : public GameEngine {
  public:
    using GameEngine::GameEngine;

    Input& keys() { return *input; }
    AudioPlayer& player() { return *audio; }
    // The FrameBuffer as raw RGB565 values.
    std::vector<uint16_t> picture() const;
};

// A GameEngine on the headless back end, built the way the process entry
// builds it (main window, 240 x 320), on the virtual clock so that ticks
// never sleep for real.
class EngineHarness {
  public:
    explicit EngineHarness(const GameOptions& options = {});
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    TestGameEngine& engine() { return *engine_; }
    // One engine frame: the hooks with the emulation step, then the present.
    void tick() { engine_->tick(); }

  private:
    platform::UniqueWindow windowOwner_;
    platform::Window window_ = nullptr;
    int32_t width_ = 240;
    int32_t height_ = 320;
    std::unique_ptr<TestGameEngine> engine_;
};
