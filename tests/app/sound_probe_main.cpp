// kuvpac with sound, as a test sees it: the real program (SDL window and
// audio device, the bundled game in the working directory) with the sound
// option set, playing a scripted session of coins, a start and steering
// for a number of frames, then quitting. It writes what it observed each
// frame: the device's queue before the frame's samples went in, the number
// of samples, the board's sound latch and whether a voice was active, and
// the clock; and every sample it queued, in order. Run without sound it
// feeds the device nothing, as the plain program does.
//
//   kuvpac_sound_probe FRAMES STATS_FILE STREAM_FILE [silent]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/amplifier.h"
#include "app/game_engine.h"
#include "engine/entry.h"
#include "engine/input.h"
#include "engine/platform/platform.h"

namespace {

struct FrameStats {
    uint32_t queued;
    int32_t count;
    bool latch;
    bool voice;
    uint32_t ms;
};

// Every sample queued, kept in memory (a minute is under 6 MB) and written
// after the run so that the run itself does no file work. The recorder
// gets the board's own samples; the device got them through the cabinet's
// amplifier, so the capture passes them through one of its own, from the
// same start.
class StreamCapture : public SoundRecorder {
  public:
    void recordFrame(const int16_t* samples, int32_t count) override {
        const int16_t* queued = amplifier.amplify(samples, count);
        stream.insert(stream.end(), queued, queued + count);
        lastCount = count;
    }
    std::vector<int16_t> stream;
    int32_t lastCount = 0;

  private:
    Amplifier amplifier;
};

class ProbeEngine : public GameEngine {
  public:
    ProbeEngine(const EngineParams& params, const GameOptions& options, int32_t frames,
                std::string statsPath, std::string streamPath, bool& written)
        : GameEngine(params, options), frames(frames), statsPath(std::move(statsPath)),
          streamPath(std::move(streamPath)), written(written) {
        stats.reserve(static_cast<size_t>(frames));
        capture.stream.reserve(static_cast<size_t>(frames) * 900);
        if (options.sound) soundOutput().record(&capture);
    }

    void preUpdate() override {
        ++frame;
        // Coins, a start, the arrows in turn, and a coin during play.
        const auto press = [&](int32_t at, int32_t key, int32_t hold) {
            if (frame == at) input->keyDown(key);
            if (frame == at + hold) input->keyUp(key);
        };
        press(30, KEY_SPACE, 4);
        press(60, KEY_SPACE, 4);
        press(120, KEY_ESCAPE, 4);
        press(1500, KEY_SPACE, 4);
        static constexpr int32_t kArrows[] = {KEY_UP, KEY_LEFT, KEY_DOWN, KEY_RIGHT};
        if (frame >= 250 && (frame - 250) % 50 == 0) {
            const int32_t turn = (frame - 250) / 50;
            press(frame, kArrows[turn % 4], 45);
            held = kArrows[turn % 4];
        }
        if (held != 0 && frame >= 295 && (frame - 295) % 50 == 0) {
            input->keyUp(held);
            held = 0;
        }
    }

    void update() override {
        const uint32_t queued = audio->queuedSamples();
        capture.lastCount = 0;
        GameEngine::update();
        FrameStats s{queued, capture.lastCount, false, false, platform::timeMicros() / 1000u};
        if (const PacmanMachine* board = machine()) {
            s.latch = (board->latch & PacmanMachine::kLatchSoundEnable) != 0;
            for (int32_t v = 0; v < Wsg::kVoiceCount; ++v) {
                const Wsg::voice voice = board->wsg.getVoice(v);
                s.voice = s.voice || (voice.volume != 0 && voice.frequency != 0);
            }
        }
        stats.push_back(s);
        if (frame == frames) quit(0);
    }

    // After the loop, before the application goes: the device is still open.
    void stop() override {
        GameEngine::stop();
        written = write();
    }

  private:
    bool write() const {
        std::FILE* out = std::fopen(statsPath.c_str(), "w");
        if (out == nullptr) return false;
        std::fprintf(out, "streaming %d left_out %u\n", audio->isStreaming() ? 1 : 0,
                     audio->framesLeftOut());
        for (const FrameStats& s : stats)
            std::fprintf(out, "%u %d %d %d %u\n", s.queued, s.count, s.latch ? 1 : 0,
                         s.voice ? 1 : 0, s.ms);
        const bool statsWritten = std::fclose(out) == 0;
        std::FILE* raw = std::fopen(streamPath.c_str(), "wb");
        if (raw == nullptr) return false;
        std::vector<uint8_t> bytes;
        bytes.reserve(capture.stream.size() * 2);
        for (const int16_t sample : capture.stream) {
            bytes.push_back(static_cast<uint8_t>(sample));
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
        }
        const bool streamWritten =
            bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), raw) == bytes.size();
        return std::fclose(raw) == 0 && statsWritten && streamWritten;
    }

    int32_t frames;
    std::string statsPath;
    std::string streamPath;
    bool& written;
    int32_t frame = 0;
    int32_t held = 0;
    StreamCapture capture;
    std::vector<FrameStats> stats;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kuvpac_sound_probe FRAMES STATS_FILE STREAM_FILE [silent]\n");
        return 2;
    }
    const int32_t frames = std::atoi(argv[1]);
    const GameOptions options{.sound = !(argc > 4 && std::string(argv[4]) == "silent")};
    bool written = false;
    const int status = runEngine([&](const EngineParams& params) -> Engine* {
        return new ProbeEngine(params, options, frames, argv[2], argv[3], written);
    });
    if (!written) std::fprintf(stderr, "kuvpac_sound_probe: the observations were not written\n");
    return status != 0 ? status : written ? 0 : 3;
}
