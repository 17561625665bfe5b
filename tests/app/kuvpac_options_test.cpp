/*
 * Checks how command-line arguments and settings text become a KuvpacOptions, which forms are
 * refused and in what words, and that the help and the player's instructions keep up with the
 * option and action tables. Most tests are tables: a row's arguments go through parse(), or
 * through parseKuvpacCommandLine where the parsed line itself matters, and the outcome is compared
 * field by field. Where settings and command line meet, the order is readSettings,
 * parseKuvpacCommandLine, then applyCommandLine on the same options object. The tests near the end
 * turn to infoRequest and parseDecimal, and to the instructions read from disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/actions.h"
#include "app/command_line.h"
#include "app/key_bindings.h"
#include "app/kuvpac_options.h"
#include "app/settings_file.h"

namespace {

// Puts the program's name in front, so the tables can list just what a user types: {"--dip", "0"}
// reaches the parser as three arguments. The vector comes by value, so the insertion leaves the
// caller's row as it was.
bool parse(std::vector<const char*> args, KuvpacOptions& options, std::string& error) {
    args.insert(args.begin(), "kuvpac");
    // No null pointer follows the last element, as one does in main's argv, so the count alone
    // marks the end of the arguments.
    return parseKuvpacOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// Renders a row for failure messages. The quotes make an empty argument or a stray space visible:
// {"--dip", " 5"} reads '--dip' ' 5', and an empty row gives an empty text.
std::string shown(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args)
        text += std::string("'") + a + "' ";
    return text;
}

// These defaults are the base line of the tables below: a row that doesn't name --dip expects 201
// again, and one without --rom expects PUCKMAN.PAC. Scale 0 lies outside the 1 to 8 that --scale
// takes, so no command line can ask for it by number.
TEST(KuvpacOptions, NoArgumentsIsTheDesignedProgram) {
    KuvpacOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.game.archivePath, "PUCKMAN.PAC");
    EXPECT_EQ(o.game.dipSwitches, 201);
    EXPECT_FALSE(o.game.sound);
    EXPECT_EQ(o.game.volume, 100);
    EXPECT_EQ(o.game.bindings, Bindings::defaults());
    EXPECT_EQ(o.display.scale, 0);
    EXPECT_FALSE(o.display.fullscreen);
    EXPECT_EQ(o.game.timing, FrameTiming{});
}

TEST(KuvpacOptions, ReadsTheFrameTimingAndArcadeIsAllThree) {
    // A field that a row doesn't name keeps FrameTiming's own default. A run-ahead given by number
    // wins over --arcade's 1 in either order, and an explicit 0 counts as given: "--run-ahead 0
    // --arcade" ends at 0, not 1. The two flags differ from it: --low-latency=false beside
    // --arcade doesn't switch low latency off.
    const std::vector<std::pair<std::vector<const char*>, FrameTiming>> cases = {
        {{"--low-latency"}, {.lowLatency = true}},
        {{"--true-rate"}, {.trueRate = true}},
        {{"--true-rate=false"}, {}},
        {{"--run-ahead", "0"}, {}},
        {{"--run-ahead=3"}, {.runAhead = 3}},
        {{"--run-ahead", "4", "--true-rate"}, {.runAhead = 4, .trueRate = true}},
        {{"--arcade"}, {.lowLatency = true, .runAhead = 1, .trueRate = true}},
        {{"--arcade=false"}, {}},
        {{"--arcade", "--run-ahead", "2"}, {.lowLatency = true, .runAhead = 2, .trueRate = true}},
        {{"--run-ahead", "0", "--arcade"}, {.lowLatency = true, .runAhead = 0, .trueRate = true}},
        {{"--arcade", "--low-latency", "--true-rate"},
         {.lowLatency = true, .runAhead = 1, .trueRate = true}},
        {{"--arcade", "--low-latency=false"},
         {.lowLatency = true, .runAhead = 1, .trueRate = true}}, // all three, as it says
    };
    for (const auto& [args, timing] : cases) {
        SCOPED_TRACE(shown(args));
        // A fresh object for each row, so that nothing an earlier row set can make a later one
        // pass.
        KuvpacOptions o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << error;
        EXPECT_EQ(o.game.timing, timing);
        EXPECT_EQ(o.game.archivePath, "PUCKMAN.PAC") << "nothing else changes";
        EXPECT_EQ(o.display.scale, 0);
    }
}

// The settings file and the command line together: --arcade's run-ahead 1
// gives way to a run-ahead either of them names, and the command line's
// --arcade=false takes back the file's arcade = true, whatever the order.
TEST(KuvpacOptions, ArcadeIsSettledOverTheSettingsFileAndTheCommandLine) {
    // One settings text, the arguments given with it, and the timing that must come out once both
    // are applied.
    struct Case {
        const char* file;
        std::vector<const char*> args;
        FrameTiming timing;
    };
    // The first and fourth rows differ just in "run-ahead = 0", and end at 1 and 0. The default
    // run-ahead is 0 as well, so the value can't tell whether it was named; that has to be known
    // apart from the number for these rows to hold.
    const std::vector<Case> cases = {
        {"arcade = true\n", {}, {.lowLatency = true, .runAhead = 1, .trueRate = true}},
        {"arcade = true\n",
         {"--run-ahead", "2"},
         {.lowLatency = true, .runAhead = 2, .trueRate = true}},
        {"run-ahead = 3\n", {"--arcade"}, {.lowLatency = true, .runAhead = 3, .trueRate = true}},
        {"arcade = true\nrun-ahead = 0\n",
         {},
         {.lowLatency = true, .runAhead = 0, .trueRate = true}},
        {"arcade = true\n", {"--arcade=false"}, {}},
        {"low-latency = true\ntrue-rate = true\n", {}, {.lowLatency = true, .trueRate = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + shown(c.args));
        KuvpacOptions o;
        std::string error;
        // The settings go in first, as the base that the command line is laid over. The first
        // argument is the settings text itself, so no row needs a file on disk.
        ASSERT_TRUE(readSettings(c.file, "kuvpac.toml", o, error)) << error;
        std::vector<const char*> argv = c.args;
        // The insertion is made in a copy, because the row is const and its arguments are listed
        // without the program's name.
        argv.insert(argv.begin(), "kuvpac");
        KuvpacCommandLine line;
        ASSERT_TRUE(parseKuvpacCommandLine(static_cast<int>(argv.size()), argv.data(), line, error))
            << error;
        // Parsing left its result in line and hasn't touched o; here the two meet. With "run-ahead
        // = 3" in the settings and --arcade on the line, this must leave 3 and turn both flags on.
        applyCommandLine(line, o);
        EXPECT_EQ(o.game.timing, c.timing);
    }

    // The setting alone is the option alone, whatever --arcade comes to.
    KuvpacOptions fromFile;
    // The same wish by two routes: fromFile gets it from the settings and an empty command line,
    // fromLine from --arcade alone through parse(). Their timings must be equal.
    KuvpacOptions fromLine;
    std::string error;
    ASSERT_TRUE(readSettings("arcade = true\n", "kuvpac.toml", fromFile, error)) << error;
    const char* const plain[] = {"kuvpac"};
    KuvpacCommandLine none;
    ASSERT_TRUE(parseKuvpacCommandLine(1, plain, none, error)) << error;
    // A command line with nothing on it is applied too, so the settings' route takes the same
    // steps as in the rows above.
    applyCommandLine(none, fromFile);
    ASSERT_TRUE(parse({"--arcade"}, fromLine, error)) << error;
    EXPECT_EQ(fromFile.game.timing, fromLine.game.timing);
    // The choice of arcade is kept as a field of its own beside the timing it leads to, so it can
    // still be read after the command line has been applied.
    EXPECT_TRUE(fromFile.arcade);
}

// Every form of the command line that runs the program, and what it sets.
TEST(KuvpacOptions, ReadsEachFormIntoItsField) {
    // The volume stands last and has an initializer, so the rows that aren't about volume can
    // leave it out and still expect 100.
    struct Case {
        std::vector<const char*> args;
        std::string rom;
        int32_t dip;
        int32_t scale;
        bool fullscreen;
        bool sound;
        int32_t volume = 100;
    };
    // Leading zeros don't make a number octal: "0205" is 205, where octal would give 133, and
    // "045" is 45, not 37. In the second row --rom takes "--dip" as its file name, so no --dip
    // option is left and the switches stay at 201. The ends of the ranges are here as accepted
    // values; their neighbours just outside, such as 256 and 9, are in the table of refusals.
    const std::vector<Case> cases = {
        {{"--rom", "sets/other.zip"}, "sets/other.zip", 201, 0, false, false},
        {{"--rom", "--dip"}, "--dip", 201, 0, false, false}, // a value is taken as it is
        {{"--rom", "-h"}, "-h", 201, 0, false, false},
        {{"--rom=a=b.zip"}, "a=b.zip", 201, 0, false, false}, // up to the first '='
        {{"--dip", "0"}, "PUCKMAN.PAC", 0, 0, false, false},
        {{"--dip", "255"}, "PUCKMAN.PAC", 255, 0, false, false},
        {{"--dip", "0205"}, "PUCKMAN.PAC", 205, 0, false, false},
        {{"--dip=193"}, "PUCKMAN.PAC", 193, 0, false, false},
        {{"--scale", "1"}, "PUCKMAN.PAC", 201, 1, false, false},
        {{"--scale", "8"}, "PUCKMAN.PAC", 201, 8, false, false},
        {{"--scale=3"}, "PUCKMAN.PAC", 201, 3, false, false},
        {{"--fullscreen"}, "PUCKMAN.PAC", 201, 0, true, false},
        {{"--fullscreen=true"}, "PUCKMAN.PAC", 201, 0, true, false},
        {{"--fullscreen=false"}, "PUCKMAN.PAC", 201, 0, false, false},
        {{"--sound"}, "PUCKMAN.PAC", 201, 0, false, true},
        {{"--sound=false"}, "PUCKMAN.PAC", 201, 0, false, false},
        {{"--volume", "0"}, "PUCKMAN.PAC", 201, 0, false, false, 0},
        {{"--volume=100"}, "PUCKMAN.PAC", 201, 0, false, false, 100},
        {{"--volume", "045"}, "PUCKMAN.PAC", 201, 0, false, false, 45},
        {{"--sound", "--scale", "3", "--dip", "193", "--fullscreen", "--rom", "a.pac", "--volume",
          "60"},
         "a.pac",
         193,
         3,
         true,
         true,
         60},
    };
    // The six fields are compared in each row, not just the one the row is about, so an option
    // that wrote into another's field would show up as well.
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
        EXPECT_EQ(o.game.volume, c.volume);
    }
}

// The options of time: the game's speed, Tab's multiple, the movies.
TEST(KuvpacOptions, ReadsTheSpeedTheFastForwardAndTheMovies) {
    // The same scheme for the fields that govern time: an empty path means that no movie was asked
    // for.
    struct Case {
        std::vector<const char*> args;
        int32_t speed;
        int32_t fastForward;
        std::string record;
        std::string play;
    };
    // The limits 25 and 400, and 2 and 16, must pass; 24, 401, 1 and 17 are refused further down.
    // "033" is 33 and not octal 27. The test creates no movie files, so parsing must accept the
    // names without needing the files to be there. Recording and playing may be asked for
    // together, in either order.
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
        // No row sets this, so the expected amount is the same throughout: 64 << 20, which is
        // 67108864.
        EXPECT_EQ(o.game.rewindMemory, size_t{64} << 20) << "the window always keeps a history";
    }
}

// --crop: the board's 224 x 288 picture alone, as the window's picture,
// with any scale and full screen.
TEST(KuvpacOptions, CropShowsTheBoardsPictureAlone) {
    // The first element spells out its type so that the compiler can deduce the type of the braced
    // list; the others are then converted to it.
    for (const std::vector<const char*>& args : {std::vector<const char*>{"--crop"},
                                                 {"--scale", "3", "--crop", "--fullscreen"},
                                                 {"--crop=true"}}) {
        SCOPED_TRACE(shown(args));
        KuvpacOptions o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << error;
        EXPECT_EQ(o.display.visible, (platform::Size{224, 288}));
    }
    // One object serves both rows below. The scale that the first row sets stays in it, which
    // doesn't matter here because the visible size alone is compared.
    KuvpacOptions o;
    std::string error;
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--scale", "2"}, {"--crop=false"}}) {
        SCOPED_TRACE(shown(args));
        ASSERT_TRUE(parse(args, o, error));
        EXPECT_EQ(o.display.visible, (platform::Size{})) << "the whole frame without it";
    }
}

// Every form that is refused, and the reason: a repeated option is named
// as repeated, whichever form each time.
TEST(KuvpacOptions, RefusesEveryMalformedFormWithItsReason) {
    // A few rows need a second look. In {"--dip=", "5"} the '=' has already ended the value as
    // empty, so the 5 after it isn't taken for it. The long run of nines must be refused as too
    // large, not wrapped to a number that happens to fit. {"--dip", "1", "--dip", "1"} is refused
    // although both values agree. An option's name is matched with its case, so --Scale is
    // unknown, and so is a bare file name without --rom.
    const std::vector<std::pair<std::vector<const char*>, std::string>> bad = {
        {{"--rom"}, "--rom needs a value"},
        {{"--rom", ""}, "--rom takes one file name"},
        {{"--rom="}, "--rom takes one file name"},
        {{"--rom", "a", "--rom", "b"}, "--rom given twice"},
        {{"--dip"}, "--dip needs a value"},
        {{"--dip", ""}, "--dip takes one value from 0 to 255"},
        {{"--dip", "256"}, "--dip takes one value from 0 to 255"},
        {{"--dip", "-1"}, "--dip takes one value from 0 to 255"},
        {{"--dip", "+5"}, "--dip takes one value from 0 to 255"},
        {{"--dip", " 5"}, "--dip takes one value from 0 to 255"},
        {{"--dip", "5 "}, "--dip takes one value from 0 to 255"},
        {{"--dip", "0xC9"}, "--dip takes one value from 0 to 255"},
        {{"--dip", "2.5"}, "--dip takes one value from 0 to 255"},
        {{"--dip", "99999999999999999999999"}, "--dip takes one value from 0 to 255"},
        {{"--dip=", "5"}, "--dip takes one value from 0 to 255"},
        {{"--dip", "1", "--dip", "1"}, "--dip given twice"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "--scale takes one factor from 1 to 8"},
        {{"--scale", "9"}, "--scale takes one factor from 1 to 8"},
        {{"--scale=9"}, "--scale takes one factor from 1 to 8"},
        {{"--scale", "2x"}, "--scale takes one factor from 1 to 8"},
        {{"--scale", "3", "--scale", "2"}, "--scale given twice"},
        {{"--scale=3", "--scale", "3"}, "--scale given twice"},
        {{"--volume", "101"}, "--volume takes one value from 0 to 100"},
        {{"--volume=-1"}, "--volume takes one value from 0 to 100"},
        {{"--volume"}, "--volume needs a value"},
        {{"--speed"}, "--speed needs a value"},
        {{"--speed", "24"}, "--speed takes one percent from 25 to 400"},
        {{"--speed", "401"}, "--speed takes one percent from 25 to 400"},
        {{"--speed", "100%"}, "--speed takes one percent from 25 to 400"},
        {{"--speed", "50", "--speed=50"}, "--speed given twice"},
        {{"--fast-forward", "1"}, "--fast-forward takes one multiple from 2 to 16"},
        {{"--fast-forward=17"}, "--fast-forward takes one multiple from 2 to 16"},
        {{"--fast-forward", "8", "--fast-forward", "8"}, "--fast-forward given twice"},
        {{"--record"}, "--record needs a value"},
        {{"--record", ""}, "--record takes one file name"},
        {{"--record", "a", "--record", "b"}, "--record given twice"},
        {{"--play="}, "--play takes one file name"},
        {{"--play", "a", "--play", "a"}, "--play given twice"},
        {{"--fullscreen", "--fullscreen"}, "--fullscreen given twice"},
        {{"--fullscreen", "--fullscreen=false"}, "--fullscreen given twice"},
        {{"--sound", "--sound"}, "--sound given twice"},
        {{"--crop", "--crop"}, "--crop given twice"},
        {{"--crop=yes"}, "--crop takes true or false"},
        {{"--fullscreen=yes"}, "--fullscreen takes true or false"},
        {{"--sound="}, "--sound takes true or false"},
        {{"--sound=1"}, "--sound takes true or false"},
        {{"--low-latency", "--low-latency"}, "--low-latency given twice"},
        {{"--true-rate=yes"}, "--true-rate takes true or false"},
        {{"--arcade", "--arcade=true"}, "--arcade given twice"},
        {{"--run-ahead"}, "--run-ahead needs a value"},
        {{"--run-ahead", "5"}, "--run-ahead takes one count of frames from 0 to 4"},
        {{"--run-ahead=-1"}, "--run-ahead takes one count of frames from 0 to 4"},
        {{"--run-ahead", "one"}, "--run-ahead takes one count of frames from 0 to 4"},
        {{"--run-ahead", "1", "--run-ahead=1"}, "--run-ahead given twice"},
        {{"--config"}, "--config needs a value"},
        {{"--config", ""}, "--config takes one file name"},
        {{"--config", "a", "--config=b"}, "--config given twice"},
        {{"--write-config=yes"}, "--write-config takes no value"},
        {{"--write-config", "--write-config"}, "--write-config given twice"},
        {{"--write-config", "--scale", "2"}, "--write-config writes the defaults"},
        {{"-x"}, "unknown argument '-x'"},
        {{"-hh"}, "unknown argument '-hh'"},
        {{"--"}, "unknown argument '--'"},
        {{"--=3"}, "unknown argument '--=3'"},
        {{"--Scale", "2"}, "unknown argument '--Scale'"},
        {{"PUCKMAN.PAC"}, "unknown argument 'PUCKMAN.PAC'"},
        {{""}, "unknown argument ''"},
    };
    // o isn't looked at after a refusal; the rows settle the return value and the message, and
    // leave open what a failed parse has stored by then.
    for (const auto& [args, reason] : bad) {
        KuvpacOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << shown(args);
        // The reason is searched for inside the message rather than compared with it, so the
        // parser may put more text around it. A change to the reason's own words has to be made
        // here too.
        EXPECT_NE(error.find(reason), std::string::npos) << shown(args) << ": " << error;
    }
}

// -h or --help anywhere is the help, whatever else is given; else --version
// is the release. An option's value is that value, not a request.
TEST(KuvpacOptions, HelpAndVersionWinOverEveryOtherArgument) {
    // A wrong value or an unknown name doesn't stop the search for help: {"--scale", "99", "-h"}
    // and {"--bogus", "--help"} still ask for it. Values have to be stepped over on the way, or
    // {"--rom", "--help"} would be a request instead of a file name. A repeated --version is not
    // refused as given twice, unlike the other options.
    const std::vector<std::pair<std::vector<const char*>, InfoRequest>> cases = {
        {{}, InfoRequest::None},
        {{"-h"}, InfoRequest::Help},
        {{"--help"}, InfoRequest::Help},
        {{"--help", "--scale", "2"}, InfoRequest::Help},
        {{"--scale", "2", "--help"}, InfoRequest::Help},
        {{"--scale", "99", "-h"}, InfoRequest::Help},
        {{"--bogus", "--help"}, InfoRequest::Help},
        {{"--version", "--help"}, InfoRequest::Help},
        {{"--version"}, InfoRequest::Version},
        {{"--version", "--version"}, InfoRequest::Version},
        {{"--fullscreen", "--version"}, InfoRequest::Version},
        {{"--rom", "--help"}, InfoRequest::None},
        {{"--config", "-h"}, InfoRequest::None},
        {{"--dip", "--version"}, InfoRequest::None},
        {{"--rom=x", "-h"}, InfoRequest::Help},
        {{"--sound", "-h"}, InfoRequest::Help}, // a flag takes no value after it
        {{"-help"}, InfoRequest::None},
        {{"--Help"}, InfoRequest::None},
    };
    // This calls parseKuvpacCommandLine itself instead of parse(), because the request is a field
    // of the command line and not of KuvpacOptions.
    for (const auto& [args, request] : cases) {
        std::vector<const char*> argv{"kuvpac"};
        argv.insert(argv.end(), args.begin(), args.end());
        KuvpacCommandLine line;
        std::string error;
        const bool parsed =
            parseKuvpacCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
        // The request is compared even where parsing fails. {"--dip", "--version"} is such a row:
        // "--version" is no number from 0 to 255, and info must still say None.
        EXPECT_EQ(line.info, request) << shown(args);
        // Rows without a request make no claim about success, since they mix good lines, such as
        // the empty one, with refused ones. A request must succeed even beside arguments that
        // would be refused on their own.
        if (request != InfoRequest::None) {
            EXPECT_TRUE(parsed) << shown(args) << error;
        }
    }
}

// --config and --write-config are about the settings file and not about the game, so they land in
// fields of the command line, and given stays empty. --config may stand beside --write-config,
// while --scale beside it is refused.
TEST(KuvpacOptions, TakesTheSettingsFilesPlaceAndTheRequestToWriteIt) {
    // The path has a space in it: it arrives as one argument and must come out whole.
    const std::vector<const char*> argv = {"kuvpac", "--config=my settings.toml", "--write-config"};
    KuvpacCommandLine line;
    std::string error;
    ASSERT_TRUE(parseKuvpacCommandLine(static_cast<int>(argv.size()), argv.data(), line, error))
        << error;
    EXPECT_EQ(line.configPath, "my settings.toml");
    EXPECT_TRUE(line.writeConfig);
    EXPECT_TRUE(line.given.empty());
    // parseKuvpacOptions fails for a line that parseKuvpacCommandLine accepts, because it has to
    // yield options to run with. A caller that means to write the settings file must therefore use
    // the latter and look at writeConfig.
    KuvpacOptions o;
    EXPECT_FALSE(parse({"--write-config"}, o, error)) << "nothing to run with";
}

// The help lists every option of the table and every action's keys.
TEST(KuvpacOptions, TheHelpListsEveryOptionAndEveryKey) {
    // The expected names come from the same tables the program uses, so an option or action added
    // there without a place in the help fails here, with no list in this test to extend.
    const std::string help = kuvpacHelp();
    const std::string usage = kuvpacUsage();
    for (const OptionSpec& spec : kuvpacOptionSpecs()) {
        const std::string option = "--" + std::string(spec.name);
        EXPECT_NE(help.find(option), std::string::npos) << option;
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // These are looked up as literal texts, with the value's placeholder or the short form beside
    // the name, and in the help alone, not in the usage.
    for (const char* meta : {"--config FILE", "--write-config", "-h, --help", "--version"})
        EXPECT_NE(help.find(meta), std::string::npos) << meta;
    const Bindings bindings = Bindings::defaults();
    // One index serves both lists: byAction holds the bindings in the order of actions().
    for (size_t i = 0; i < actions().size(); ++i) {
        EXPECT_NE(help.find(actions()[i].help), std::string::npos) << actions()[i].name;
        for (const KeyChord& chord : bindings.byAction[i].keys)
            EXPECT_NE(help.find(keyChordName(chord)), std::string::npos) << keyChordName(chord);
    }
    // Measures the longest line. A line's length is end - start, without its newline, and the next
    // one starts at end + 1. The walk counts on the help ending in a newline, so that an end is
    // found for the last line too and start then lands on help.size(). The eight characters
    // compared are the whole of "  here: ".
    size_t longest = 0;
    for (size_t start = 0; start < help.size();) {
        const size_t end = help.find('\n', start);
        // The place of the settings file here is as long as the machine has it.
        if (help.compare(start, 8, "  here: ") != 0) longest = std::max(longest, end - start);
        start = end + 1;
    }
    // The count is in bytes, which equals columns as long as the help is plain ASCII.
    EXPECT_LE(longest, 80u) << "the help fits a terminal";
}

// The headless runner's rule: --help and --version stand alone.
TEST(CommandLine, HelpAndVersionStandAlone) {
    // These rows carry the program's name themselves, as they don't go through parse(). The rule
    // is stricter than the one above: "--sound --help" is a request for help to
    // parseKuvpacCommandLine but none to infoRequest, and "--help --version" together are none
    // either.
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

// Both bounds belong to the range: 255 passes with a maximum of 255, and 0 fails with a minimum of
// 1.
TEST(CommandLine, DecimalsAreJudgedByValue) {
    struct Case {
        const char* text;
        int64_t min, max;
        bool ok;
        int64_t value;
    };
    // Length isn't the measure: 26 digits that come to 255 are accepted. 18446744073709551617 is
    // 2^64 + 1, which would wrap to 1 in 64 bits and so fall inside its range; it must be refused.
    // "-0" would be in range by value, but a sign isn't a digit, and neither is the exponent in
    // "1e3".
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
        // -7 lies below the minimum of each row, so a result written on refusal can't be mistaken
        // for the untouched value.
        int64_t value = -7;
        EXPECT_EQ(parseDecimal(c.text, c.min, c.max, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text << ": a refused text leaves the value";
    }
}

// The Windows package's HOW-TO-PLAY.txt names every option and every key
// too (the joystick as the arrow keys, the slot keys as the range 1 - 9).
TEST(KuvpacOptions, HowToPlayNamesEveryOptionAndEveryKey) {
    // Read in binary, so the text is searched as it is stored, without any change to its line
    // ends. The file must open, or each search below would fail for a reason that has nothing to
    // do with the wording.
    std::ifstream file(KUV_HOW_TO_PLAY, std::ios::binary);
    ASSERT_TRUE(file) << KUV_HOW_TO_PLAY;
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // As with the help, the names come from the program's own table, so a new option needs its
    // line in the instructions before this passes.
    for (const OptionSpec& spec : kuvpacOptionSpecs())
        EXPECT_NE(text.find("--" + std::string(spec.name)), std::string::npos) << spec.name;
    for (const char* meta : {"--config FILE", "--write-config", "-h, --help", "--version",
                             "%APPDATA%\\kuvpac\\kuvpac.toml", "working directory"})
        EXPECT_NE(text.find(meta), std::string::npos) << meta;
    const Bindings bindings = Bindings::defaults();
    for (size_t i = 0; i < actions().size(); ++i) {
        const std::string_view action = actions()[i].name;
        // rfind with position 0 can match only at the very start, so this tests for the prefix
        // "slot-". These actions are left out because the instructions describe their keys as
        // groups; the last two checks look for the groups instead.
        if (action.rfind("slot-", 0) == 0 || action == "up" || action == "down" ||
            action == "left" || action == "right")
            continue;
        for (const KeyChord& chord : bindings.byAction[i].keys) {
            // "Return" is the Enter key to a Windows user.
            std::string name = keyChordName(chord);
            // 6 is the length of "Return": "Alt+Return" is looked up as "Alt+Enter". "Keypad
            // Enter" doesn't contain the word and stays as it is.
            if (const size_t at = name.find("Return"); at != std::string::npos)
                name.replace(at, 6, "Enter");
            // Of full screen's three default chords, F11 and Alt+Enter are looked up and this
            // third one is passed over, since the instructions needn't spell it out.
            if (name == "Alt+Keypad Enter") continue; // Alt+Enter, either Enter
            EXPECT_NE(text.find(name), std::string::npos) << name;
        }
    }
    // Stands in for the slot and direction keys that the loop skipped.
    EXPECT_NE(text.find("1 - 9"), std::string::npos);
    EXPECT_NE(text.find("Arrow keys"), std::string::npos);
}

} // namespace
