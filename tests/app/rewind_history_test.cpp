#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "app/cabinet_controls.h"
#include "app/rewind_history.h"
#include "testing/scripted_game.h"
#include "tests/app/bundled_board.h"

namespace {

using Snapshot = std::vector<uint8_t>;
constexpr size_t kStateSize = RewindHistory::kStateSize;

struct Kept {
    Snapshot snapshot;
    uint32_t frameCount;
};

// The bundled game played for `frames` frames from power-on, each state
// after a frame pushed into the history and kept aside as well.
std::vector<Kept> playInto(BundledBoard& game, RewindHistory& history, uint32_t frames) {
    std::vector<Kept> kept;
    for (uint32_t i = 0; i < frames; ++i) {
        game.frame(scriptedGameControls(game.board().getFrameCount() + 1));
        history.push(game.board());
        kept.push_back({game.snapshot(), game.board().getFrameCount()});
    }
    return kept;
}

// N frames back is the state the board had N frames ago, byte for byte and
// with its frame count, loaded into the board: across block boundaries,
// at the oldest frame, and past it (where rewinding stops).
TEST(RewindHistory, NFramesBackIsTheStateOfThatFrame) {
    BundledBoard game(KUV_BUNDLED_PAC);
    ASSERT_TRUE(game.loaded());
    constexpr uint32_t kInterval = 60;
    constexpr uint32_t kPlayed = 400; // blocks from frames 0, 60, ... 360
    RewindHistory::Limits limits;
    limits.keyframeInterval = kInterval;
    RewindHistory history(limits);
    const std::vector<Kept> kept = playInto(game, history, kPlayed);
    ASSERT_EQ(history.frames(), kPlayed);

    struct Case {
        uint32_t back;     // asked for
        uint32_t expected; // gone back
    };
    // Each case starts where the previous one left off.
    const std::vector<Case> cases = {
        {0, 0},      // nothing
        {1, 1},      // within the newest block
        {38, 38},    // to the newest block's keyframe (frame 360)
        {1, 1},      // into the block before, from its keyframe
        {58, 58},    // to frame 301, just after a keyframe
        {2, 2},      // over a keyframe
        {200, 200},  // several blocks at once, to frame 99
        {99, 99},    // to the oldest frame kept
        {1, 0},      // past the start: it stays at the oldest frame
        {100000, 0}, // and stays there
    };
    uint32_t at = kPlayed - 1; // index into kept of the newest frame
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from frame index " << at << " back " << c.back);
        EXPECT_EQ(history.rewind(c.back), c.expected);
        at -= c.expected;
        ASSERT_EQ(history.frames(), at + 1);
        game.frame(kAllControls); // the board wanders off
        ASSERT_TRUE(history.restoreNewest(game.board()));
        EXPECT_EQ(game.board().getFrameCount(), kept[at].frameCount);
        EXPECT_TRUE(game.snapshot() == kept[at].snapshot);
    }
}

// Peeking anywhere decodes the frame without forgetting any.
TEST(RewindHistory, PeekReachesEveryFrameKept) {
    BundledBoard game(KUV_BUNDLED_PAC);
    ASSERT_TRUE(game.loaded());
    RewindHistory::Limits limits;
    limits.keyframeInterval = 16;
    RewindHistory history(limits);
    const std::vector<Kept> kept = playInto(game, history, 100);
    Snapshot state(kStateSize);
    uint32_t frameCount = 0;
    // Backwards and forwards, so both directions cross the keyframes.
    for (const bool forwards : {false, true}) {
        for (uint32_t i = 0; i < 100; ++i) {
            const uint32_t back = forwards ? 99 - i : i;
            ASSERT_TRUE(history.peek(back, state.data(), frameCount));
            EXPECT_EQ(frameCount, kept[99 - back].frameCount);
            EXPECT_TRUE(state == kept[99 - back].snapshot) << "back " << back;
        }
    }
    EXPECT_FALSE(history.peek(100, state.data(), frameCount));
    EXPECT_EQ(history.frames(), 100u);
}

// Rewound and played on, the history is the run as it was played: the
// frames rewound over are gone, the new ones follow what is left.
TEST(RewindHistory, PlayingOnAfterARewindKeepsThePlayedRun) {
    BundledBoard game(KUV_BUNDLED_PAC);
    ASSERT_TRUE(game.loaded());
    RewindHistory::Limits limits;
    limits.keyframeInterval = 30;
    RewindHistory history(limits);
    std::vector<Kept> played = playInto(game, history, 200);
    for (const uint32_t back : {75u, 10u, 44u}) {
        history.rewind(back);
        played.resize(played.size() - back);
        ASSERT_TRUE(history.restoreNewest(game.board()));
        // Other controls than the first time: the run takes another way.
        for (int32_t i = 0; i < 50; ++i) {
            game.frame(i % 2 == 0 ? kControlLeft : kControlUp);
            history.push(game.board());
            played.push_back({game.snapshot(), game.board().getFrameCount()});
        }
    }
    ASSERT_EQ(history.frames(), played.size());
    Snapshot state(kStateSize);
    uint32_t frameCount = 0;
    for (uint32_t back = 0; back < played.size(); ++back) {
        ASSERT_TRUE(history.peek(back, state.data(), frameCount));
        const Kept& expected = played[played.size() - 1 - back];
        EXPECT_EQ(frameCount, expected.frameCount);
        ASSERT_TRUE(state == expected.snapshot) << "back " << back;
    }
}

// A snapshot of the bundled game's size whose bytes change frame by frame:
// a few at random places most of the time, now and then thousands (so that
// frames compress poorly and the store wraps often).
class SyntheticRun {
  public:
    SyntheticRun() : state(kStateSize) {
        for (size_t i = 0; i < kStateSize; ++i)
            state[i] = static_cast<uint8_t>(random());
    }
    const Snapshot& next() {
        const uint32_t changes = random() % 8 == 0 ? 4000 : 1 + random() % 40;
        for (uint32_t i = 0; i < changes; ++i)
            state[random() % kStateSize] = static_cast<uint8_t>(random());
        return state;
    }
    uint32_t random() { return static_cast<uint32_t>(engine()); }

  private:
    std::mt19937 engine{18};
    Snapshot state;
};

// The limits hold: memory never above the limit, frames never above theirs,
// the oldest dropped a whole block at a time, and every frame still kept
// decodes exactly, through pushes and rewinds in any order.
TEST(RewindHistory, LimitsDropTheOldestWholeBlocks) {
    struct Case {
        const char* name;
        RewindHistory::Limits limits;
    };
    const std::vector<Case> cases = {
        // The store holds a few dozen poorly compressed frames: it wraps.
        {"memory", {size_t{3} << 20, 100000, 8}},
        {"frames", {size_t{64} << 20, 50, 5}},
        {"keyframes only", {size_t{2} << 20, 100000, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewindHistory history(c.limits);
        ASSERT_LE(history.bytesReserved(), history.limits().memoryBytes);
        const uint32_t interval = history.limits().keyframeInterval;
        SyntheticRun run;
        std::deque<Snapshot> expected; // oldest first, at least all that is kept
        uint32_t pushed = 0;
        bool dropped = false;
        for (int32_t step = 0; step < 2000; ++step) {
            if (run.random() % 10 == 0) {
                const uint32_t back = run.random() % 8;
                const uint32_t gone = history.rewind(back);
                EXPECT_EQ(gone, std::min<uint32_t>(back, history.frames() + gone - 1));
                for (uint32_t i = 0; i < gone; ++i)
                    expected.pop_back();
                pushed -= gone;
                continue;
            }
            const Snapshot& state = run.next();
            history.push(state.data(), pushed);
            expected.push_back(state);
            ++pushed;
            ASSERT_LE(history.frames(), history.limits().frames);
            ASSERT_LE(history.frames(), expected.size());
            dropped = dropped || history.frames() < expected.size();
            // Whole blocks go: the oldest frame kept is a keyframe.
            ASSERT_EQ((pushed - history.frames()) % interval, 0u);
        }
        EXPECT_TRUE(dropped);
        ASSERT_GE(history.frames(), 1u);
        Snapshot state(kStateSize);
        uint32_t frameCount = 0;
        for (uint32_t back = 0; back < history.frames(); ++back) {
            ASSERT_TRUE(history.peek(back, state.data(), frameCount));
            EXPECT_EQ(frameCount, pushed - 1 - back);
            ASSERT_TRUE(state == expected[expected.size() - 1 - back]) << "back " << back;
        }
        // The oldest frame kept is as far as a rewind goes.
        const uint32_t kept = history.frames();
        EXPECT_EQ(history.rewind(kept + 10), kept - 1);
        ASSERT_TRUE(history.peek(0, state.data(), frameCount));
        EXPECT_EQ(frameCount, pushed - kept);
        EXPECT_TRUE(state == expected[expected.size() - kept]);
    }
}

// An empty history has nothing to give; after clear it starts again.
TEST(RewindHistory, EmptyAndCleared) {
    RewindHistory::Limits limits;
    limits.memoryBytes = size_t{4} << 20;
    limits.keyframeInterval = 4;
    RewindHistory history(limits);
    Snapshot state(kStateSize, 7);
    uint32_t frameCount = 0;
    EXPECT_FALSE(history.peek(0, state.data(), frameCount));
    EXPECT_EQ(history.rewind(5), 0u);
    for (uint32_t i = 0; i < 10; ++i)
        history.push(state.data(), i);
    EXPECT_GT(history.bytesUsed(), 0u);
    history.clear();
    EXPECT_EQ(history.frames(), 0u);
    EXPECT_EQ(history.bytesUsed(), 0u);
    Snapshot other(kStateSize, 9);
    history.push(other.data(), 42);
    ASSERT_TRUE(history.peek(0, state.data(), frameCount));
    EXPECT_EQ(frameCount, 42u);
    EXPECT_TRUE(state == other);
}

} // namespace
