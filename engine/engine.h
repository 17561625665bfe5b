#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio_player.h"
#include "engine/display.h"
#include "engine/draw2d.h"
#include "engine/frame_pacer.h"
#include "engine/fullscreen_keys.h"
#include "engine/input.h"
#include "engine/platform/platform.h"

// The construction record of an Engine: references to the process entry's
// variables, read once while the Engine is built.
struct EngineParams {
    platform::Window& window;
    int32_t& width;
    int32_t& height;
};

// When the main loop takes the window's events.
enum class EventTiming : uint8_t {
    // The designed loop: at most one event per pass, before the tick, whose
    // wait comes first; a key that arrives during the wait waits for the
    // next pass, and each further event queued behind it costs a frame.
    OnePerPass,
    // The wait first, then every event pending at its end, then the frame:
    // a key that arrives during a frame or its wait is in the very next
    // frame. An event that would undo one taken in the same pass (a key let
    // go that went down) waits for the next, so every press still lasts a
    // frame (EventBatch).
    AllAfterWait,
};

// The base of an application with a fixed frame rate. The application
// derives from it and fills the hooks; tick runs one paced frame.
class Engine {
  public:
    explicit Engine(const EngineParams& params);
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    virtual int32_t init() = 0; // 0 for success
    virtual void release() = 0; // called by the application's own destructor
    virtual void stop();
    virtual void resume();
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual void preUpdate() = 0;
    virtual void update() = 0;
    virtual void postUpdate() = 0;
    // Every key, with the modifiers held (platform::kMod*), after Input has
    // seen it (a system key, one pressed with Alt or F10, Input never sees):
    // for the application's own keys (pause, save states) that Input's
    // twenty logical keys do not tell apart. Most applications need none.
    virtual void keyEvent(platform::Key /*key*/, uint8_t /*modifiers*/, bool /*down*/) {}

    void start();
    int32_t isRunning() const { return running; }
    // n must be positive; other values are ignored.
    void setFps(int32_t n);
    // The frame period itself, for a rate that is no whole number of frames
    // per second (a game slowed to a third); positive microseconds, other
    // values are ignored. The rate reads as the nearest whole number.
    void setFramePeriod(int32_t micros);
    // Paces, runs the hooks, presents and drops the one-frame input edges:
    // pace, then frame.
    void tick();
    // The two halves of a tick, for a main loop that takes its events
    // between them: the wait for the frame's time, and the frame itself.
    void pace();
    void frame();
    // How tick waits; the designed pacing unless an application sets
    // another. Takes effect at the next wait.
    void setPacing(Pacing mode);
    Pacing getPacing() const { return pacing; }
    void setEventTiming(EventTiming timing) { eventTiming = timing; }
    EventTiming getEventTiming() const { return eventTiming; }
    // One event of the main window, between two ticks: keys and the mouse
    // go to Input (and plain keys on to keyEvent), the full screen keys to
    // the Display.
    void handleEvent(const platform::Event& event);
    // Ends the main loop at the start of its next pass, before another
    // tick, with this exit code.
    void quit(int32_t exitCode = 0);
    bool quitRequested() const { return quitAsked; }
    int32_t getExitCode() const { return exitCode; }

    // A short message over the picture for about `seconds` (a new one
    // replaces it): what a key did, that a file was saved or refused. It is
    // drawn into the picture on its way to the window only, never into the
    // FrameBuffer.
    static constexpr int32_t kMessageSeconds = 2;
    void showMessage(std::string_view text, int32_t seconds = kMessageSeconds);
    // A text that stays over the picture until the next call; "" takes it
    // back ("PAUSED" while paused).
    void holdMessage(std::string_view text);
    // Full screen and back. Where the system cannot give it, the window
    // stays as it is and a message says so; false then.
    bool setFullscreen(bool on);
    // The logical index of Input a key drives: mapKey's table unless the
    // application binds a key elsewhere (settings that move the cabinet's
    // inputs to other keys). An index outside Input's changes nothing.
    void bindKeyIndex(platform::Key key, int32_t index);
    int32_t keyIndex(platform::Key key) const;
    // F11 and Alt+Enter switch full screen unless the application takes
    // the switch into its own keys (false).
    void useFullscreenKeys(bool engineKeys) { engineFullscreenKeys = engineKeys; }
    // What a game controller's controls stand for (platform::setPadKeys).
    void setPadKeys(const platform::PadKeys& keys);
    // Full screen if not, else back; over the picture a message says which,
    // or that the system cannot give it.
    void toggleFullscreen();

    int32_t getFps() const { return fps; }
    int32_t getFramePeriod() const { return framePeriod; }
    // The presenter, for the process entry to set up how the window shows
    // the FrameBuffer before the first frame.
    Display& getDisplay() { return *display; }

  protected:
    int32_t running = 0;
    uint32_t lastFrameTime = 0;
    // Without a setFps call the engine runs at 60 frames per second.
    int32_t fps = 60;
    int32_t framePeriod = 1000000 / 60;

    // Destroyed in reverse order: draw2d, input, audio, display.
    std::unique_ptr<Display> display;
    std::unique_ptr<AudioPlayer> audio;
    std::unique_ptr<Input> input;
    std::unique_ptr<Draw2D> draw2d;

  private:
    void paceDesigned();
    void handleKey(const platform::Event& event);

    Pacing pacing = Pacing::Designed;
    TrueRatePacer trueRate{platformClock()};
    EventTiming eventTiming = EventTiming::OnePerPass;

    FullscreenKeys fullscreenKeys;
    bool engineFullscreenKeys = true;
    uint8_t keyIndices[platform::kKeyCount] = {};
    bool quitAsked = false;
    int32_t exitCode = 0;
};
