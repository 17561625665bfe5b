// kuvpac-headless: the emulator on the scripted back end. It plays the
// PUCKMAN.PAC of the working directory for a fixed number of frames with
// scripted key presses, as fast as the host allows, and writes the last
// picture and the sound of the whole run. It can start from a save state
// and leave one behind.
#include <chrono>
#include <cstdio>

#include "app/command_line.h"
#include "app/frame_image.h"
#include "app/game_engine.h"
#include "app/headless_options.h"
#include "app/wav_writer.h"
#include "engine/entry.h"
#include "engine/platform/headless/headless.h"

namespace {

constexpr int kBadArguments = 2;
// A picture or save state could not be written, or a state not loaded.
constexpr int kOutputFailed = 1;

// The emulator with the runner's save states: loaded once the ROM set is in
// (before the first frame), saved when the loop has ended (after the last).
// A state that cannot be loaded fails init, so no frame runs.
class ScriptedGameEngine : public GameEngine {
  public:
    struct StateOutcome {
        savestate::Problem loaded = savestate::Problem::None;
        savestate::Problem saved = savestate::Problem::None;
    };

    ScriptedGameEngine(const EngineParams& params, const GameOptions& game,
                       const HeadlessOptions& options, StateOutcome& outcome)
        : GameEngine(params, game), script(options), outcome(outcome) {}

    int32_t init() override {
        const int32_t result = GameEngine::init();
        if (result != 0 || script.loadStatePath.empty()) return result;
        outcome.loaded = loadStateFile(script.loadStatePath);
        return outcome.loaded == savestate::Problem::None ? 0 : kStateRefused;
    }
    void stop() override {
        if (isRunning() && !script.saveStatePath.empty())
            outcome.saved = saveStateFile(script.saveStatePath);
        GameEngine::stop();
    }

  private:
    static constexpr int32_t kStateRefused = 1;
    const HeadlessOptions& script;
    StateOutcome& outcome;
};

void scriptSession(const HeadlessOptions& options) {
    namespace script = platform::headless;
    script::resetScript();
    // Pacing sleeps advance the virtual clock at once: no real waiting.
    script::useVirtualClock(0);
    for (const ScriptedPress& press : options.presses) {
        const uint32_t down = static_cast<uint32_t>(press.frame);
        script::postKeyDown(down, press.key);
        script::postKeyUp(down + static_cast<uint32_t>(press.count), press.key);
    }
    script::closeWindowAfter(static_cast<uint32_t>(options.frames));
}

bool writePictures(const HeadlessOptions& options) {
    const platform::headless::PresentedImage shown = platform::headless::lastPresented();
    if (shown.pixels == nullptr) {
        std::fprintf(stderr, "kuvpac-headless: no frame was presented\n");
        return false;
    }
    const FrameImage image = imageFromPresented(shown.pixels, shown.width, shown.height);
    if (!options.rawPath.empty() && !writeRawImage(options.rawPath, image)) {
        std::fprintf(stderr, "kuvpac-headless: cannot write %s\n", options.rawPath.c_str());
        return false;
    }
    if (!options.pngPath.empty() && !writePngImage(options.pngPath, image)) {
        std::fprintf(stderr, "kuvpac-headless: cannot write %s\n", options.pngPath.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (answerInfoRequest(argc, argv, "kuvpac-headless", kHeadlessUsage, kHeadlessHelp)) return 0;
    HeadlessOptions options;
    std::string error;
    if (!parseHeadlessOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kuvpac-headless: %s\n%s\n", error.c_str(), kHeadlessUsage);
        return kBadArguments;
    }

    // The sound file is opened first, so that a path that cannot be written
    // fails before the run instead of after it.
    WavWriter wav;
    const bool recording = !options.wavPath.empty();
    if (recording && !wav.open(options.wavPath, FrameSound::kSampleRate)) {
        std::fprintf(stderr, "kuvpac-headless: cannot write %s\n", options.wavPath.c_str());
        return kOutputFailed;
    }
    GameOptions game;
    game.requireRomSet = true; // a black picture from no ROM set is no result
    ScriptedGameEngine::StateOutcome states;
    const EngineFactory create = [&](const EngineParams& params) -> Engine* {
        auto* engine = new ScriptedGameEngine(params, game, options, states);
        if (recording) engine->recordSound(&wav);
        return engine;
    };

    scriptSession(options);
    const auto started = std::chrono::steady_clock::now();
    const int status = runEngine(create);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    if (states.loaded != savestate::Problem::None) {
        std::fprintf(stderr, "kuvpac-headless: cannot load %s: %s\n", options.loadStatePath.c_str(),
                     savestate::describe(states.loaded));
        return kOutputFailed;
    }
    if (status != 0) return status;
    if (states.saved != savestate::Problem::None) {
        std::fprintf(stderr, "kuvpac-headless: cannot save %s: %s\n", options.saveStatePath.c_str(),
                     savestate::describe(states.saved));
        return kOutputFailed;
    }
    if (recording && !wav.finish()) {
        std::fprintf(stderr, "kuvpac-headless: cannot write %s\n", options.wavPath.c_str());
        return kOutputFailed;
    }

    if (options.bench) {
        const double seconds = elapsed.count();
        std::printf("frames %d fps %.1f seconds %.3f\n", options.frames,
                    seconds > 0 ? options.frames / seconds : 0.0, seconds);
    }
    return writePictures(options) ? 0 : kOutputFailed;
}
