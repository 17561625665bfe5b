// The bundled game's sound, keyed on what the board itself says rather than
// on the frames where today's game happens to play: a session of coins, a
// start and steering runs frame by frame, and every frame's samples must be
// silent exactly where the sound latch is clear or no voice is active, and
// loud where the latch is set and a voice plays. The headless runner's WAV
// of the same session holds the same samples.
#include "bundled_romset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/sound_file.h"

namespace {

struct Press {
    int32_t frame; // the key goes down before this engine frame (1-based)
    int32_t key;
    const char* name;
    int32_t count;
};

// Two coins, a start, then the four arrows in turn for the rest of a minute
// (the player is caught sooner or later), and a coin during play.
std::vector<Press> session() {
    std::vector<Press> presses = {
        {30, KEY_SPACE, "space", 4},
        {60, KEY_SPACE, "space", 4},
        {120, KEY_ESCAPE, "escape", 4},
        {1500, KEY_SPACE, "space", 4},
    };
    const std::vector<std::pair<int32_t, const char*>> arrows = {
        {KEY_UP, "up"}, {KEY_LEFT, "left"}, {KEY_DOWN, "down"}, {KEY_RIGHT, "right"}};
    for (int32_t frame = 250, turn = 0; frame < 3500; frame += 50, ++turn) {
        const auto& [key, name] = arrows[static_cast<size_t>(turn) % arrows.size()];
        presses.push_back({frame, key, name, 45});
    }
    return presses;
}

constexpr int32_t kFrames = 3600;

struct Frame {
    bool latch = false;
    bool voiceActive = false;
    std::vector<int16_t> samples;
};

bool anyVoice(const PacmanMachine& machine) {
    for (int32_t v = 0; v < Wsg::kVoiceCount; ++v) {
        const Wsg::voice voice = machine.wsg.getVoice(v);
        if (voice.volume != 0 && voice.frequency != 0) return true;
    }
    return false;
}

double rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (const int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

std::vector<Frame> playSession() {
    EngineHarness harness;
    CapturedSound sound;
    TestGameEngine& engine = harness.engine();
    engine.soundOutput().record(&sound);
    EXPECT_EQ(engine.init(), 0);
    EXPECT_NE(engine.machine(), nullptr);
    if (engine.machine() == nullptr) return {};
    const std::vector<Press> presses = session();
    std::vector<Frame> frames;
    for (int32_t frame = 1; frame <= kFrames; ++frame) {
        for (const Press& p : presses) {
            if (p.frame == frame) engine.keys().keyDown(p.key);
            if (p.frame + p.count == frame) engine.keys().keyUp(p.key);
        }
        harness.tick();
        // The samples were rendered right after this frame's emulation, from
        // the registers and latch the board holds now.
        const PacmanMachine& board = *engine.machine();
        frames.push_back({(board.latch & PacmanMachine::kLatchSoundEnable) != 0, anyVoice(board),
                          sound.frames.back()});
    }
    return frames;
}

TEST(GameSound, SoundsExactlyWhereTheBoardPlaysAndTheRunnersWavAgrees) {
    ScopedWorkDir dir;
    std::filesystem::copy_file(bundledArchivePath(), "PUCKMAN.PAC");
    const std::vector<Frame> frames = playSession();
    ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));

    int32_t sounding = 0;
    int32_t firstSound = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        ASSERT_EQ(f.samples.size(), 800u);
        const int32_t frame = static_cast<int32_t>(i) + 1;
        if (f.latch && f.voiceActive) {
            ++sounding;
            if (firstSound == 0) firstSound = frame;
            // One voice at volume 1 has an RMS of 340 to 700 over a period.
            EXPECT_GT(rms(f.samples), 100.0)
                << "a quiet frame where the board plays, frame " << frame;
        } else {
            EXPECT_EQ(f.samples, std::vector<int16_t>(800, 0))
                << "sound where the latch is clear or no voice plays, frame " << frame;
        }
    }
    EXPECT_GT(sounding, 60) << "a minute of play gives at least a second of sound";
    EXPECT_GT(firstSound, 120) << "nothing sounds before the start";
    EXPECT_LT(firstSound, 120 + 15 * 60) << "sound within 15 s of the start";

    // The runner, driven by the same presses, writes the same samples.
    std::vector<std::string> args = {"--frames", std::to_string(kFrames), "--wav", "game.wav"};
    for (const Press& p : session()) {
        args.push_back("--press");
        args.push_back(std::to_string(p.frame) + ":" + p.name + ":" + std::to_string(p.count));
    }
    const ProgramResult r = runProgram(KUV_HEADLESS, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<int16_t> wav = readSamples16("game.wav", kWavHeaderSize);
    ASSERT_EQ(wav.size(), static_cast<size_t>(kFrames) * 800);
    size_t mismatches = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        for (size_t j = 0; j < 800; ++j)
            mismatches += wav[i * 800 + j] != frames[i].samples[j];
    }
    EXPECT_EQ(mismatches, 0u);
}

} // namespace
