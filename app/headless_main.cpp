// kuvpac-headless: the emulator on the scripted back end. It plays the
// PUCKMAN.PAC of the working directory for a fixed number of frames with
// scripted key presses, as fast as the host allows, and writes the last
// picture and the sound of the whole run.
#include <chrono>
#include <cstdio>

#include "app/frame_image.h"
#include "app/game_engine.h"
#include "app/headless_options.h"
#include "app/wav_writer.h"
#include "engine/entry.h"
#include "engine/platform/headless/headless.h"

namespace {

constexpr int kBadArguments = 2;
constexpr int kOutputFailed = 1;

void scriptSession(const HeadlessOptions& options) {
    namespace script = platform::headless;
    script::resetScript();
    // Pacing sleeps advance the virtual clock at once: no real waiting.
    script::useVirtualClock(0);
    for (const ScriptedPress& press : options.presses) {
        const uint32_t down = static_cast<uint32_t>(press.frame);
        script::postKeyDown(down, static_cast<uint32_t>(press.virtualKey));
        script::postKeyUp(down + static_cast<uint32_t>(press.count),
                          static_cast<uint32_t>(press.virtualKey));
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
    const EngineFactory create = [&](const EngineParams& params) {
        auto* engine = new GameEngine(params);
        if (recording) engine->recordSound(&wav);
        return engine;
    };

    scriptSession(options);
    const auto started = std::chrono::steady_clock::now();
    const int status = runEngine(create);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    if (status != 0) return status;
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
