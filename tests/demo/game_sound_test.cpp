// The bundled game's sound as the board sees it: which voice the program
// drives in the frames after each cause, for how long and which way its
// pitch goes, the sound-enable latch on exactly while a voice is heard, and
// what renderSound makes of it.
#include "bundled_player.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace key;

class GameSound : public testing::Test, protected BundledPlayer {
  protected:
    void SetUp() override { ASSERT_TRUE(load()); }

    uint8_t stateNumber(const char* name) const { return static_cast<uint8_t>(symbol(name)); }
};

TEST_F(GameSound, AttractModeIsSilentEvenAfterACoin) {
    record();
    run(200);
    tap(kSpace);
    run(600); // across the screen's turns
    ASSERT_EQ(machine.memory[symbol("credits")], 1) << "the coin was taken";
    ASSERT_TRUE(inState("STATE_ATTRACT"));
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_FALSE(frames[i].soundOn) << "frame " << i;
        ASSERT_EQ(frames[i].power(), 0.0) << "frame " << i;
    }
}

// Over a whole short game: the latch is on in exactly the frames where a
// voice has a volume and a pitch, such a frame is loud, and play has quiet
// stretches where nothing is eaten.
TEST_F(GameSound, TheLatchIsOnExactlyWhileAVoiceIsHeard) {
    ASSERT_TRUE(playShortGame());
    int32_t loud = 0;
    int32_t quietPlay = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const FrameRecord& f = frames[i];
        bool audible = false;
        for (const Wsg::voice& v : f.voices)
            audible = audible || (v.volume > 0 && v.frequency > 0);
        ASSERT_EQ(f.soundOn, audible) << "frame " << i;
        if (f.soundOn) {
            EXPECT_GT(f.power(), 10.0) << "frame " << i;
            ++loud;
        } else {
            ASSERT_EQ(f.power(), 0.0) << "frame " << i;
        }
        const bool ate = f.dots != frames[i - 1].dots || f.pellets != frames[i - 1].pellets;
        if (f.state == stateNumber("STATE_PLAY") && !f.soundOn) {
            EXPECT_FALSE(ate) << "frame " << i << ": eating is never quiet";
            ++quietPlay;
        }
    }
    EXPECT_GT(loud, 300);
    EXPECT_GT(quietPlay, 30) << "the quiet parts of play are silent";
    for (size_t i = frames.size() - 60; i < frames.size(); ++i)
        EXPECT_FALSE(frames[i].soundOn) << "attract mode after the game, frame " << i;
}

enum class Pitch { kMelody, kRising, kFalling };

// What sets an effect off, as the record shows it.
enum class Cause { kStateEntered, kDotEaten, kPelletEaten, kCoin };

struct Effect {
    const char* name;
    Cause cause;
    const char* state; // the state entered, or the state a coin comes in
    int32_t voice;
    int32_t length;   // frames from the cause until the voice is free again
    int32_t minHeard; // frames of those in which it is heard
    Pitch pitch;
    int32_t quietVoices; // bit v: voice v keeps quiet meanwhile
};

// Causes are found in the record, never by timing: a start is the first
// frame of READY, a dot or pellet a frame with one fewer in the maze, a
// coin a frame with one more credit in the given state.
bool isCause(const FrameRecord& before, const FrameRecord& now, Cause cause, uint8_t state) {
    switch (cause) {
    case Cause::kStateEntered: return now.state == state && before.state != state;
    case Cause::kDotEaten: return now.dots == before.dots - 1;
    case Cause::kPelletEaten: return now.pellets == before.pellets - 1;
    case Cause::kCoin: return now.credits == before.credits + 1 && now.state == state;
    }
    return false;
}

// The first frame of the record that is the cause, or -1 when none is.
int32_t causeFrame(const std::vector<FrameRecord>& f, Cause cause, uint8_t state) {
    for (size_t i = 1; i < f.size(); ++i) {
        if (isCause(f[i - 1], f[i], cause, state)) return static_cast<int32_t>(i);
    }
    return -1;
}

TEST_F(GameSound, EachEffectPlaysOnItsVoiceAfterItsCause) {
    ASSERT_TRUE(playShortGame());
    const Effect effects[] = {
        {"tune", Cause::kStateEntered, "STATE_READY", 0, 112, 112, Pitch::kMelody, 0b100},
        {"tune's bass", Cause::kStateEntered, "STATE_READY", 1, 112, 112, Pitch::kMelody, 0b100},
        {"dot", Cause::kDotEaten, "", 2, 6, 6, Pitch::kRising, 0},
        {"pellet", Cause::kPelletEaten, "", 2, 20, 20, Pitch::kFalling, 0},
        {"coin in a game", Cause::kCoin, "STATE_PLAY", 1, 12, 12, Pitch::kRising, 0},
        {"caught", Cause::kStateEntered, "STATE_DYING", 0, 99, 80, Pitch::kFalling, 0b110},
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.name);
        const int32_t start = causeFrame(frames, e.cause, stateNumber(e.state));
        ASSERT_GT(start, 0) << "the short game has no " << e.name;
        ASSERT_LT(start + e.length, static_cast<int32_t>(frames.size()));
        const auto at = [&](int32_t offset) -> const FrameRecord& {
            return frames[static_cast<size_t>(start) + static_cast<size_t>(offset)];
        };
        EXPECT_FALSE(frames[static_cast<size_t>(start - 1)].heard(e.voice)) << "quiet before";
        EXPECT_TRUE(at(0).heard(e.voice)) << "heard in the frame of its cause";
        int32_t heard = 0;
        int32_t ups = 0;
        int32_t downs = 0;
        std::set<uint32_t> pitches;
        for (int32_t k = 0; k < e.length; ++k) {
            if (!at(k).heard(e.voice)) continue;
            ++heard;
            const uint32_t now = at(k).voices[static_cast<size_t>(e.voice)].frequency;
            pitches.insert(now);
            if (k > 0 && at(k - 1).heard(e.voice)) {
                const uint32_t before = at(k - 1).voices[static_cast<size_t>(e.voice)].frequency;
                ups += now > before ? 1 : 0;
                downs += now < before ? 1 : 0;
            }
            for (int32_t other = 0; other < Wsg::kVoiceCount; ++other) {
                if ((e.quietVoices >> other & 1) == 0) continue;
                EXPECT_FALSE(at(k).heard(other)) << "voice " << other << " at +" << k;
            }
        }
        EXPECT_GE(heard, e.minHeard);
        EXPECT_FALSE(at(e.length).heard(e.voice)) << "over after " << e.length << " frames";
        switch (e.pitch) {
        case Pitch::kMelody: EXPECT_GE(pitches.size(), 5u) << "a tune, not a tone"; break;
        case Pitch::kRising: EXPECT_GT(ups, downs); break;
        case Pitch::kFalling: EXPECT_GT(downs, ups); break;
        }
    }
}

TEST_F(GameSound, ADotDoesNotCutThePelletShort) {
    ASSERT_TRUE(playShortGame());
    const int32_t pellet = causeFrame(frames, Cause::kPelletEaten, 0);
    ASSERT_GT(pellet, 0);
    const size_t start = static_cast<size_t>(pellet);
    int32_t dotsEaten = 0;
    for (size_t i = start + 1; i < start + 20; ++i) {
        dotsEaten += frames[i - 1].dots - frames[i].dots;
        // The pellet's zaps only fall within a zap; a dot's chirp would rise.
        const uint32_t now = frames[i].voices[2].frequency;
        const uint32_t before = frames[i - 1].voices[2].frequency;
        if (i != start + 10) {
            EXPECT_LT(now, before) << "frame +" << i - start;
        }
    }
    EXPECT_GT(dotsEaten, 0) << "the player ate on while the pellet sounded";
}

} // namespace
