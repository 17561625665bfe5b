// The bundled game on the board itself: it must drive the hardware the way a
// real game does (interrupt mode 2, the latches, the coin gate and counter,
// sound registers, sprites with flips, the DIP switches) and play by the
// input bits.
#include "bundled_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace key;

constexpr uint8_t kLifeTile = 0x12;

class BundledGame : public testing::Test, protected BundledPlayer {
  protected:
    void SetUp() override { ASSERT_TRUE(load()); }

    void startGame() { ASSERT_TRUE(BundledPlayer::startGame()); }
    int32_t livesShown() {
        // Row 34, columns 2-6: video RAM offsets 29 - column.
        int32_t icons = 0;
        for (int32_t column = 2; column <= 6; ++column) {
            icons += machine.memory[0x4000 + 29 - column] == kLifeTile ? 1 : 0;
        }
        return icons;
    }
};

TEST_F(BundledGame, SetsTheBoardUpLikeARealGame) {
    run(5);
    EXPECT_EQ(machine.cpu->getInterruptMode(), 2);
    EXPECT_EQ(machine.cpu->I, 0x3F);
    EXPECT_EQ(machine.interruptVector, 0xFE);
    EXPECT_TRUE(machine.latch & PacmanMachine::kLatchInterruptEnable);
    EXPECT_TRUE(machine.latch & PacmanMachine::kLatchCoinEnable);
    EXPECT_FALSE(machine.latch & PacmanMachine::kLatchSoundEnable) << "attract mode is quiet";
    EXPECT_EQ(textAt(4, 10, 8), "KUV MAZE");
    EXPECT_EQ(textAt(35, 2, 8), "CREDIT 0");
}

TEST_F(BundledGame, ACoinIsOnePressOfTheSwitchAndOnePulseOfTheCounter) {
    run(10);
    EXPECT_EQ(textAt(24, 1, 25), "PUSH SPACE TO INSERT COIN");
    tap(kSpace, 40); // held for long: still one coin
    EXPECT_EQ(machine.coinCount, 1);
    EXPECT_EQ(textAt(35, 2, 8), "CREDIT 1");
    EXPECT_EQ(textAt(24, 3, 21), "PRESS ESCAPE TO START");
    tap(kSpace);
    tap(kSpace);
    EXPECT_EQ(machine.coinCount, 3);
    EXPECT_EQ(textAt(35, 2, 8), "CREDIT 3");
}

TEST_F(BundledGame, CoinsAreLockedOutAtNineCredits) {
    run(10);
    for (int32_t i = 0; i < 12; ++i)
        tap(kSpace, 3);
    EXPECT_EQ(textAt(35, 2, 8), "CREDIT 9");
    EXPECT_EQ(machine.coinCount, 9);
    EXPECT_FALSE(machine.latch & PacmanMachine::kLatchCoinEnable);
    // The board's gate now keeps the switch from the program.
    const int32_t before = machine.getInputBit(kSpace);
    machine.setInputBit(kSpace, 2);
    EXPECT_EQ(machine.getInputBit(kSpace), before);
    // Starting a game frees a credit and opens the gate again.
    tap(kEscape);
    EXPECT_EQ(textAt(35, 2, 8), "CREDIT 8");
    EXPECT_TRUE(machine.latch & PacmanMachine::kLatchCoinEnable);
}

TEST_F(BundledGame, StartNeedsACredit) {
    run(10);
    tap(kEscape);
    EXPECT_EQ(textAt(4, 10, 8), "KUV MAZE") << "no credit, no game";
    tap(kSpace);
    tap(kEscape);
    EXPECT_EQ(textAt(14, 11, 5), "READY");
    EXPECT_EQ(textAt(35, 2, 8), "CREDIT 0");
    EXPECT_EQ(score(), 0);
    EXPECT_TRUE(machine.latch & PacmanMachine::kLatchSoundEnable);
    run(125);
    EXPECT_EQ(textAt(14, 11, 5), "     ") << "READY goes when play begins";
}

TEST_F(BundledGame, DipSwitchesChooseTheLives) {
    struct Case {
        int32_t switches; // bits 2-3
        int32_t reserve;  // icons beside the life in play
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 4}}) {
        ASSERT_TRUE(load());
        machine.setDipSwitches((0xC9 & ~0x0C) | (c.switches << 2));
        startGame();
        EXPECT_EQ(livesShown(), c.reserve) << "switches " << c.switches;
    }
}

TEST_F(BundledGame, EatingDotsScoresAndSounds) {
    startGame();
    const Picture before = picture();
    const uint16_t dotColour = rgb565(222, 104, 71); // copper
    uint32_t loudest = 0;
    for (int32_t i = 0; i < 40; ++i) {
        run(1);
        loudest = std::max(loudest, machine.wsg.getVoice(2).volume);
    }
    const Picture after = picture();
    EXPECT_GT(text.number(after, 1, 1, 6), 0);
    EXPECT_EQ(text.number(after, 1, 1, 6) % 10, 0);
    // The bits of the start row, away from the blinking power chips.
    EXPECT_LT(findColour(after, dotColour, 16, 200, 208, 208).count,
              findColour(before, dotColour, 16, 200, 208, 208).count);
    EXPECT_GT(loudest, 0u) << "the dot chirp is written to voice 2";
}

TEST_F(BundledGame, ArrowsSteerThePlayer) {
    // From the start the player runs left; up opens four cells to the left,
    // and turning back works anywhere.
    struct Case {
        const char* what;
        int32_t bit;
        int32_t dx;
        int32_t dy;
    };
    for (const Case c : {Case{"nothing", -1, -1, 0}, Case{"up", kUp, -1, -1},
                         Case{"right", kRight, 1, 0}, Case{"left", kLeft, -1, 0}}) {
        ASSERT_TRUE(load());
        startGame();
        const SpriteState start = machine.sprites[0];
        if (c.bit >= 0) machine.setInputBit(c.bit, 0);
        run(48);
        if (c.bit >= 0) machine.setInputBit(c.bit, 1);
        const SpriteState now = machine.sprites[0];
        const int32_t dx = now.x - start.x;
        const int32_t dy = now.y - start.y;
        EXPECT_EQ(dx > 0 ? 1 : dx < 0 ? -1 : 0, c.dx) << c.what << " dx " << dx;
        EXPECT_EQ(dy > 0 ? 1 : dy < 0 ? -1 : 0, c.dy) << c.what << " dy " << dy;
        EXPECT_EQ(machine.sprites[0].color, static_cast<int32_t>(symbol("COLOUR_KUV"))) << c.what;
    }
}

TEST_F(BundledGame, ChasersAreColouredSpritesThatFlipWithTheirWay) {
    run(30); // the parade runs left: KUV ahead of the four bugs
    EXPECT_EQ(machine.sprites[0].flip, 2) << "KUV looks left: columns reversed";
    EXPECT_EQ(machine.sprites[0].color, static_cast<int32_t>(symbol("COLOUR_KUV")));
    const char* const colours[] = {"COLOUR_MITE", "COLOUR_GNAT", "COLOUR_TICK", "COLOUR_FLEA"};
    const int32_t bugRight = static_cast<int32_t>(symbol("SPRITE_BUG_RIGHT"));
    for (int32_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(colours[n - 1]);
        EXPECT_EQ(machine.sprites[n].color, static_cast<int32_t>(symbol(colours[n - 1])));
        EXPECT_EQ(machine.sprites[n].flip, 2);
        EXPECT_GE(machine.sprites[n].code, bugRight);
        EXPECT_LE(machine.sprites[n].code, bugRight + 1);
        EXPECT_EQ(machine.sprites[n].x, machine.sprites[0].x + 18 * n);
    }
    // Past the left edge the parade turns round: KUV chases the bugs back,
    // and they are turned over.
    run(150);
    EXPECT_EQ(machine.sprites[0].flip, 0);
    const int32_t turned = static_cast<int32_t>(symbol("SPRITE_BUG_TURNED"));
    for (int32_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(machine.sprites[n].color, static_cast<int32_t>(symbol("COLOUR_TURNED")));
        EXPECT_GE(machine.sprites[n].code, turned);
        EXPECT_LE(machine.sprites[n].code, turned + 1);
        EXPECT_GT(machine.sprites[n].x, machine.sprites[0].x);
    }
}

TEST_F(BundledGame, AttractScreenTurnsOverAndBack) {
    run(101);
    const Picture upright = picture();
    EXPECT_FALSE(machine.latch & PacmanMachine::kLatchFlipScreen);
    run(200);
    EXPECT_TRUE(machine.latch & PacmanMachine::kLatchFlipScreen);
    const Picture turned = picture();
    // The title, the cast and the points table, turned by 180 degrees.
    EXPECT_TRUE(sameRows(upright, turned, 0, 168, true));
    EXPECT_FALSE(sameRows(upright, turned, 0, 168));
    run(256);
    EXPECT_FALSE(machine.latch & PacmanMachine::kLatchFlipScreen);
}

TEST_F(BundledGame, LosingTheLastLifeEndsTheGame) {
    machine.setDipSwitches(0xC9 & ~0x0C); // one life
    startGame();
    int32_t frames = 0;
    while (textAt(4, 10, 8) != "KUV MAZE" && frames < 60 * 120) {
        run(60);
        frames += 60;
    }
    EXPECT_GT(frames, 60) << "the game lasted a while";
    EXPECT_EQ(textAt(4, 10, 8), "KUV MAZE") << "back in attract mode after " << frames;
    EXPECT_GT(text.number(picture(), 1, 11, 6), 0) << "the score became the high score";
}

// True when the 16 x 16 pictures of two sprites share a pixel position.
bool overlap(const SpriteState& a, const SpriteState& b) {
    return std::abs(a.x - b.x) < 16 && std::abs(a.y - b.y) < 16;
}

class BundledGameRounds : public BundledGame {
  protected:
    // Plays on without steering until the state is entered; false when it
    // does not come within two minutes.
    bool runUntil(const std::string& stateName) {
        for (int32_t i = 0; i < 60 * 120 && !inState(stateName); ++i)
            run(1);
        return inState(stateName);
    }
    // Neither the player nor any of the four chasers covers another.
    void expectNoneCoversAnother(const char* when) {
        for (int32_t a = 0; a <= 4; ++a) {
            for (int32_t b = a + 1; b <= 4; ++b) {
                EXPECT_FALSE(overlap(machine.sprites[a], machine.sprites[b]))
                    << when << ": sprites " << a << " and " << b << " at " << machine.sprites[a].x
                    << "," << machine.sprites[a].y << " and " << machine.sprites[b].x << ","
                    << machine.sprites[b].y;
            }
        }
    }
};

TEST_F(BundledGameRounds, ChasersStartApartInEveryRound) {
    machine.setDipSwitches((0xC9 & ~0x0C) | (1 << 2)); // two lives
    run(10);
    tap(kSpace);
    tap(kEscape);
    ASSERT_TRUE(inState("STATE_READY"));
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_NE(machine.sprites[n].color, 0) << "chaser " << n << " shows";
    expectNoneCoversAnother("the first round");
    ASSERT_TRUE(runUntil("STATE_DYING"));
    ASSERT_TRUE(runUntil("STATE_READY"));
    run(2); // the new round's sprites reach the board in the next blank
    expectNoneCoversAnother("the round after a lost life");
}

TEST_F(BundledGameRounds, BeingCaughtShowsThePlayerFoldingUp) {
    startGame();
    ASSERT_TRUE(runUntil("STATE_DYING"));
    const int32_t lives = livesShown();
    const SpriteState caughtAt = machine.sprites[0];
    const uint32_t first = symbol("PLAYER_CAUGHT");
    const uint32_t pictures = symbol("CAUGHT_PICTURES");
    ASSERT_EQ(pictures, 8u);

    // Frame by frame until the next round: which death pictures show, in
    // what order, and whether the chasers stay on the scene meanwhile.
    std::vector<int32_t> shown;
    int32_t frames = 0;
    int32_t frozen = 0;
    int32_t chasersDuringPictures = 0;
    while (inState("STATE_DYING") && frames < 600) {
        run(1);
        ++frames;
        const SpriteState& player = machine.sprites[0];
        const bool caughtPicture = player.color != 0 &&
                                   player.code >= static_cast<int32_t>(first) &&
                                   player.code < static_cast<int32_t>(first + pictures);
        if (caughtPicture) {
            if (shown.empty() || shown.back() != player.code) shown.push_back(player.code);
            for (int32_t n = 1; n <= 4; ++n)
                chasersDuringPictures += machine.sprites[n].color != 0 ? 1 : 0;
        } else if (shown.empty()) {
            // Before the pictures everyone stands still where the catch was.
            EXPECT_EQ(player.x, caughtAt.x);
            EXPECT_EQ(player.y, caughtAt.y);
            ++frozen;
        }
        EXPECT_EQ(player.x, caughtAt.x) << "frame " << frames;
        if (inState("STATE_DYING")) {
            EXPECT_EQ(livesShown(), lives) << "the life goes only after the death";
        }
    }
    std::vector<int32_t> expected;
    for (uint32_t i = 0; i < pictures; ++i)
        expected.push_back(static_cast<int32_t>(first + i));
    EXPECT_EQ(shown, expected) << "every picture of the death once, in order";
    EXPECT_GE(frozen, 10);
    EXPECT_EQ(chasersDuringPictures, 0) << "the chasers leave the scene";
    EXPECT_GE(frames, 60) << "about a second or more";
    EXPECT_LE(frames, 180);
    EXPECT_TRUE(inState("STATE_READY"));
    run(2);
    EXPECT_EQ(livesShown(), lives - 1);
    EXPECT_LT(machine.sprites[0].code, static_cast<int32_t>(first)) << "the player is whole again";
}

TEST_F(BundledGame, AttractScreenStaysUprightWhileCreditsAreIn) {
    run(301);
    ASSERT_TRUE(latched(PacmanMachine::kLatchFlipScreen)) << "turned over without credits";
    tap(kSpace);
    // From the coin on, across the times the screen would turn, it stays
    // upright, and the prompt reads.
    for (int32_t i = 0; i < 700; ++i) {
        run(1);
        ASSERT_FALSE(latched(PacmanMachine::kLatchFlipScreen)) << "frame " << i;
    }
    EXPECT_EQ(textAt(24, 3, 21), "PRESS ESCAPE TO START");
}

} // namespace
