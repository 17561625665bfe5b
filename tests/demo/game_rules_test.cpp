// The rules of KUV MAZE on the board: the power chips and the turned chase,
// the catches and the bugs' way home, the levels, the bonus item, the extra
// life and the high score, and each bug's own way of choosing a turn. Every
// check is keyed on the game's state as its symbol table names it, never on
// the frame at which today's game happens to reach it; where a scene would
// take minutes of play to come about, it is set up the way a debugger
// would, by writing the game's variables, and the game plays on from there.
#include "bundled_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace key;

constexpr int32_t kKuv = 0;

// A cell of the screen.
struct Cell {
    int32_t row;
    int32_t column;
    bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "(" << c.row << ", " << c.column << ")";
}

// Where a cell's entry lies in a table of the 28 x 36 screen.
size_t cellIndex(Cell c) {
    return static_cast<size_t>(c.row) * 28 + static_cast<size_t>(c.column);
}

// The game's directions: 0 up, 1 left, 2 right, 3 down.
constexpr int32_t kStepRow[4] = {-1, 0, 0, 1};
constexpr int32_t kStepColumn[4] = {0, -1, 1, 0};

class GameRules : public testing::Test, protected BundledPlayer {
  protected:
    void SetUp() override { ASSERT_TRUE(load()); }

    uint32_t sym(const char* name) const { return symbol(name); }
    int32_t num(const char* name) const { return static_cast<int32_t>(symbol(name)); }

    // A game in play, with the given DIP switches.
    void startPlay(int32_t dip = 0xC9) {
        machine.setDipSwitches(dip);
        ASSERT_TRUE(BundledPlayer::startGame());
    }

    // The cells of the power chips, from the game's table of them.
    std::vector<Cell> powerChips() const {
        std::vector<Cell> cells;
        for (uint32_t i = 0; i < sym("MAZE_PELLETS"); ++i) {
            const uint32_t at = sym("pellet_cells") + 2 * i;
            cells.push_back(cellOf(machine.memory[at] | machine.memory[at + 1] << 8));
        }
        return cells;
    }

    // KUV one cell above the lower power chip on the left (or the right),
    // heading down onto it (the outer columns are corridors all the way);
    // runs until it is eaten, then KUV goes on holding `then`. From there the
    // arrow towards the middle takes it along the start row to the other
    // side, away from the other power chips.
    bool eatPowerChip(int32_t then = kRight, bool left = true) {
        Cell chip{0, 0};
        for (const Cell& c : powerChips()) {
            if ((c.column < 14) == left && c.row > chip.row) chip = c;
        }
        place(kKuv, chip.row - 1, chip.column, 3);
        poke("want_dir", 3);
        steer(kDown);
        const int32_t before = tilesLeft("TILE_PELLET");
        const bool eaten = runUntil([&] { return tilesLeft("TILE_PELLET") == before - 1; }, 30);
        steer(then);
        return eaten;
    }

    static Cell cellOf(uint32_t playfieldAddress) {
        const uint32_t offset = playfieldAddress - 0x4040;
        return {2 + static_cast<int32_t>(offset % 32), 27 - static_cast<int32_t>(offset / 32)};
    }

    // Every bug out in the maze at once: the two in the nest leave now.
    void releaseBugs() {
        for (int32_t n = 1; n <= 4; ++n) {
            if (actor(n).mode == num("MODE_NEST")) setActorField(n, "A_WAIT", 1);
        }
        ASSERT_TRUE(runUntil(
            [&] {
                for (int32_t n = 1; n <= 4; ++n) {
                    if (actor(n).mode != num("MODE_CHASE")) return false;
                }
                return true;
            },
            200));
    }

    // A bug out in the maze, alone: the other three wait in the nest.
    void onlyBug(int32_t n, Cell cell, int32_t dir) {
        parkBugs();
        setActorField(n, "A_MODE", static_cast<uint8_t>(sym("MODE_CHASE")));
        setActorField(n, "A_TURNED", 0);
        place(n, cell.row, cell.column, dir);
    }

    // Runs with the bugs that are in the nest kept there, until done() or
    // the limit; true when done() came to hold.
    bool runHoldingBugs(const std::function<bool()>& done, int32_t limit) {
        return runUntil(
            [&] {
                for (int32_t n = 1; n <= 4; ++n) {
                    if (actor(n).mode == num("MODE_NEST")) setActorField(n, "A_WAIT", 255);
                }
                return done();
            },
            limit);
    }

    bool blocks(uint8_t tile, bool doorOpen) const {
        return tile >= (doorOpen ? sym("TILE_WALL") : sym("TILE_DOOR"));
    }

    // Steps from every cell of the playfield to `to`, through the maze as
    // video RAM holds it; -1 where it cannot be reached.
    std::vector<int32_t> distancesTo(Cell to, bool doorOpen) const {
        std::vector<int32_t> distance(36 * 28, -1);
        std::deque<Cell> queue{to};
        distance[cellIndex(to)] = 0;
        while (!queue.empty()) {
            const Cell c = queue.front();
            queue.pop_front();
            for (int32_t d = 0; d < 4; ++d) {
                const Cell n{c.row + kStepRow[d], c.column + kStepColumn[d]};
                if (n.row < 2 || n.row > 33 || n.column < 0 || n.column > 27) continue;
                const size_t at = cellIndex(n);
                if (distance[at] >= 0 || blocks(tileAt(n.row, n.column), doorOpen)) continue;
                distance[at] = distance[cellIndex(c)] + 1;
                queue.push_back(n);
            }
        }
        return distance;
    }

    Cell cellOf(const ActorState& a) const { return {a.row(), a.column()}; }
    Cell home() const { return {num("HOME_ROW"), num("HOME_COL")}; }
    uint32_t levelPower(int32_t level) const {
        const uint32_t at =
            sym("level_table") + static_cast<uint32_t>(level) * sym("LEVEL_SIZE") + sym("LV_POWER");
        return machine.memory[at] | static_cast<uint32_t>(machine.memory[at + 1]) << 8;
    }
};

// The pixels an actor moved between two records of it, along its way.
int32_t stepBetween(const ActorState& a, const ActorState& b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

TEST_F(GameRules, APowerChipTurnsTheBugsForTheLevelsTime) {
    // The time is shorter each level, and from the eighth on it stays.
    for (const int32_t level : {0, 1, 4, 7, 8}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        ASSERT_TRUE(load());
        startPlay();
        poke("level", static_cast<uint8_t>(level));
        parkBugs(); // turned over in the nest, where they cannot catch KUV
        ASSERT_TRUE(eatPowerChip());
        const int32_t listed = std::min(level, num("LEVELS") - 1);
        const uint32_t time = levelPower(listed);
        EXPECT_EQ(ram16("power_timer"), time);
        if (listed > 0) {
            EXPECT_LT(time, levelPower(listed - 1));
        }
        for (int32_t n = 1; n <= 4; ++n)
            EXPECT_EQ(actor(n).turned, 1) << "bug " << n;

        // Frame by frame until the bugs right themselves: the sprites show
        // them turned over (a frame after the game decided it), in one
        // colour and flashing in the last two seconds; the time runs only
        // while the play does.
        const int32_t turnedColour = num("COLOUR_TURNED");
        const int32_t flashColour = num("COLOUR_TURNED_FLASH");
        const int32_t turnedCode = num("SPRITE_BUG_TURNED");
        uint32_t ran = 0;
        int32_t steadyFrames = 0, flashFrames = 0, lastFlashFrames = 0;
        uint32_t previous = ram16("power_timer");
        while (ram16("power_timer") != 0 && ran < 2000) {
            const bool flashing = ram16("power_timer") < sym("FLASH_FRAMES");
            for (int32_t n = 1; n <= 4; ++n)
                setActorField(n, "A_WAIT", 255);
            run(1);
            if (ram16("power_timer") < previous) ++ran;
            previous = ram16("power_timer");
            for (int32_t n = 1; n <= 4; ++n) {
                if (actor(n).mode == num("MODE_HOME") || actor(n).turned == 0) continue;
                const SpriteState& s = machine.sprites[static_cast<size_t>(n)];
                if (ram("freeze") != 0) continue; // a catch shows its points
                EXPECT_GE(s.code, turnedCode);
                EXPECT_LE(s.code, turnedCode + 1);
                if (!flashing) {
                    EXPECT_EQ(s.color, turnedColour);
                    ++steadyFrames;
                } else {
                    EXPECT_TRUE(s.color == turnedColour || s.color == flashColour) << s.color;
                    flashFrames += s.color == flashColour ? 1 : 0;
                    ++lastFlashFrames;
                }
            }
        }
        EXPECT_EQ(ran, time) << "frames of play the bugs stayed turned over";
        EXPECT_TRUE(inState("STATE_PLAY"));
        EXPECT_GT(steadyFrames, 0);
        EXPECT_GT(flashFrames, lastFlashFrames / 4) << "they flash before the end";
        for (int32_t n = 1; n <= 4; ++n)
            EXPECT_EQ(actor(n).turned, 0) << "bug " << n << " rights itself";
        run(1);
        const char* const colours[] = {"COLOUR_MITE", "COLOUR_GNAT", "COLOUR_TICK", "COLOUR_FLEA"};
        for (int32_t n = 1; n <= 4; ++n) {
            if (actor(n).mode == num("MODE_HOME")) continue;
            EXPECT_EQ(machine.sprites[static_cast<size_t>(n)].color, num(colours[n - 1]));
        }
    }
}

TEST_F(GameRules, TurnedBugsSlowDownAndFlee) {
    startPlay();
    releaseBugs();
    ASSERT_TRUE(eatPowerChip());
    // Over 64 frames each bug out in the maze moves at the level's turned
    // speed; every turn it takes leads away from KUV where another way was
    // open.
    std::vector<ActorState> before;
    for (int32_t n = 1; n <= 4; ++n)
        before.push_back(actor(n));
    std::vector<int32_t> travelled(4, 0);
    int32_t turnsChecked = 0;
    for (int32_t f = 0; f < 64; ++f) {
        std::vector<ActorState> was;
        for (int32_t n = 1; n <= 4; ++n)
            was.push_back(actor(n));
        run(1);
        ASSERT_TRUE(inState("STATE_PLAY"));
        ASSERT_EQ(ram("freeze"), 0) << "no catch in this scene";
        for (int32_t n = 1; n <= 4; ++n) {
            const ActorState now = actor(n);
            travelled[static_cast<size_t>(n - 1)] +=
                stepBetween(was[static_cast<size_t>(n - 1)], now);
            // A bug that stepped off a cell centre chose its way this frame.
            const ActorState& w = was[static_cast<size_t>(n - 1)];
            if ((w.x & 7) != 4 || (w.y & 7) != 4 || stepBetween(w, now) == 0) continue;
            const Cell at{w.row(), w.column()};
            const Cell kuv = cellOf(actor(kKuv));
            int32_t farthest = -1;
            for (int32_t d = 0; d < 4; ++d) {
                if (d == (w.dir ^ 3) ||
                    blocks(tileAt(at.row + kStepRow[d], at.column + kStepColumn[d]), false))
                    continue;
                farthest =
                    std::max(farthest, std::abs(at.row + kStepRow[d] - kuv.row) +
                                           std::abs(at.column + kStepColumn[d] - kuv.column));
            }
            if (farthest < 0) continue;
            const int32_t chosen = std::abs(at.row + kStepRow[now.dir] - kuv.row) +
                                   std::abs(at.column + kStepColumn[now.dir] - kuv.column);
            EXPECT_EQ(chosen, farthest) << "bug " << n << " at " << at;
            ++turnsChecked;
        }
    }
    const int32_t speed = static_cast<int32_t>(levelField(0, "LV_TURNED"));
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_NEAR(travelled[static_cast<size_t>(n - 1)], speed * 4, 1) << "bug " << n;
    EXPECT_LT(speed, static_cast<int32_t>(levelField(0, "LV_BUG")));
    EXPECT_GT(turnsChecked, 2);
}

// The bug where KUV is, going its way, as if it had run into KUV there:
// caught, if it is turned over.
void bringOnto(BundledPlayer& p, int32_t n) {
    for (const char* field : {"A_X", "A_Y", "A_DIR"})
        p.setActorField(n, field, p.actorField(kKuv, field));
}

TEST_F(GameRules, EachBugCaughtScoresMoreThanTheLast) {
    startPlay();
    releaseBugs();
    ASSERT_TRUE(eatPowerChip());
    // KUV catches the four turned bugs one after another: each is brought
    // onto KUV; the play stands still while its points show, and its shell
    // sets off home.
    const int64_t points[] = {200, 400, 800, 1600};
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t n = k + 1;
        SCOPED_TRACE("catch " + std::to_string(n));
        ASSERT_EQ(actor(n).turned, 1);
        const int64_t before = scoreInRam();
        const int32_t bits = tilesLeft("TILE_DOT");
        bringOnto(*this, n);
        run(1);
        ASSERT_TRUE(inState("STATE_PLAY"));
        EXPECT_EQ(scoreInRam() - before - 10 * (bits - tilesLeft("TILE_DOT")), points[k]);
        EXPECT_EQ(ram("freeze"), sym("CATCH_FREEZE"));
        EXPECT_EQ(actor(n).mode, num("MODE_HOME"));
        EXPECT_EQ(actor(n).turned, 0);
        std::vector<ActorState> still;
        for (int32_t a = 0; a <= 4; ++a)
            still.push_back(actor(a));
        run(1);
        const SpriteState& s = machine.sprites[static_cast<size_t>(n)];
        EXPECT_EQ(s.code, num("SPRITE_POINTS_CATCH") + k);
        EXPECT_EQ(s.color, num("COLOUR_POINTS"));
        ASSERT_TRUE(runUntil([&] { return ram("freeze") == 0; }, 100));
        for (int32_t a = 0; a <= 4; ++a) {
            EXPECT_EQ(actor(a).x, still[static_cast<size_t>(a)].x) << "actor " << a;
            EXPECT_EQ(actor(a).y, still[static_cast<size_t>(a)].y) << "actor " << a;
        }
        run(1);
        EXPECT_EQ(machine.sprites[static_cast<size_t>(n)].color, num("COLOUR_SHELL"))
            << "then the shell runs";
    }
    // With every bug home, a new power chip turns them over in the nest; the
    // next catch is worth 200 again.
    ASSERT_TRUE(runHoldingBugs(
        [&] {
            for (int32_t n = 1; n <= 4; ++n) {
                if (actor(n).mode != num("MODE_NEST")) return false;
            }
            return true;
        },
        600));
    ASSERT_TRUE(eatPowerChip(kLeft, false));
    EXPECT_EQ(actor(2).turned, 1);
    setActorField(2, "A_MODE", static_cast<uint8_t>(sym("MODE_CHASE")));
    const int64_t before = scoreInRam();
    const int32_t bits = tilesLeft("TILE_DOT");
    bringOnto(*this, 2);
    run(1);
    EXPECT_EQ(scoreInRam() - before - 10 * (bits - tilesLeft("TILE_DOT")), 200);
}

TEST_F(GameRules, ACaughtBugsShellRunsHomeTheShortestWayAndComesOutAgain) {
    // Caught in the corners and in the middle, below and above the nest.
    for (const Cell at : {Cell{3, 1}, Cell{31, 26}, Cell{25, 13}, Cell{11, 4}, Cell{17, 20}}) {
        SCOPED_TRACE(testing::Message() << "caught at " << at);
        ASSERT_TRUE(load());
        startPlay();
        onlyBug(1, at, 1);
        setActorField(1, "A_TURNED", 1);
        poke16("power_timer", 2000);
        place(kKuv, at.row, at.column, 1);
        run(1);
        ASSERT_EQ(actor(1).mode, num("MODE_HOME"));
        const std::vector<int32_t> toHome = distancesTo(home(), true);
        const ActorState caught = actor(1);
        const int32_t cells = toHome[cellIndex(cellOf(caught))];
        ASSERT_GT(cells, 0);
        ASSERT_TRUE(runUntil([&] { return ram("freeze") == 0; }, 100));

        // Two pixels a frame, by the shortest way: the cells it passes
        // come nearer home one by one.
        int32_t frames = 0;
        int32_t last = cells;
        ActorState was = actor(1);
        while (actor(1).mode == num("MODE_HOME") && frames < 400) {
            run(1);
            ++frames;
            const ActorState now = actor(1);
            if (now.mode == num("MODE_HOME")) {
                EXPECT_EQ(stepBetween(was, now), 2) << "frame " << frames;
                const int32_t d = toHome[cellIndex(cellOf(now))];
                EXPECT_TRUE(d == last || d == last - 1)
                    << "frame " << frames << " at " << cellOf(now);
                last = d;
                EXPECT_EQ(machine.sprites[1].color, num("COLOUR_SHELL"));
            }
            was = now;
        }
        ASSERT_EQ(actor(1).mode, num("MODE_NEST"));
        EXPECT_EQ(cellOf(actor(1)), home());
        EXPECT_NEAR(frames, cells * 4, 4) << "the shortest way is " << cells << " cells";

        // Whole again, it waits in the nest, then leaves by the door and
        // chases, no longer turned over although the power chip still runs.
        run(1);
        EXPECT_EQ(machine.sprites[1].color, num("COLOUR_MITE"));
        int32_t waited = 1;
        while (actor(1).mode == num("MODE_NEST") && waited < 200) {
            run(1);
            ++waited;
        }
        EXPECT_EQ(waited, num("NEST_WAIT"));
        ASSERT_EQ(actor(1).mode, num("MODE_LEAVE"));
        ASSERT_TRUE(runUntil([&] { return actor(1).mode == num("MODE_CHASE"); }, 200));
        EXPECT_EQ(cellOf(actor(1)), (Cell{num("EXIT_ROW"), num("HOME_COL")}));
        EXPECT_EQ(actor(1).turned, 0);
        EXPECT_GT(ram16("power_timer"), 0u);
    }
}

// An actor's speed: the pixels it moves in 64 frames of play.
int32_t travelled(BundledPlayer& p, int32_t n) {
    int32_t pixels = 0;
    ActorState was = p.actor(n);
    for (int32_t f = 0; f < 64; ++f) {
        p.run(1);
        const ActorState now = p.actor(n);
        pixels += stepBetween(was, now);
        was = now;
    }
    return pixels;
}

TEST_F(GameRules, EveryLevelIsALittleFaster) {
    uint32_t lastPlayer = 0, lastBug = 0;
    for (int32_t level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        const int32_t listed = std::min(level, num("LEVELS") - 1);
        const uint32_t player = levelField(listed, "LV_PLAYER");
        const uint32_t bug = levelField(listed, "LV_BUG");
        const uint32_t turned = levelField(listed, "LV_TURNED");
        if (level > 0 && level < num("LEVELS")) {
            EXPECT_GE(player, lastPlayer);
            EXPECT_GE(bug, lastBug);
            EXPECT_GT(player + bug, lastPlayer + lastBug) << "each level a little faster";
        }
        EXPECT_LT(bug, player + 1) << "KUV is never the slower";
        lastPlayer = player;
        lastBug = bug;

        // The game moves them so: KUV along the top corridor, a bug chasing
        // through the lower half, another turned over.
        ASSERT_TRUE(load());
        startPlay();
        poke("level", static_cast<uint8_t>(level));
        onlyBug(1, Cell{31, 1}, 2);
        setActorField(4, "A_MODE", static_cast<uint8_t>(sym("MODE_CHASE")));
        setActorField(4, "A_TURNED", 1);
        poke16("power_timer", 1000);
        place(4, 31, 26, 1);
        place(kKuv, 3, 26, 1);
        poke("want_dir", 1);
        steer(kLeft);
        int32_t pixels[5] = {};
        std::vector<ActorState> was;
        for (int32_t a = 0; a <= 4; ++a)
            was.push_back(actor(a));
        for (int32_t f = 0; f < 64; ++f) {
            run(1);
            for (const int32_t a : {0, 1, 4}) {
                pixels[a] += stepBetween(was[static_cast<size_t>(a)], actor(a));
                was[static_cast<size_t>(a)] = actor(a);
            }
        }
        ASSERT_TRUE(inState("STATE_PLAY"));
        EXPECT_EQ(pixels[0], static_cast<int32_t>(player * 4)) << "KUV";
        EXPECT_NEAR(pixels[1], static_cast<int32_t>(bug * 4), 1) << "a bug";
        EXPECT_NEAR(pixels[4], static_cast<int32_t>(turned * 4), 1) << "a turned bug";
    }
}

TEST_F(GameRules, ClearingTheMazeStartsTheNextLevelOnAFreshMaze) {
    startPlay();
    parkBugs();
    poke16("dots_left", 1); // the next bit is the last
    steer(kLeft);
    ASSERT_TRUE(runUntil([&] { return inState("STATE_CLEAR"); }, 20));
    EXPECT_EQ(textAt(14, 11, 5), "CLEAR");
    // The board flashes white and comes back, then the next level's maze is
    // laid and READY shows.
    const uint32_t wallColour = 0x400 + playfieldAddress(2, 0);
    bool flashed = false, back = false;
    while (inState("STATE_CLEAR")) {
        run(1);
        flashed = flashed || machine.memory[wallColour] == sym("COLOUR_FLASH");
        back = back || (flashed && machine.memory[wallColour] == sym("COLOUR_TRACE"));
    }
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(back);
    ASSERT_TRUE(inState("STATE_READY"));
    EXPECT_EQ(ram("level"), 1);
    run(10);
    EXPECT_EQ(textAt(35, 18, 8), "LEVEL  2");
    EXPECT_EQ(textAt(14, 11, 5), "READY");
    EXPECT_EQ(ram16("dots_left"), sym("MAZE_DOTS"));
    EXPECT_EQ(static_cast<uint32_t>(tilesLeft("TILE_DOT") + tilesLeft("TILE_PELLET")),
              sym("MAZE_DOTS"));
    EXPECT_EQ(actor(kKuv).x, machine.memory[sym("actor_starts")]);
    ASSERT_TRUE(runUntil([&] { return inState("STATE_PLAY"); }, 200));
    EXPECT_EQ(travelled(*this, kKuv), static_cast<int32_t>(levelField(1, "LV_PLAYER") * 4));
}

TEST_F(GameRules, TheBonusItemShowsTwiceALevelAndScores) {
    for (const int32_t level : {0, 4}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        ASSERT_TRUE(load());
        startPlay();
        poke("level", static_cast<uint8_t>(level));
        parkBugs();
        const uint32_t dots = sym("MAZE_DOTS");
        const int32_t item = static_cast<int32_t>(levelField(level, "LV_ITEM"));
        const int32_t itemColour = static_cast<int32_t>(levelField(level, "LV_ITEM_COLOUR"));
        auto shows = [&] { return ram16("bonus_timer") != 0; };

        // The first time: KUV, running along the start row, eats the bit
        // that makes BONUS_DOTS_1, and the item shows below the nest for
        // its time, uneaten.
        poke16("dots_left", dots - (sym("BONUS_DOTS_1") - 1));
        steer(kLeft);
        ASSERT_TRUE(runUntil(shows, 30));
        EXPECT_EQ(dots - ram16("dots_left"), sym("BONUS_DOTS_1"));
        run(1);
        const SpriteState& bonus = machine.sprites[5];
        EXPECT_EQ(bonus.code, item);
        EXPECT_EQ(bonus.color, itemColour);
        EXPECT_EQ(bonus.x, num("BONUS_X"));
        EXPECT_EQ(bonus.y, num("BONUS_Y"));
        int32_t shown = 1;
        runHoldingBugs(
            [&] {
                shown += shows() ? 1 : 0;
                return !shows();
            },
            2000);
        EXPECT_EQ(shown, num("BONUS_FRAMES"));
        run(1);
        EXPECT_EQ(machine.sprites[5].color, 0);

        // The second time KUV eats it, for the level's points; they show
        // where it was.
        poke16("dots_left", dots - (sym("BONUS_DOTS_2") - 1));
        steer(kUp); // up the side, eating
        ASSERT_TRUE(runHoldingBugs(shows, 60));
        EXPECT_EQ(dots - ram16("dots_left"), sym("BONUS_DOTS_2"));
        setActorField(kKuv, "A_X", static_cast<uint8_t>(sym("BONUS_X")));
        setActorField(kKuv, "A_Y", static_cast<uint8_t>(sym("BONUS_Y")));
        setActorField(kKuv, "A_DIR", 1);
        steer(kLeft);
        const int64_t before = scoreInRam();
        const int32_t bits = tilesLeft("TILE_DOT");
        run(1);
        EXPECT_FALSE(shows());
        const uint32_t at = sym("level_table") + static_cast<uint32_t>(level) * sym("LEVEL_SIZE") +
                            sym("LV_ITEM_POINTS");
        int64_t points = 0;
        for (uint32_t i = 0; i < 3; ++i)
            points =
                points * 100 + (machine.memory[at + i] >> 4) * 10 + (machine.memory[at + i] & 15);
        EXPECT_EQ(scoreInRam() - before - 10 * (bits - tilesLeft("TILE_DOT")), points);
        run(1);
        EXPECT_EQ(machine.sprites[5].code, num("SPRITE_POINTS_ITEM") + level);
        EXPECT_EQ(machine.sprites[5].color, num("COLOUR_POINTS"));
        ASSERT_TRUE(runHoldingBugs([&] { return machine.sprites[5].color == 0; }, 200));

        // Not a third time: KUV eats on, up the side.
        steer(kUp);
        poke16("dots_left", dots - 200);
        bool again = false;
        int32_t frames = 0;
        runHoldingBugs(
            [&] {
                again = again || shows();
                return ++frames > 120;
            },
            200);
        EXPECT_LT(ram16("dots_left"), dots - 200) << "KUV ate on";
        EXPECT_FALSE(again);
    }
}

TEST_F(GameRules, TheExtraLifeComesOnceAtTheScoreTheSwitchesChoose) {
    struct Case {
        int32_t switches; // DIP switches 4-5
        int64_t at;       // 0: never
    };
    for (const Case c : {Case{0, 10000}, Case{1, 15000}, Case{2, 20000}, Case{3, 0}}) {
        SCOPED_TRACE("switches " + std::to_string(c.switches));
        ASSERT_TRUE(load());
        startPlay((0xC9 & ~0x30) | c.switches << 4);
        parkBugs();
        steer(kLeft);
        const uint8_t lives = ram("lives");
        // The score of the next bit eaten.
        auto eatFrom = [&](int64_t score) {
            setScore(score);
            ASSERT_TRUE(runUntil([&] { return scoreInRam() != score; }, 20));
            ASSERT_EQ(scoreInRam(), score + 10);
        };
        const int64_t at = c.at != 0 ? c.at : 10000;
        eatFrom(at - 20);
        EXPECT_EQ(ram("lives"), lives) << "just below";
        eatFrom(at - 10);
        EXPECT_EQ(ram("lives"), lives + (c.at != 0 ? 1 : 0)) << "at " << at;
        eatFrom(at + 10000 - 10);
        eatFrom(99990 - 10);
        EXPECT_EQ(ram("lives"), lives + (c.at != 0 ? 1 : 0)) << "once a game";
        run(2);
        EXPECT_EQ(static_cast<int32_t>(ram("lives")) - 1, [&] {
            int32_t icons = 0;
            for (int32_t column = 2; column <= 6; ++column)
                icons += tileAt(34, column) == sym("TILE_LIFE") ? 1 : 0;
            return icons;
        }()) << "the lives in reserve show";
    }
}

TEST_F(GameRules, TheHighScoreLastsWhileTheBoardRuns) {
    startPlay(0xC9 & ~0x0C); // one life
    ASSERT_TRUE(runUntil([&] { return inState("STATE_ATTRACT"); }, 60 * 120));
    const int64_t best = text.number(picture(), 1, 11, 6);
    EXPECT_GT(best, 0);
    EXPECT_EQ(best, scoreInRam()) << "the last game's score became the high score";

    // The next game starts from 0 under the same high score, which follows
    // the score as soon as it is beaten.
    tap(kSpace);
    tap(kEscape);
    ASSERT_TRUE(runUntil([&] { return inState("STATE_PLAY"); }, 200));
    EXPECT_EQ(text.number(picture(), 1, 1, 6), 0);
    EXPECT_EQ(text.number(picture(), 1, 11, 6), best);
    parkBugs();
    steer(kLeft);
    setScore(best - 10);
    ASSERT_TRUE(runUntil([&] { return scoreInRam() == best; }, 20));
    run(1);
    EXPECT_EQ(text.number(picture(), 1, 11, 6), best);
    ASSERT_TRUE(runUntil([&] { return scoreInRam() == best + 10; }, 20));
    run(1);
    EXPECT_EQ(text.number(picture(), 1, 11, 6), best + 10);

    // A board started afresh knows no high score.
    machine.reset();
    run(10);
    EXPECT_EQ(text.number(picture(), 1, 11, 6), 0);
}

// The way a bug takes from a cell centre towards a target: the open way,
// not back, whose next cell is nearest (or, fleeing, farthest); the first
// of equals in the order up, left, right, down.
int32_t expectedWay(const BundledPlayer& p, Cell at, int32_t dir, Cell target, bool flee) {
    int32_t best = -1, bestDistance = 0;
    for (int32_t d = 0; d < 4; ++d) {
        if (d == (dir ^ 3)) continue;
        const Cell next{at.row + kStepRow[d], at.column + kStepColumn[d]};
        if (p.tileAt(next.row, next.column) >= p.symbol("TILE_DOOR")) continue;
        int32_t distance = std::abs(next.row - target.row) + std::abs(next.column - target.column);
        if (flee) distance = -distance;
        if (best < 0 || distance < bestDistance) {
            best = d;
            bestDistance = distance;
        }
    }
    return best < 0 ? dir ^ 3 : best;
}

TEST_F(GameRules, EachBugHasItsOwnWayOfChoosingATurn) {
    struct Case {
        const char* what;
        int32_t bug;
        bool chase; // or the corner time
        bool turned;
        Cell kuv;
        int32_t kuvDir;
        Cell at;
        Cell target;
    };
    const Cell kuv{25, 13};
    const Case cases[] = {
        {"MITE hunts KUV", 1, true, false, kuv, 1, {3, 1}, kuv},
        {"GNAT heads four cells ahead of KUV going right",
         2,
         true,
         false,
         kuv,
         2,
         {3, 1},
         {25, 17}},
        {"GNAT heads four cells ahead of KUV going up",
         2,
         true,
         false,
         {25, 9},
         0,
         {3, 1},
         {21, 9}},
        {"TICK comes for KUV from afar", 3, true, false, kuv, 1, {3, 26}, kuv},
        {"TICK keeps its distance near", 3, true, false, kuv, 1, {25, 7}, {35, 0}},
        {"MITE's corner", 1, false, false, kuv, 1, {15, 1}, {0, 27}},
        {"GNAT's corner", 2, false, false, kuv, 1, {15, 1}, {0, 0}},
        {"TICK's corner", 3, false, false, kuv, 1, {15, 1}, {35, 0}},
        {"FLEA's corner", 4, false, false, kuv, 1, {15, 1}, {35, 27}},
        {"a turned bug flees KUV", 1, true, true, kuv, 1, {23, 7}, kuv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load());
        startPlay();
        poke("phase", c.chase ? 1 : 0);
        poke16("phase_timer", 1000);
        place(kKuv, c.kuv.row, c.kuv.column, c.kuvDir);
        poke("want_dir", static_cast<uint8_t>(c.kuvDir));
        onlyBug(c.bug, c.at, 2);
        if (c.turned) {
            setActorField(c.bug, "A_TURNED", 1);
            poke16("power_timer", 1000);
        }
        setActorField(c.bug, "A_FRAC", 15); // it steps off the centre this frame
        run(1);
        const ActorState bug = actor(c.bug);
        EXPECT_EQ((Cell{bug.targetRow, bug.targetColumn}), c.target);
        EXPECT_EQ(bug.dir, expectedWay(*this, c.at, 2, c.target, c.turned));
    }
}

TEST_F(GameRules, TheWandererPicksItsTargetsAtRandom) {
    startPlay();
    poke("phase", 1);
    poke16("phase_timer", 2000);
    onlyBug(4, Cell{31, 1}, 2);
    std::set<std::pair<int32_t, int32_t>> targets;
    run(16); // its first turn
    for (int32_t f = 0; f < 600 && inState("STATE_PLAY"); ++f) {
        run(1);
        const ActorState flea = actor(4);
        targets.insert({flea.targetRow, flea.targetColumn});
        EXPECT_GE(flea.targetRow, 2);
        EXPECT_LE(flea.targetRow, 33);
    }
    EXPECT_GE(targets.size(), 10u);
}

TEST_F(GameRules, TheBugsAlternateTheirCornersWithTheChase) {
    startPlay();
    parkBugs();
    std::vector<uint32_t> schedule;
    for (uint32_t at = sym("schedule");; at += 2) {
        schedule.push_back(machine.memory[at] | machine.memory[at + 1] << 8);
        if (schedule.back() == 0) break;
    }
    ASSERT_GE(schedule.size(), 4u);
    EXPECT_EQ(ram("phase"), 0);
    EXPECT_NEAR(ram16("phase_timer"), schedule[0], 1);
    // Each time ends into the next; the last chase lasts.
    for (size_t k = 0; k + 1 < schedule.size(); ++k) {
        poke16("phase_timer", 2);
        run(2);
        EXPECT_EQ(ram("phase"), k + 1);
        EXPECT_EQ(ram16("phase_timer"), schedule[k + 1]);
        parkBugs();
    }
    run(100);
    EXPECT_EQ(ram("phase"), schedule.size() - 1);
    // The schedule stands still while the bugs are turned over.
    poke("phase", 0);
    poke16("phase_timer", 100);
    poke16("power_timer", 50);
    run(20);
    EXPECT_EQ(ram16("phase_timer"), 100u);
    EXPECT_EQ(ram16("power_timer"), 30u);
}

TEST_F(GameRules, EveryVerticalBlankReachesTheGame) {
    // Through a short game and a cleared maze, after every frame the board
    // has just handed the game its interrupt: the frame's work always ended
    // in time for the next one.
    machine.setDipSwitches(0xC9 & ~0x0C);
    int32_t missed = 0, frames = 0;
    auto check = [&] {
        ++frames;
        if (machine.cpu->PC != sym("vblank")) {
            ++missed;
            ADD_FAILURE() << "frame " << frames << " in state " << int{ram("state")} << " timer "
                          << ram16("timer") << " PC " << std::hex << machine.cpu->PC;
        }
        return false;
    };
    run(10);
    tap(kSpace);
    tap(kEscape);
    runUntil([&] { return inState("STATE_PLAY") || check(); }, 300);
    poke16("dots_left", 1);
    steer(kLeft);
    runUntil([&] { return inState("STATE_READY") || check(); }, 600);
    steer(-1);
    runUntil([&] { return inState("STATE_ATTRACT") || check(); }, 60 * 120);
    runUntil(check, 300);
    EXPECT_GT(frames, 1000);
    EXPECT_EQ(missed, 0);
}

TEST(GameDeterminism, TheSameKeysPlayTheSameGame) {
    BundledPlayer first, second;
    ASSERT_TRUE(first.load());
    ASSERT_TRUE(second.load());
    ASSERT_TRUE(first.playShortGame());
    ASSERT_TRUE(second.playShortGame());
    ASSERT_EQ(first.frames.size(), second.frames.size());
    size_t differing = 0;
    for (size_t i = 0; i < first.frames.size(); ++i) {
        const FrameRecord& a = first.frames[i];
        const FrameRecord& b = second.frames[i];
        differing += a.ram != b.ram || a.samples != b.samples ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    std::vector<uint8_t> one(static_cast<size_t>(first.machine.getStateSize()));
    std::vector<uint8_t> two(one.size());
    first.machine.saveState(one.data());
    second.machine.saveState(two.data());
    EXPECT_TRUE(one == two);
}

} // namespace
