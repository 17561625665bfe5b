// Time in the player's hands: the start of the run (movies and the rewind
// history), rewinding, fast-forwarding, the game's speed and frame advance.
#include <cstdio>

#include "app/game_engine.h"
#include "engine/entry.h"
#include "engine/log.h"
#include "engine/platform/platform.h"

namespace {

// A second at 60 frames per second, and the percent of it a speed is.
constexpr int64_t kNormalPeriodTimesPercent = 100'000'000 / 60;
constexpr int32_t kNormalFps = 60;
constexpr int32_t kNormalSpeed = 100;
constexpr int32_t kMicrosPerSecond = 1'000'000;
// init's result when a movie cannot be played or recorded.
constexpr int32_t kMovieRefused = 1;

} // namespace

int32_t GameEngine::startRun() {
    if (!options.playPath.empty()) {
        const movie::Problem problem =
            movieSession.play(options.playPath, romSetChecksum, *currentMachine);
        if (problem != movie::Problem::None) {
            writeLog("Movie '%s' refused: %s\n", options.playPath.c_str(),
                     movie::describe(problem));
            std::fprintf(stderr, "%s: cannot play %s: %s\n", programName(),
                         options.playPath.c_str(), movie::describe(problem));
            return kMovieRefused;
        }
        writeLog("Movie '%s' plays\n", options.playPath.c_str());
        announce("Playing " + options.playPath);
        const MovieSession::Playback start = movieSession.checkStart(*currentMachine);
        if (start != MovieSession::Playback::Playing) movieEnded(start, 0);
        // A movie that starts from a state shows it at once.
        drawPicture();
    }
    if (!options.recordPath.empty()) {
        // A name that can never take the file is refused now, not after the
        // whole run has been played.
        const platform::PathKind kind = platform::pathKind(options.recordPath.c_str());
        if (kind == platform::PathKind::Directory || kind == platform::PathKind::Device ||
            kind == platform::PathKind::Pipe) {
            writeLog("Movie '%s' cannot be recorded: not a file\n", options.recordPath.c_str());
            std::fprintf(stderr, "%s: cannot record %s: not a file\n", programName(),
                         options.recordPath.c_str());
            return kMovieRefused;
        }
        if (movieSession.playedStart() == movie::Start::SaveState) startsAtPowerOn = false;
        const bool fromState = !startsAtPowerOn;
        movieSession.record(options.recordPath, *currentMachine, romSetChecksum,
                            fromState ? movie::Start::SaveState : movie::Start::PowerOn);
        writeLog("Movie recording to '%s'\n", options.recordPath.c_str());
        announce("Recording " + options.recordPath);
    }
    if (options.speedPercent != kNormalSpeed) {
        char text[16];
        std::snprintf(text, sizeof text, "Speed %d%%", static_cast<int>(options.speedPercent));
        announce(text);
    }
    if (options.rewindMemory > 0) {
        RewindHistory::Limits limits;
        limits.memoryBytes = options.rewindMemory;
        history = std::make_unique<RewindHistory>(limits);
        history->push(*currentMachine);
    }
    return 0;
}

void GameEngine::stop() {
    if (movieSession.recording()) {
        const uint32_t frames = movieSession.recordedFrames();
        const std::string path = movieSession.recordingPath();
        recordingProblem = movieSession.finishRecording();
        if (recordingProblem == movie::Problem::None) {
            writeLog("Movie recorded to '%s': %u frames\n", path.c_str(), frames);
        } else {
            writeLog("Movie '%s' not written: %s\n", path.c_str(),
                     movie::describe(recordingProblem));
            // The run is over: this line is the one place the player learns
            // the movie is lost.
            std::fprintf(stderr, "%s: cannot write %s: %s\n", programName(), path.c_str(),
                         movie::describe(recordingProblem));
        }
    }
    Engine::stop();
}

void GameEngine::movieEnded(MovieSession::Playback how, uint32_t frame) {
    const bool desynced = how == MovieSession::Playback::Desynced;
    if (desynced) {
        writeLog("Movie '%s' left its recorded run at frame %u: the keys play on\n",
                 options.playPath.c_str(), frame);
    } else {
        writeLog("Movie '%s' played to its end at frame %u: the keys play on\n",
                 options.playPath.c_str(), frame);
    }
    char text[48];
    std::snprintf(text, sizeof text,
                  desynced ? "Movie left its run at frame %u" : "Movie ended at frame %u", frame);
    announce(text);
}

void GameEngine::setRewinding(bool on) {
    if (on == rewinding) return;
    rewinding = on && history != nullptr;
    if (rewinding) announce("Rewinding");
    if (!on && currentMachine) writeLog("Rewound to frame %u\n", currentMachine->getFrameCount());
}

void GameEngine::rewindFrame() {
    playSound(nullptr); // rewinding is heard as silence
    // At the oldest frame kept the game stands still until the key is let go.
    if (history->rewind(1) == 0) return;
    history->restoreNewest(*currentMachine);
    movieSession.rewound(1);
    drawPicture();
}

void GameEngine::setFastForwarding(bool on) {
    if (on == fastForwarding) return;
    fastForwarding = on;
    applyPace();
    if (on) {
        char text[24];
        std::snprintf(text, sizeof text, "Fast forward x%d", static_cast<int>(options.fastForward));
        announce(text);
    }
}

void GameEngine::applyPace() {
    if (fastForwarding) {
        setFramePeriod(kMicrosPerSecond / (kNormalFps * options.fastForward));
    } else if (options.speedPercent == 100) {
        // The board's own rate, exact at the true rate: no rounded period.
        setFps(kNormalFps);
    } else {
        setFramePeriod(static_cast<int32_t>(kNormalPeriodTimesPercent / options.speedPercent));
    }
}

void GameEngine::advanceFrame() {
    if (!paused || !currentMachine) return;
    advancing = true;
    char text[24];
    std::snprintf(text, sizeof text, "Frame %u", currentMachine->getFrameCount() + 1);
    announce(text);
}
