// When a key shows, and what run-ahead may and may not change, on the
// bundled game through the whole program: the main loop on the scripted
// back end, GameEngine with its frame timing, every presented picture.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

#include "app/game_engine.h"
#include "engine/entry.h"
#include "engine/platform/headless/headless.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"

namespace {

namespace headless = platform::headless;
using platform::Key;

// A fingerprint to compare runs by: the standard library's hash of the bytes.
uint64_t fingerprint(const void* data, size_t size) {
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
}

struct Press {
    uint32_t frame; // down before this frame
    Key key;
    uint32_t count; // up this many frames later
};

// What a run showed and what the board did, frame by frame.
struct Timeline {
    std::vector<uint64_t> pictures; // the presented picture after each frame
    // The FrameBuffer after each frame: the board's picture alone, without
    // the messages the engine draws over it on the way to the window.
    std::vector<uint64_t> drawn;
    std::vector<uint64_t> boards; // the board's snapshot and frame count after each frame
    std::vector<std::vector<int16_t>> sound;
    std::vector<uint8_t> slot; // the F5 slot's file at the end, if any
};

class TimelineRecorder : public GameEngine {
  public:
    TimelineRecorder(const EngineParams& params, const GameOptions& options, Timeline& out)
        : GameEngine(params, options), out(out) {}

    void endFrame() override {
        const uint32_t* shown = display->getPresentedPixels();
        out.pictures.push_back(fingerprint(shown, sizeof(uint32_t) * GameEngine::kFrameWidth *
                                                      GameEngine::kFrameHeight));
        out.drawn.push_back(
            fingerprint(draw2d->getPixels(),
                        sizeof(Color) * GameEngine::kFrameWidth * GameEngine::kFrameHeight));
        PacmanMachine* board = machine();
        if (board == nullptr) return;
        board->saveState(state.data());
        const uint32_t frame = board->getFrameCount();
        out.boards.push_back(fingerprint(state.data(), state.size()) ^ frame);
    }

  private:
    Timeline& out;
    std::array<uint8_t, PacmanMachine::kStateSize> state{};
};

// The bundled game for `frames` frames with the presses, in a directory of
// its own.
Timeline play(const FrameTiming& timing, const std::vector<Press>& presses, uint32_t frames) {
    ScopedWorkDir dir;
    std::filesystem::copy_file(KUV_BUNDLED_PAC, "PUCKMAN.PAC");
    headless::resetScript();
    headless::useVirtualClock(0);
    for (const Press& press : presses) {
        headless::postKeyDown(press.frame, press.key);
        headless::postKeyUp(press.frame + press.count, press.key);
    }
    headless::closeWindowAfter(frames);
    Timeline timeline;
    CapturedSound sound;
    GameOptions options;
    options.timing = timing;
    options.requireRomSet = true;
    const int status = runEngine([&](const EngineParams& params) -> Engine* {
        auto* engine = new TimelineRecorder(params, options, timeline);
        engine->soundOutput().record(&sound);
        return engine;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(timeline.pictures.size(), frames);
    timeline.sound = std::move(sound.frames);
    if (std::filesystem::exists(SaveSlots::fileName(1)))
        timeline.slot = readFileBytes(SaveSlots::fileName(1));
    return timeline;
}

// The first frame (1-based) whose picture differs between the two runs; 0
// when none does.
uint32_t firstDifference(const Timeline& a, const Timeline& b) {
    for (size_t i = 0; i < a.pictures.size() && i < b.pictures.size(); ++i)
        if (a.pictures[i] != b.pictures[i]) return static_cast<uint32_t>(i + 1);
    return 0;
}

// A coin, then the start button: by frame 300 the player runs left through
// the maze, and Right turns it round wherever it is.
const std::vector<Press> kGame = {{30, Key::Space, 4}, {60, Key::Escape, 4}};

std::vector<Press> with(std::vector<Press> presses, const Press& more) {
    presses.push_back(more);
    return presses;
}

// Each mode and the frame whose picture first shows a key that went down
// before frame F: a coin in the attract screen (the credit count, which the
// game draws in the frame that reads the coin), and Right while playing
// (the player turns, which the game shows a frame after it decides). The
// designed frame reads keys a frame late and draws on odd frames only; low
// latency reads them in the frame they go down before and draws every frame;
// run-ahead shows that many frames on.
struct KeyToPicture {
    const char* mode;
    FrameTiming timing;
    std::array<uint32_t, 2> coin;  // shown after frame ..., for F = 60 and 61
    std::array<uint32_t, 2> arrow; // for F = 300 and 301
};

const KeyToPicture kModes[] = {
    {"designed", {}, {61, 63}, {303, 303}},
    {"run_ahead_1", {.runAhead = 1}, {60, 62}, {302, 302}},
    {"run_ahead_2", {.runAhead = 2}, {60, 61}, {301, 301}},
    {"low_latency", {.lowLatency = true}, {60, 61}, {301, 302}},
    {"low_latency_run_ahead_1", {.lowLatency = true, .runAhead = 1}, {60, 61}, {300, 301}},
    {"low_latency_run_ahead_2", {.lowLatency = true, .runAhead = 2}, {60, 61}, {300, 301}},
};

void PrintTo(const KeyToPicture& mode, std::ostream* out) {
    *out << mode.mode;
}

class KeyToPictureFrames : public ::testing::TestWithParam<KeyToPicture> {};

TEST_P(KeyToPictureFrames, OnTheBundledGame) {
    const KeyToPicture& mode = GetParam();
    const Timeline attract = play(mode.timing, {}, 66);
    for (size_t i = 0; i < 2; ++i) {
        const uint32_t pressed = 60 + static_cast<uint32_t>(i);
        const Timeline coin = play(mode.timing, {{pressed, Key::Space, 4}}, 66);
        EXPECT_EQ(firstDifference(attract, coin), mode.coin[i]) << "coin before frame " << pressed;
    }
    const Timeline game = play(mode.timing, kGame, 306);
    for (size_t i = 0; i < 2; ++i) {
        const uint32_t pressed = 300 + static_cast<uint32_t>(i);
        const Timeline turn = play(mode.timing, with(kGame, {pressed, Key::Right, 20}), 306);
        EXPECT_EQ(firstDifference(game, turn), mode.arrow[i]) << "Right before frame " << pressed;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyToPictureFrames, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<KeyToPicture>& info) {
                             return std::string(info.param.mode);
                         });

// A game with everything a player does at the board: a coin, the start,
// turns, a save to slot 1 with F5 and a load of it with F9.
const std::vector<Press> kBusyGame = {
    {30, Key::Space, 4}, {60, Key::Escape, 4}, {200, Key::Up, 30},  {260, Key::Right, 40},
    {320, Key::F5, 1},   {330, Key::Down, 25}, {380, Key::Left, 3}, {420, Key::F9, 1},
    {450, Key::Up, 50},  {520, Key::Right, 2}, {521, Key::Left, 2},
};
constexpr uint32_t kBusyFrames = 600;

TEST(RunAhead, LeavesTheRealTimelineBitForBit) {
    // Every frame's board (snapshot and frame count), every frame's sound
    // and the slot's save state are the run's without run-ahead, for each
    // distance and with either way of reading the keys; a pause too.
    const std::vector<Press> game = with(with(kBusyGame, {430, Key::P, 1}), {440, Key::P, 1});
    for (const bool lowLatency : {false, true}) {
        const Timeline plain = play({.lowLatency = lowLatency}, game, kBusyFrames);
        ASSERT_EQ(plain.boards.size(), kBusyFrames);
        ASSERT_EQ(plain.slot.size(), 31447u) << "F5 saved";
        for (int32_t ahead = 1; ahead <= FrameTiming::kMaxRunAhead; ++ahead) {
            SCOPED_TRACE(testing::Message()
                         << "low latency " << lowLatency << ", " << ahead << " frames ahead");
            const Timeline run =
                play({.lowLatency = lowLatency, .runAhead = ahead}, game, kBusyFrames);
            EXPECT_EQ(run.boards, plain.boards);
            EXPECT_TRUE(run.sound == plain.sound);
            EXPECT_EQ(run.slot, plain.slot);
            EXPECT_NE(run.pictures, plain.pictures) << "what is shown is the future";
        }
    }
}

// Whether any key goes down or up in passes first + 1 to last.
bool keysChange(const std::vector<Press>& presses, uint32_t first, uint32_t last) {
    for (const Press& press : presses)
        for (const uint32_t change : {press.frame, press.frame + press.count})
            if (change > first && change <= last) return true;
    return false;
}

TEST(RunAhead, ShowsThePictureThePlainRunShowsThatManyFramesLater) {
    // The board's picture after frame F run N ahead is the plain run's after
    // F + N wherever no key changes in between; where one does, it cannot be
    // (the run ahead held the keys of frame F), and some such frame must
    // differ. The messages over it (F5's and F9's) tell of the real board
    // and keep to its frames, so it is the FrameBuffer that is compared.
    for (const bool lowLatency : {false, true}) {
        const Timeline plain = play({.lowLatency = lowLatency}, kBusyGame, kBusyFrames);
        for (int32_t ahead = 1; ahead <= FrameTiming::kMaxRunAhead; ++ahead) {
            SCOPED_TRACE(testing::Message()
                         << "low latency " << lowLatency << ", " << ahead << " frames ahead");
            const Timeline run =
                play({.lowLatency = lowLatency, .runAhead = ahead}, kBusyGame, kBusyFrames);
            uint32_t compared = 0;
            uint32_t differed = 0;
            for (uint32_t frame = 1; frame + ahead <= kBusyFrames; ++frame) {
                const uint64_t shown = run.drawn[frame - 1];
                const uint64_t future = plain.drawn[frame + ahead - 1];
                if (!keysChange(kBusyGame, frame, frame + ahead)) {
                    ++compared;
                    EXPECT_EQ(shown, future) << "after frame " << frame;
                } else if (shown != future) {
                    ++differed;
                }
            }
            EXPECT_GT(compared, 400u);
            EXPECT_GT(differed, 0u) << "a key held in the run ahead that the plain run lets go";
        }
    }
}

} // namespace
