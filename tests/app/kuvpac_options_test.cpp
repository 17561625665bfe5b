#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/kuvpac_options.h"

namespace {

bool parse(std::vector<const char*> args, KuvpacOptions& options, std::string& error) {
    args.insert(args.begin(), "kuvpac");
    return parseKuvpacOptions(static_cast<int>(args.size()), args.data(), options, error);
}

std::string shown(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args)
        text += std::string("'") + a + "' ";
    return text;
}

TEST(KuvpacOptions, NoArgumentsIsTheDesignedProgram) {
    KuvpacOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.game.archivePath, "PUCKMAN.PAC");
    EXPECT_EQ(o.game.dipSwitches, 201);
    EXPECT_FALSE(o.game.sound);
    EXPECT_EQ(o.display.scale, 0);
    EXPECT_FALSE(o.display.fullscreen);
}

TEST(KuvpacOptions, ReadsEachOptionIntoItsField) {
    struct Case {
        std::vector<const char*> args;
        std::string rom;
        int32_t dip;
        int32_t scale;
        bool fullscreen;
        bool sound;
    };
    const std::vector<Case> cases = {
        {{"--rom", "sets/other.zip"}, "sets/other.zip", 201, 0, false, false},
        {{"--rom", "--dip"}, "--dip", 201, 0, false, false}, // a value is taken as it is
        {{"--dip", "0"}, "PUCKMAN.PAC", 0, 0, false, false},
        {{"--dip", "255"}, "PUCKMAN.PAC", 255, 0, false, false},
        {{"--dip", "0205"}, "PUCKMAN.PAC", 205, 0, false, false},
        {{"--scale", "1"}, "PUCKMAN.PAC", 201, 1, false, false},
        {{"--scale", "8"}, "PUCKMAN.PAC", 201, 8, false, false},
        {{"--fullscreen"}, "PUCKMAN.PAC", 201, 0, true, false},
        {{"--sound"}, "PUCKMAN.PAC", 201, 0, false, true},
        {{"--sound", "--scale", "3", "--dip", "193", "--fullscreen", "--rom", "a.pac"},
         "a.pac",
         193,
         3,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        KuvpacOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        EXPECT_EQ(o.game.archivePath, c.rom);
        EXPECT_EQ(o.game.dipSwitches, c.dip);
        EXPECT_EQ(o.display.scale, c.scale);
        EXPECT_EQ(o.display.fullscreen, c.fullscreen);
        EXPECT_EQ(o.game.sound, c.sound);
    }
}

// The options of time: the game's speed, Tab's multiple, the movies.
TEST(KuvpacOptions, ReadsTheSpeedTheFastForwardAndTheMovies) {
    struct Case {
        std::vector<const char*> args;
        int32_t speed;
        int32_t fastForward;
        std::string record;
        std::string play;
    };
    const std::vector<Case> cases = {
        {{}, 100, 8, "", ""},
        {{"--speed", "25"}, 25, 8, "", ""},
        {{"--speed", "400"}, 400, 8, "", ""},
        {{"--speed", "033"}, 33, 8, "", ""},
        {{"--fast-forward", "2"}, 100, 2, "", ""},
        {{"--fast-forward", "16"}, 100, 16, "", ""},
        {{"--record", "run.kuvmovie"}, 100, 8, "run.kuvmovie", ""},
        {{"--play", "a.kuvmovie", "--record", "b.kuvmovie", "--speed", "50"},
         50,
         8,
         "b.kuvmovie",
         "a.kuvmovie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        KuvpacOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        EXPECT_EQ(o.game.speedPercent, c.speed);
        EXPECT_EQ(o.game.fastForward, c.fastForward);
        EXPECT_EQ(o.game.recordPath, c.record);
        EXPECT_EQ(o.game.playPath, c.play);
        EXPECT_EQ(o.game.rewindMemory, size_t{64} << 20) << "the window always keeps a history";
    }
}

TEST(KuvpacOptions, RefusesEveryMalformedForm) {
    const std::vector<std::vector<const char*>> bad = {
        {"--rom"},
        {"--rom", ""},
        {"--rom", "a", "--rom", "b"},
        {"--dip"},
        {"--dip", ""},
        {"--dip", "256"},
        {"--dip", "-1"},
        {"--dip", "+5"},
        {"--dip", " 5"},
        {"--dip", "5 "},
        {"--dip", "0xC9"},
        {"--dip", "2.5"},
        {"--dip", "99999999999999999999999"},
        {"--dip", "1", "--dip", "1"},
        {"--scale"},
        {"--scale", "0"},
        {"--scale", "9"},
        {"--scale", "2x"},
        {"--scale", "2", "--scale", "2"},
        {"--speed"},
        {"--speed", "24"},
        {"--speed", "401"},
        {"--speed", "100%"},
        {"--speed", "50", "--speed", "50"},
        {"--fast-forward", "1"},
        {"--fast-forward", "17"},
        {"--fast-forward", "8", "--fast-forward", "8"},
        {"--record"},
        {"--record", ""},
        {"--record", "a", "--record", "b"},
        {"--play", ""},
        {"--play", "a", "--play", "a"},
        {"--fullscreen", "--fullscreen"},
        {"--sound", "--sound"},
        {"--fullscreen=yes"},
        {"--scale=2"},
        {"-h"},
        {"--help", "--sound"},
        {"--sound", "--version"},
        {"PUCKMAN.PAC"},
        {""},
    };
    for (const auto& args : bad) {
        KuvpacOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << shown(args);
        EXPECT_FALSE(error.empty()) << shown(args);
    }
}

TEST(CommandLine, HelpAndVersionStandAlone) {
    const std::vector<std::pair<std::vector<const char*>, InfoRequest>> cases = {
        {{"prog"}, InfoRequest::None},
        {{"prog", "--help"}, InfoRequest::Help},
        {{"prog", "--version"}, InfoRequest::Version},
        {{"prog", "--help", "--version"}, InfoRequest::None},
        {{"prog", "--sound", "--help"}, InfoRequest::None},
        {{"prog", "-help"}, InfoRequest::None},
        {{"prog", "--Help"}, InfoRequest::None},
    };
    for (const auto& [args, request] : cases)
        EXPECT_EQ(infoRequest(static_cast<int>(args.size()), args.data()), request) << shown(args);
}

TEST(CommandLine, DecimalsAreJudgedByValue) {
    struct Case {
        const char* text;
        int64_t min, max;
        bool ok;
        int64_t value;
    };
    const std::vector<Case> cases = {
        {"0", 0, 255, true, 0},
        {"255", 0, 255, true, 255},
        {"00000000000000000000000255", 0, 255, true, 255},
        {"256", 0, 255, false, 0},
        {"0", 1, 8, false, 0},
        {"18446744073709551617", 0, 1000000000, false, 0},
        {"1000000000", 1, 1000000000, true, 1000000000},
        {"", 0, 9, false, 0},
        {"-0", 0, 9, false, 0},
        {"1e3", 0, 10000, false, 0},
    };
    for (const Case& c : cases) {
        int64_t value = -7;
        EXPECT_EQ(parseDecimal(c.text, c.min, c.max, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text << ": a refused text leaves the value";
    }
}

} // namespace
