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

// Over a whole short game and a game of every event: the latch is on in
// exactly the frames where a voice has a volume and a pitch, such a frame is
// loud, and play has quiet stretches where nothing is eaten.
TEST_F(GameSound, TheLatchIsOnExactlyWhileAVoiceIsHeard) {
    for (const bool eventful : {false, true}) {
        SCOPED_TRACE(eventful ? "the eventful game" : "the short game");
        ASSERT_TRUE(load());
        ASSERT_TRUE(eventful ? playEventfulGame() : playShortGame());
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
        if (!eventful) {
            EXPECT_GT(quietPlay, 30) << "the rests of play are silent";
        }
        if (!eventful) {
            for (size_t i = frames.size() - 60; i < frames.size(); ++i)
                EXPECT_FALSE(frames[i].soundOn) << "attract mode after the game, frame " << i;
        }
    }
}

enum class Pitch { kTune, kRising, kFalling };

// What sets an effect off, as the record shows it.
enum class Cause {
    kStateEntered,
    kDotEaten,
    kPelletEaten,
    kCoin,
    kCatch,
    kExtraLife,
    kBonusEaten,
};

struct Effect {
    const char* name;
    Cause cause;
    const char* state; // the state entered, or the state a coin comes in
    int32_t voice;
    int32_t length;   // frames from the cause until the voice is free again
    int32_t minHeard; // frames of those in which it is heard
    Pitch pitch;
    int32_t notes;       // a tune: at least this many pitches
    int32_t quietVoices; // bit v: voice v keeps quiet meanwhile
    bool cutsIn = false; // it takes over from the hum of play: the voice is busy before
};

// Causes are found in the record, never by timing: a start is the first
// frame of READY, a bit or power chip a frame of play with one fewer in the
// maze, a coin a frame with one more credit in the given state, a catch the
// frame the play stands still, the extra life one more life during play,
// the bonus item eaten the frame its points come up.
class Causes {
  public:
    Causes(const BundledPlayer& player) : player(player) {}

    bool is(const FrameRecord& before, const FrameRecord& now, Cause cause, uint8_t state) const {
        switch (cause) {
        case Cause::kStateEntered: return now.state == state && before.state != state;
        case Cause::kDotEaten: return inPlay(before, now) && now.dots == before.dots - 1;
        case Cause::kPelletEaten: return inPlay(before, now) && now.pellets == before.pellets - 1;
        case Cause::kCoin: return now.credits == before.credits + 1 && now.state == state;
        case Cause::kCatch: return ram(now, "freeze") != 0 && ram(before, "freeze") == 0;
        case Cause::kExtraLife:
            return ram(now, "lives") == ram(before, "lives") + 1 &&
                   now.state == player.symbol("STATE_PLAY");
        case Cause::kBonusEaten:
            return ram(now, "points_timer") != 0 && ram(before, "points_timer") == 0;
        }
        return false;
    }

    // The first frame of the record that is the cause, or -1 when none is.
    int32_t first(const std::vector<FrameRecord>& f, Cause cause, uint8_t state) const {
        for (size_t i = 1; i < f.size(); ++i) {
            if (is(f[i - 1], f[i], cause, state)) return static_cast<int32_t>(i);
        }
        return -1;
    }

  private:
    // Eaten in play, not painted over by a new screen.
    bool inPlay(const FrameRecord& before, const FrameRecord& now) const {
        const uint32_t play = player.symbol("STATE_PLAY");
        return before.state == play && now.state == play;
    }
    uint8_t ram(const FrameRecord& f, const char* name) const { return f.at(player.symbol(name)); }
    const BundledPlayer& player;
};

void expectEffect(const std::vector<FrameRecord>& frames, const Causes& causes, const Effect& e,
                  uint8_t state) {
    SCOPED_TRACE(e.name);
    const int32_t start = causes.first(frames, e.cause, state);
    ASSERT_GT(start, 0) << "the game has no " << e.name;
    ASSERT_LT(start + e.length, static_cast<int32_t>(frames.size()));
    const auto at = [&](int32_t offset) -> const FrameRecord& {
        return frames[static_cast<size_t>(start) + static_cast<size_t>(offset)];
    };
    if (!e.cutsIn) {
        EXPECT_FALSE(frames[static_cast<size_t>(start - 1)].heard(e.voice)) << "quiet before";
    }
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
    case Pitch::kTune: EXPECT_GE(static_cast<int32_t>(pitches.size()), e.notes); break;
    case Pitch::kRising: EXPECT_GT(ups, downs); break;
    case Pitch::kFalling: EXPECT_GT(downs, ups); break;
    }
}

TEST_F(GameSound, EachEffectPlaysOnItsVoiceForItsLengthAfterItsCause) {
    const Effect natural[] = {
        {"tune", Cause::kStateEntered, "STATE_READY", 0, 108, 108, Pitch::kTune, 5, 0b100},
        {"tune's bass", Cause::kStateEntered, "STATE_READY", 1, 108, 108, Pitch::kTune, 4, 0b100},
        {"bit", Cause::kDotEaten, "", 2, 5, 5, Pitch::kRising, 0, 0},
        {"power chip", Cause::kPelletEaten, "", 2, 20, 20, Pitch::kFalling, 0, 0},
        {"coin in a game", Cause::kCoin, "STATE_PLAY", 1, 12, 12, Pitch::kRising, 0, 0},
        {"caught", Cause::kStateEntered, "STATE_DYING", 0, 99, 88, Pitch::kFalling, 0, 0b110, true},
    };
    const Effect staged[] = {
        {"bug caught", Cause::kCatch, "", 1, 24, 24, Pitch::kRising, 0, 0},
        {"extra life", Cause::kExtraLife, "", 1, 30, 30, Pitch::kRising, 0, 0},
        {"bonus item", Cause::kBonusEaten, "", 2, 22, 22, Pitch::kRising, 0, 0},
        {"clear tune", Cause::kStateEntered, "STATE_CLEAR", 0, 66, 66, Pitch::kTune, 5, 0, true},
        {"clear bass", Cause::kStateEntered, "STATE_CLEAR", 1, 66, 66, Pitch::kTune, 3, 0},
    };
    const Causes causes(*this);
    ASSERT_TRUE(playShortGame());
    for (const Effect& e : natural)
        expectEffect(frames, causes, e, stateNumber(e.state));
    ASSERT_TRUE(load());
    ASSERT_TRUE(playEventfulGame());
    for (const Effect& e : staged)
        expectEffect(frames, causes, e, stateNumber(e.state));
}

// The background of play on voice 0: a throb of twelve frames and a rest
// of twelve, over and over, each throb a little higher as the bits run out:
// HUM_FREQ, plus half a unit per bit eaten when it begins.
TEST_F(GameSound, PlayHumsHigherAsTheBitsRunOut) {
    ASSERT_TRUE(playShortGame());
    const uint32_t wave = symbol("WAVE_ROUND");
    const uint32_t base = symbol("HUM_FREQ");
    const uint32_t dots = symbol("MAZE_DOTS");
    const uint32_t dotsLeft = symbol("dots_left");
    int32_t throbs = 0;
    uint32_t lowest = 0xFFFFF, highest = 0;
    for (size_t i = 2; i + 24 < frames.size(); ++i) {
        const FrameRecord& f = frames[i];
        const Wsg::voice& v = f.voices[0];
        if (f.state != stateNumber("STATE_PLAY") || !f.heard(0) || frames[i - 1].heard(0) ||
            v.waveform != wave) {
            continue;
        }
        // A throb the turned chase does not cut into.
        bool whole = frames[i + 24].state == f.state;
        for (size_t k = i; k <= i + 24; ++k)
            whole = whole && frames[k].at(symbol("power_timer")) == 0 &&
                    frames[k].at(symbol("power_timer") + 1) == 0;
        if (!whole) continue;
        ++throbs;
        // The bits eaten before this frame's play.
        const FrameRecord& before = frames[i - 1];
        const uint32_t eaten = dots - (before.at(dotsLeft) | before.at(dotsLeft + 1) << 8);
        EXPECT_EQ(v.frequency, (base + eaten / 2) << 4) << "frame " << i;
        for (int32_t k = 0; k < 12; ++k)
            EXPECT_TRUE(frames[i + static_cast<size_t>(k)].heard(0)) << "frame " << i << "+" << k;
        for (int32_t k = 12; k < 24; ++k)
            EXPECT_FALSE(frames[i + static_cast<size_t>(k)].heard(0)) << "frame " << i << "+" << k;
        EXPECT_TRUE(frames[i + 24].heard(0)) << "and again";
        lowest = std::min(lowest, v.frequency);
        highest = std::max(highest, v.frequency);
    }
    EXPECT_GT(throbs, 10);
    EXPECT_GT(highest, lowest) << "it rose as KUV ate";

    // Near the end of a maze it is almost twice as high.
    ASSERT_TRUE(load());
    record();
    ASSERT_TRUE(startGame());
    poke16("dots_left", 2);
    frames.clear();
    run(30);
    uint32_t late = 0;
    for (const FrameRecord& f : frames) {
        if (f.heard(0) && f.voices[0].waveform == wave)
            late = std::max(late, f.voices[0].frequency);
    }
    EXPECT_GE(late, (base + (dots - 2) / 2) << 4);
    EXPECT_GT(late, (base * 2 - base / 4) << 4);
}

// While the bugs are turned over, voice 0 warbles instead, from the power
// chip to the frame the bugs right themselves; then the hum comes back.
TEST_F(GameSound, TheTurnedChaseWarblesAsLongAsThePowerChipLasts) {
    ASSERT_TRUE(playShortGame());
    const Causes causes(*this);
    const int32_t chip = causes.first(frames, Cause::kPelletEaten, 0);
    ASSERT_GT(chip, 0);
    const uint32_t square = symbol("WAVE_SQUARE");
    const uint32_t powerTimer = symbol("power_timer");
    auto power = [&](size_t i) {
        return frames[i].at(powerTimer) | frames[i].at(powerTimer + 1) << 8;
    };
    size_t i = static_cast<size_t>(chip);
    int32_t warbled = 0;
    for (; i < frames.size() && power(i) != 0; ++i) {
        if (frames[i].state != stateNumber("STATE_PLAY")) break;
        EXPECT_TRUE(frames[i].heard(0)) << "frame " << i;
        EXPECT_EQ(frames[i].voices[0].waveform, square) << "frame " << i;
        ++warbled;
    }
    ASSERT_LT(i + 2, frames.size());
    EXPECT_GE(warbled, static_cast<int32_t>(power(static_cast<size_t>(chip))));
    if (frames[i].state == stateNumber("STATE_PLAY")) {
        EXPECT_EQ(frames[i + 1].voices[0].waveform, symbol("WAVE_ROUND")) << "the hum again";
    }
}

TEST_F(GameSound, ABitDoesNotCutThePowerChipShort) {
    ASSERT_TRUE(playShortGame());
    const int32_t chip = Causes(*this).first(frames, Cause::kPelletEaten, 0);
    ASSERT_GT(chip, 0);
    const size_t start = static_cast<size_t>(chip);
    int32_t dotsEaten = 0;
    for (size_t i = start + 1; i < start + 20; ++i) {
        dotsEaten += frames[i - 1].dots - frames[i].dots;
        // The power chip's zaps only fall within a zap; a bit's blip would rise.
        const uint32_t now = frames[i].voices[2].frequency;
        const uint32_t before = frames[i - 1].voices[2].frequency;
        if (i != start + 10) {
            EXPECT_LT(now, before) << "frame +" << i - start;
        }
    }
    EXPECT_GT(dotsEaten, 0) << "KUV ate on while the power chip sounded";
}

} // namespace
