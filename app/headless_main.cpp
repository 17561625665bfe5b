// kuvpac-headless: the emulator on the scripted back end. It plays the
// PUCKMAN.PAC of the working directory for a fixed number of frames with
// scripted key presses, as fast as the host allows, and writes the last
// picture and the sound of the whole run (to files, or one of them to
// standard output). It can start from a save state and leave one behind.
#include <chrono>
#include <cstdio>

#include "app/command_line.h"
#include "app/frame_image.h"
#include "app/game_engine.h"
#include "app/headless_options.h"
#include "app/output_file.h"
#include "app/utf8_arguments.h"
#include "app/wav_writer.h"
#include "engine/entry.h"
#include "engine/platform/headless/headless.h"

namespace {

constexpr int kBadArguments = 2;
// A picture or save state could not be written, or a state not loaded.
constexpr int kOutputFailed = 1;

// The emulator with the runner's save states: loaded once the ROM set is in
// (before the first frame, and before a recording starts from it), saved
// when the loop has ended (after the last). A state that cannot be loaded
// fails init, so no frame runs. A movie that leaves its recorded run ends
// the run at that frame. The picture the runner writes is the FrameBuffer
// after the last frame: the board's own, without the messages the window
// would show over it.
class ScriptedGameEngine : public GameEngine {
  public:
    struct StateOutcome {
        savestate::Problem loaded = savestate::Problem::None;
        savestate::Problem saved = savestate::Problem::None;
        bool desynced = false;
        uint32_t desyncFrame = 0;
        movie::Problem recorded = movie::Problem::None;
        FrameImage picture; // empty when no frame ran
    };

    ScriptedGameEngine(const EngineParams& params, const GameOptions& game,
                       const HeadlessOptions& options, StateOutcome& outcome)
        : GameEngine(params, game), script(options), outcome(outcome) {}

    void stop() override {
        if (isRunning() && platform::headless::presentCount() > 0)
            outcome.picture =
                imageOfFrameBuffer(getDisplay().getDisplayPixels(), kFrameWidth, kFrameHeight);
        if (isRunning() && !script.saveStatePath.empty())
            outcome.saved = saveStateFile(script.saveStatePath);
        GameEngine::stop();
        outcome.recorded = recordingOutcome();
    }

  protected:
    int32_t prepareRun() override {
        if (script.loadStatePath.empty()) return 0;
        outcome.loaded = loadStateFile(script.loadStatePath);
        return outcome.loaded == savestate::Problem::None ? 0 : kStateRefused;
    }
    void movieEnded(MovieSession::Playback how, uint32_t frame) override {
        GameEngine::movieEnded(how, frame);
        if (how != MovieSession::Playback::Desynced) return;
        outcome.desynced = true;
        outcome.desyncFrame = frame;
        quit(kDesynced);
    }

  private:
    static constexpr int32_t kStateRefused = 1;
    static constexpr int32_t kDesynced = 1;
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

void sayCannotWrite(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "kuvpac-headless: cannot write %s%s%s\n", path.c_str(),
                 why.empty() ? "" : ": ", why.c_str());
}

// A picture file that cannot be written should not cost the whole run
// first: a directory or a device under its name is refused at once.
bool picturePathsUsable(const HeadlessOptions& options) {
    for (const std::string* path : {&options.rawPath, &options.pngPath}) {
        if (path->empty()) continue;
        const std::string why = OutputFile::refusal(*path);
        if (!why.empty()) {
            sayCannotWrite(*path, why);
            return false;
        }
    }
    return true;
}

bool writePicture(const std::string& path, const FrameImage& image,
                  bool (*write)(std::FILE*, const FrameImage&)) {
    if (path.empty()) return true;
    OutputFile out;
    std::string why;
    if (!out.open(path, why) || !write(out.stream(), image) || !out.close()) {
        sayCannotWrite(path, why);
        return false;
    }
    return true;
}

bool writePictures(const HeadlessOptions& options, const FrameImage& image) {
    if (image.pixels.empty()) {
        std::fprintf(stderr, "kuvpac-headless: no frame was presented\n");
        return false;
    }
    return writePicture(options.rawPath, image, writeRawImage) &&
           writePicture(options.pngPath, image, writePngImage);
}

} // namespace

int main(int argc, char** argv) {
    // File names come as UTF-8, whatever the system's code page.
    const Utf8Arguments arguments(argc, argv);
    const int count = arguments.count();
    const char* const* values = arguments.values();
    if (answerInfoRequest(count, values, "kuvpac-headless", kHeadlessUsage, kHeadlessHelp))
        return 0;
    HeadlessOptions options;
    std::string error;
    if (!parseHeadlessOptions(count, values, options, error)) {
        std::fprintf(stderr, "kuvpac-headless: %s\n%s\n", error.c_str(), kHeadlessUsage);
        return kBadArguments;
    }

    // The outputs are looked at, and the sound file opened, first: a path
    // that cannot be written fails before the run instead of after it. The
    // WAV header goes out at once, announcing the run's 800 samples per
    // frame, so the file is never sought and a pipe takes it as well.
    if (!picturePathsUsable(options)) return kOutputFailed;
    WavWriter wav;
    const bool recording = !options.wavPath.empty();
    const uint64_t samples =
        static_cast<uint64_t>(options.frames) * static_cast<uint64_t>(FrameSound::kNominalSamples);
    if (recording && !wav.open(options.wavPath, FrameSound::kSampleRate, samples, error)) {
        sayCannotWrite(options.wavPath, error);
        return kOutputFailed;
    }
    GameOptions game;
    game.requireRomSet = true; // a black picture from no ROM set is no result
    game.timing = options.timing;
    game.recordPath = options.recordPath;
    game.playPath = options.playPath;
    ScriptedGameEngine::StateOutcome states;
    const EngineFactory create = [&](const EngineParams& params) -> Engine* {
        auto* engine = new ScriptedGameEngine(params, game, options, states);
        if (recording) engine->soundOutput().record(&wav);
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
    if (states.desynced) {
        // The picture and state files show the first frame that differs.
        std::fprintf(stderr, "kuvpac-headless: %s left its recorded run at frame %u\n",
                     options.playPath.c_str(), states.desyncFrame);
        writePictures(options, states.picture);
        return kOutputFailed;
    }
    if (status != 0) return status;
    // The engine has said why on stderr.
    if (states.recorded != movie::Problem::None) return kOutputFailed;
    if (states.saved != savestate::Problem::None) {
        std::fprintf(stderr, "kuvpac-headless: cannot save %s: %s\n", options.saveStatePath.c_str(),
                     savestate::describe(states.saved));
        return kOutputFailed;
    }
    if (recording && !wav.finish()) {
        sayCannotWrite(options.wavPath, "");
        return kOutputFailed;
    }

    if (options.bench) {
        const double seconds = elapsed.count();
        std::printf("frames %d fps %.1f seconds %.3f\n", options.frames,
                    seconds > 0 ? options.frames / seconds : 0.0, seconds);
    }
    return writePictures(options, states.picture) ? 0 : kOutputFailed;
}
