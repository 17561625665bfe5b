/*
 * Checks how a settings file, the command line and the environment come together in one
 * KuvpacOptions. Two tables feed text straight to readSettings: each good file has a callback that
 * looks at the options, each bad one a line number and a piece of the message. The fixture's tests
 * go through startKuvpac instead, with real files in a working folder of their own and both output
 * streams captured. There a file has to be written before the start that should read it, and each
 * start replaces the output of the one before. One test carries the resulting options on into an
 * engine to see the speed take effect.
 */
#include <gtest/gtest.h>

#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <functional>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/kuvpac_startup.h"
#include "app/settings_file.h"
#include "testing/engine_harness.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

// The settings file as a table of good and bad files: what a good one sets,
// the one line a bad one is refused with, and the file under the command
// line.

namespace {

using platform::Key;

// The action's number indexes the table directly, so the name has to be an existing action's. The
// result refers into options and lives no longer than they do.
const ActionKeys& keysOf(const KuvpacOptions& options, const char* action) {
    return options.game.bindings.byAction[static_cast<size_t>(actionNamed(action))];
}

// Joins the bindings of an action into one string, keyboard first and then controller buttons
// marked "pad ", so a test can compare both lists and their order at once. The default for coin
// reads "Space,pad a". Names come from the parsed key and not from the file's text, so "KEYPAD 0"
// reads back as "Keypad 0".
std::string keyNames(const KuvpacOptions& options, const char* action) {
    std::string names;
    for (const KeyChord& chord : keysOf(options, action).keys) {
        if (!names.empty()) names += ',';
        names += keyChordName(chord);
    }
    for (const Key pad : keysOf(options, action).pad) {
        if (!names.empty()) names += ',';
        names += "pad ";
        names += platform::padKeyName(pad);
    }
    return names;
}

struct GoodFile {
    // Shown by SCOPED_TRACE when a check in the callback fails.
    const char* name;
    const char* text;
    // Checks on what the file set; every other setting stays the default.
    std::function<void(const KuvpacOptions&)> check;
};

TEST(SettingsFile, AGoodFileSetsWhatItSaysAndLeavesTheRest) {
    // Has to outlive the table below, whose first callbacks hold it by reference.
    const KuvpacOptions defaults;
    const std::vector<GoodFile> files = {
        {"an empty file", "",
         [&](const KuvpacOptions& o) {
             EXPECT_EQ(o.game.bindings, defaults.game.bindings);
             EXPECT_EQ(o.display.scale, 0);
         }},
        {"comments only", "# nothing here\n\n   # at all\n",
         [&](const KuvpacOptions& o) { EXPECT_EQ(o.game.bindings, defaults.game.bindings); }},
        {"every option",
         "rom = \"sets/other.pac\"\ndip = 193\nscale = 3\nfullscreen = true\ncrop = true\n"
         "sound = true\nvolume = 80\n",
         [](const KuvpacOptions& o) {
             EXPECT_EQ(o.game.archivePath, "sets/other.pac");
             EXPECT_EQ(o.game.dipSwitches, 193);
             EXPECT_EQ(o.display.scale, 3);
             EXPECT_TRUE(o.display.fullscreen);
             // Crop is not kept as a flag: it shows up as the visible size, which is an empty Size
             // when the picture is not cropped.
             EXPECT_EQ(o.display.visible, (platform::Size{224, 288}));
             EXPECT_TRUE(o.game.sound);
             EXPECT_EQ(o.game.volume, 80);
         }},
        {"the options of time",
         "speed = 50\nfast-forward = 4\nrecord = \"a.kuvmovie\"\nplay = \"b.kuvmovie\"\n",
         [](const KuvpacOptions& o) {
             EXPECT_EQ(o.game.speedPercent, 50);
             EXPECT_EQ(o.game.fastForward, 4);
             EXPECT_EQ(o.game.recordPath, "a.kuvmovie");
             EXPECT_EQ(o.game.playPath, "b.kuvmovie");
         }},
        {"the keys of time moved",
         "[keys]\nrewind = \"R\"\nfast-forward = [\"F\", \"Tab\"]\nframe-advance = []\n"
         "screenshot = \"Ctrl+P\"\n",
         [](const KuvpacOptions& o) {
             EXPECT_EQ(keyNames(o, "rewind"), "R");
             EXPECT_EQ(keyNames(o, "fast-forward"), "F,Tab");
             // An empty list takes every key from the action; leaving the action out of the file
             // would keep its defaults.
             EXPECT_EQ(keyNames(o, "frame-advance"), "");
             EXPECT_EQ(keyNames(o, "screenshot"), "Ctrl+P");
             EXPECT_EQ(keyNames(o, "pause"), "P") << "a chord of P leaves P alone";
         }},
        {"the ends of the ranges", "dip = 0\nscale = 8\nvolume = 0\n",
         [](const KuvpacOptions& o) {
             EXPECT_EQ(o.game.dipSwitches, 0);
             // 8 is the largest factor a file may give. 0 is what the options hold when nothing
             // sets a scale, and a file that says 0 is refused.
             EXPECT_EQ(o.display.scale, 8);
             EXPECT_EQ(o.game.volume, 0);
         }},
        {"a key of the cabinet moved", "[keys]\ncoin = \"C\"\n",
         [](const KuvpacOptions& o) {
             // A list in [keys] replaces the whole keyboard list, so the default Space is gone,
             // while the controller's button is bound separately and stays.
             EXPECT_EQ(keyNames(o, "coin"), "C,pad a");
             EXPECT_EQ(keyNames(o, "start"), "Escape,pad start");
         }},
        {"several keys, names in any case", "[keys]\ncoin = [\"c\", \"space\", \"KEYPAD 0\"]\n",
         [](const KuvpacOptions& o) { EXPECT_EQ(keyNames(o, "coin"), "C,Space,Keypad 0,pad a"); }},
        {"an action without a key", "[keys]\npause = []\n",
         [](const KuvpacOptions& o) { EXPECT_EQ(keyNames(o, "pause"), ""); }},
        {"a key taken from an action that only had it by default", "[keys]\ncoin = \"P\"\n",
         [](const KuvpacOptions& o) {
             // P is pause's by default only, so coin may take it without an error. Had the file
             // given P to pause itself, the second use would be refused.
             EXPECT_EQ(keyNames(o, "coin"), "P,pad a");
             EXPECT_EQ(keyNames(o, "pause"), "");
         }},
        {"a cabinet key takes the chords of its key from the defaults", "[keys]\nstart = \"Q\"\n",
         [](const KuvpacOptions& o) {
             // Start is one of the cabinet's controls, and those answer to their key with Ctrl
             // held too. Quit's default Ctrl+Q therefore has to go, although a Ctrl+P for
             // screenshot leaves pause its P.
             EXPECT_EQ(keyNames(o, "start"), "Q,pad start");
             EXPECT_EQ(keyNames(o, "quit"), "") << "Ctrl+Q would start as well";
         }},
        {"chords", "[keys]\nsave = \"Ctrl+S\"\nload = [\"ctrl+l\", \"Shift+F9\"]\nquit = \"Q\"\n",
         [](const KuvpacOptions& o) {
             // Modifiers are read in any case as well and come back in one spelling.
             EXPECT_EQ(keyNames(o, "save"), "Ctrl+S");
             EXPECT_EQ(keyNames(o, "load"), "Ctrl+L,Shift+F9");
             EXPECT_EQ(keyNames(o, "quit"), "Q");
         }},
        {"a chord and its plain key on two actions", "[keys]\npause = \"S\"\nsave = \"Ctrl+S\"\n",
         [](const KuvpacOptions& o) {
             // Neither action is a cabinet control, so S and Ctrl+S count as different keys and
             // both bindings from the file stand.
             EXPECT_EQ(keyNames(o, "pause"), "S");
             EXPECT_EQ(keyNames(o, "save"), "Ctrl+S");
         }},
        {"Alt keeps a chord off a cabinet key", "[keys]\ncoin = \"C\"\npause = \"Alt+C\"\n",
         [](const KuvpacOptions& o) { EXPECT_EQ(keyNames(o, "pause"), "Alt+C"); }},
        {"the same key twice in one list", "[keys]\ncoin = [\"C\", \"c\"]\n",
         [](const KuvpacOptions& o) { EXPECT_EQ(keyNames(o, "coin"), "C,pad a"); }},
        {"the controller's buttons", "[pad]\ncoin = \"b\"\npause = [\"back\", \"y\"]\nup = []\n",
         [](const KuvpacOptions& o) {
             EXPECT_EQ(keyNames(o, "coin"), "Space,pad b");
             EXPECT_EQ(keyNames(o, "pause"), "P,pad back,pad y");
             // The empty list in [pad] clears the controller's side alone; the arrow key is still
             // bound.
             EXPECT_EQ(keyNames(o, "up"), "Up");
         }},
        {"a button taken from an action that only had it by default", "[pad]\npause = \"a\"\n",
         [](const KuvpacOptions& o) {
             // The rule for defaults holds for buttons too: pause takes "a" from coin, which keeps
             // its keyboard key.
             EXPECT_EQ(keyNames(o, "pause"), "P,pad a");
             EXPECT_EQ(keyNames(o, "coin"), "Space");
         }},
        {"tables written inline", "keys = { coin = \"C\" }\npad = { coin = \"x\" }\n",
         [](const KuvpacOptions& o) { EXPECT_EQ(keyNames(o, "coin"), "C,pad x"); }},
    };
    // Each file gets fresh options, so nothing set by one row can help the next to pass. A refused
    // file ends the whole loop, and the trace tells which row it was.
    for (const GoodFile& file : files) {
        SCOPED_TRACE(file.name);
        KuvpacOptions options;
        std::string error;
        ASSERT_TRUE(readSettings(file.text, "settings.toml", options, error)) << error;
        file.check(options);
    }
}

// What --write-config writes is the program as it is without a file.
TEST(SettingsFile, TheWrittenDefaultsAreTheProgramWithoutAFile) {
    KuvpacOptions options;
    std::string error;
    // The text is read back by the same parser, so defaults that change in the program but not in
    // the written text, or the other way round, fail below.
    ASSERT_TRUE(readSettings(defaultSettingsText(), "kuvpac.toml", options, error)) << error;
    const KuvpacOptions defaults;
    EXPECT_EQ(options.game.bindings, defaults.game.bindings);
    EXPECT_EQ(options.game.archivePath, defaults.game.archivePath);
    EXPECT_EQ(options.game.dipSwitches, defaults.game.dipSwitches);
    EXPECT_EQ(options.game.sound, defaults.game.sound);
    EXPECT_EQ(options.game.volume, defaults.game.volume);
    EXPECT_EQ(options.display.scale, defaults.display.scale);
    EXPECT_EQ(options.display.fullscreen, defaults.display.fullscreen);
    EXPECT_EQ(options.display.visible, defaults.display.visible);
    // Every option is in it, ready to be taken out of its comment.
    const std::string text = defaultSettingsText();
    for (const OptionSpec& spec : kuvpacOptionSpecs()) {
        // The line break on both sides makes this match a whole commented line, not an example
        // that happens to be part of a longer one.
        const std::string line = std::string("\n# ").append(spec.example).append("\n");
        EXPECT_NE(text.find(line), std::string::npos) << spec.name;
        // Each example is read alone into fresh options: it must be valid once its comment sign is
        // removed, without help from any other line.
        KuvpacOptions uncommented;
        ASSERT_TRUE(readSettings(spec.example, "kuvpac.toml", uncommented, error)) << error;
    }
    // Unlike the options, the actions are looked for without a comment sign: the name has to open
    // a line and be followed by its value.
    for (const Action& action : actions())
        EXPECT_NE(text.find(std::string("\n").append(action.name).append(" = ")), std::string::npos)
            << action.name;
}

struct BadFile {
    // Also serves as the trace, since the text itself tells the rows apart.
    const char* text;
    // Counted from 1. For a clash it is the line of the later use, and inside a list the line of
    // the offending element.
    int line;
    // Looked for as a part of the message, not compared with the whole, so a row can give as
    // little of the wording as it needs.
    const char* says; // after "settings.toml:LINE: "
};

// Each refusal is one line naming the file, the line and the key, and the
// options are left as they were.
TEST(SettingsFile, ABadFileIsRefusedWithTheFileTheLineAndTheKey) {
    const std::vector<BadFile> files = {
        {"scale = ", 1, ""}, // does not parse: what the parser says
        {"scale = 3\nscale = 4\n", 2, ""},
        {"[keys]\ncoin = \"C\"\n[keys]\n", 3, ""},
        {"\xff = 1\n", 1, ""},
        {"scale = 9\n", 1, "scale: takes one factor from 1 to 8"},
        {"scale = 0\n", 1, "scale: takes one factor from 1 to 8"},
        {"scale = \"3\"\n", 1, "scale: takes one factor from 1 to 8"},
        {"scale = 2.0\n", 1, "scale: takes one factor from 1 to 8"},
        {"dip = 256\n", 1, "dip: takes one value from 0 to 255"},
        {"volume = 101\n", 1, "volume: takes one value from 0 to 100"},
        {"volume = -1\n", 1, "volume: takes one value from 0 to 100"},
        {"speed = 401\n", 1, "speed: takes one percent from 25 to 400"},
        {"speed = 24\n", 1, "speed: takes one percent from 25 to 400"},
        {"speed = \"50%\"\n", 1, "speed: takes one percent from 25 to 400"},
        {"fast-forward = 1\n", 1, "fast-forward: takes one multiple from 2 to 16"},
        {"record = \"\"\n", 1, "record: takes one file name"},
        {"play = true\n", 1, "play: takes one file name"},
        {"[keys]\nrewind = \"R\"\nscreenshot = \"r\"\n", 3,
         "keys.screenshot: \"r\" is rewind's already (line 2)"},
        {"[keys]\nrewind = \"Backspace\"\ncoin = \"Backspace\"\n", 3,
         "keys.coin: \"Backspace\" is rewind's already (line 2)"},
        {"sound = 1\n", 1, "sound: takes true or false"},
        {"fullscreen = \"yes\"\n", 1, "fullscreen: takes true or false"},
        {"crop = 1\n", 1, "crop: takes true or false"},
        {"\nrun-ahead = 5\n", 2, "run-ahead: takes one count of frames from 0 to 4"},
        {"run-ahead = -1\n", 1, "run-ahead: takes one count of frames from 0 to 4"},
        {"run-ahead = \"1\"\n", 1, "run-ahead: takes one count of frames from 0 to 4"},
        {"run-ahead = true\n", 1, "run-ahead: takes one count of frames from 0 to 4"},
        {"arcade = 1\n", 1, "arcade: takes true or false"},
        {"low-latency = \"true\"\n", 1, "low-latency: takes true or false"},
        {"rom = \"\"\n", 1, "rom: takes one file name"},
        {"rom = [\"a.pac\"]\n", 1, "rom: takes one file name"},
        {"[sound]\n", 1, "sound: takes true or false"},
        {"\n\nscalee = 3\n", 3, "scalee: no such setting"},
        {"coin = \"C\"\n", 1, "coin: no such setting"},
        {"[other]\nx = 1\n", 1, "other: no such setting"},
        {"keys = 3\n", 1, "keys: must be the table [keys]"},
        {"pad = \"a\"\n", 1, "pad: must be the table [pad]"},
        {"[keys]\njump = \"J\"\n", 2, "keys.jump: no such action"},
        {"[keys]\ncoin = \"Spcae\"\n", 2, "keys.coin: \"Spcae\" is no key"},
        {"[keys]\ncoin = 5\n", 2, "keys.coin: takes a key's name"},
        {"[keys]\ncoin = [\"C\",\n  5]\n", 3, "keys.coin: takes a key's name"},
        {"[keys]\ncoin = [[\"C\"]]\n", 2, "keys.coin: takes a key's name"},
        {"[keys]\ncoin = \"Ctrl+C\"\n", 2,
         "keys.coin: \"Ctrl+C\": the cabinet's controls take a key"},
        {"[keys]\ncoin = \"Pad A\"\n", 2,
         "keys.coin: \"Pad A\" is a controller's: it goes in [pad]"},
        {"[keys]\ncoin = \"C\"\nstart = \"C\"\n", 3,
         "keys.start: \"C\" is coin's already (line 2)"},
        {"[keys]\npause = \"Q\"\nsave = \"q\"\n", 3,
         "keys.save: \"q\" is pause's already (line 2)"},
        {"[keys]\ncoin = \"Q\"\nquit = \"Ctrl+Q\"\n", 3,
         "keys.quit: \"Ctrl+Q\" is coin's already (line 2)"},
        {"[keys]\nquit = \"Shift+Q\"\ncoin = \"Q\"\n", 3,
         "keys.coin: \"Q\" is quit's already (line 2)"},
        {"[keys]\nsave = \"Ctrl+S\"\nload = [\"L\",\n  \"ctrl+s\"]\n", 4,
         "keys.load: \"ctrl+s\" is save's already (line 2)"},
        {"[pad]\ncoin = \"z\"\n", 2, "pad.coin: \"z\" is no controller button"},
        {"[pad]\ncoin = \"A\"\nstart = \"a\"\n", 3, "pad.start: \"a\" is coin's already (line 2)"},
        {"[pad]\ncoin = 1\n", 2, "pad.coin: takes a button's name"},
        {"[pad]\nfly = \"a\"\n", 2, "pad.fly: no such action"},
    };
    for (const BadFile& file : files) {
        SCOPED_TRACE(file.text);
        KuvpacOptions options;
        // A mark set before the read. No row gives this volume, so any other value afterwards
        // means that part of the refused file, or a reset, got through.
        options.game.volume = 42;
        std::string error;
        ASSERT_FALSE(readSettings(file.text, "settings.toml", options, error));
        const std::string lead = std::string("settings.toml:") + std::to_string(file.line) + ": ";
        // With position 0, rfind tries only the start of the string, so the message must begin
        // with, say, "settings.toml:3: ".
        EXPECT_EQ(error.rfind(lead, 0), 0u) << error;
        EXPECT_NE(error.find(file.says), std::string::npos) << error;
        EXPECT_GT(error.size(), lead.size()) << "a reason is given";
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        EXPECT_EQ(options.game.volume, 42) << "a refused file changes nothing";
        EXPECT_EQ(options.game.bindings, Bindings::defaults());
    }
}

// startKuvpac as the program runs it, with the settings in a folder of the
// test's own.
class SettingsStart : public ::testing::Test {
  protected:
    // Runs one start with both streams captured. The arguments leave out the program's name, which
    // is put in front here as argv[0], and the captured text is collected before returning so that
    // the next call can capture again.
    KuvpacStart start(std::vector<const char*> args) {
        args.insert(args.begin(), "kuvpac");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        KuvpacStart started = startKuvpac(static_cast<int>(args.size()), args.data());
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return started;
    }
    void writeFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps "\n" as it is on Windows. An existing file is replaced, and the stream
        // closes at the end of the statement, so the text is on disk before a start reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Also the current folder, so relative names such as "mine.toml" lead here. googletest builds
    // a new fixture for each test, so no settings file passes from one to the next.
    ScopedWorkDir dir;
    // What the latest start printed; check it before calling start again.
    std::string out;
    std::string err;
};

TEST_F(SettingsStart, TheFileSetsTheDefaultsAndTheCommandLineWins) {
    writeFile(dir.settingsFile(), "scale = 3\nsound = true\nvolume = 70\ndip = 193\ncrop = true\n"
                                  "[keys]\ncoin = \"C\"\n");
    const KuvpacStart alone = start({});
    ASSERT_TRUE(alone.run) << err;
    EXPECT_EQ(alone.options.display.scale, 3);
    EXPECT_EQ(alone.options.display.visible, (platform::Size{224, 288}));
    EXPECT_TRUE(alone.options.game.sound);
    EXPECT_EQ(alone.options.game.volume, 70);
    EXPECT_EQ(keyNames(alone.options, "coin"), "C,pad a");

    const KuvpacStart over =
        start({"--scale", "2", "--sound=false", "--volume=10", "--crop=false"});
    // The same file is still in place. Each option given here has to beat a value the file really
    // sets, and both spellings, "--scale 2" and "--scale=2", are in use.
    ASSERT_TRUE(over.run) << err;
    EXPECT_EQ(over.options.display.scale, 2);
    // False on the command line has to undo the file's crop, not merely fail to ask for one, so
    // the visible size goes back to empty.
    EXPECT_EQ(over.options.display.visible, (platform::Size{}));
    EXPECT_FALSE(over.options.game.sound);
    EXPECT_EQ(over.options.game.volume, 10);
    EXPECT_EQ(over.options.game.dipSwitches, 193) << "what the command line leaves, the file sets";
    EXPECT_EQ(keyNames(over.options, "coin"), "C,pad a");
    EXPECT_TRUE(out.empty() && err.empty()) << out << err;
}

// The game's speed from the file paces the engine's loop, and --speed wins.
TEST_F(SettingsStart, TheFilesSpeedPacesTheGameUnlessTheCommandLineSaysOtherwise) {
    writeFile(dir.settingsFile(), "speed = 50\nfast-forward = 4\n");
    const KuvpacStart alone = start({});
    ASSERT_TRUE(alone.run) << err;
    EXPECT_EQ(alone.options.game.speedPercent, 50);
    EXPECT_EQ(alone.options.game.fastForward, 4);
    const KuvpacStart over = start({"--speed=200"});
    ASSERT_TRUE(over.run) << err;
    // Overriding one option leaves its neighbour from the same file alone.
    EXPECT_EQ(over.options.game.speedPercent, 200);
    EXPECT_EQ(over.options.game.fastForward, 4);

    // Started with the file's options, the loop runs at half the frame rate.
    GameOptions game = alone.options.game;
    // The settings name no archive, so the bundled one is put in before the engine is made; init
    // has to succeed before the period can be checked.
    game.archivePath = KUV_BUNDLED_PAC;
    EngineHarness harness(game);
    ASSERT_EQ(harness.engine().init(), 0);
    // In microseconds: 1000000 / 30 rounded down, which is 60 frames a second at 50 percent.
    EXPECT_EQ(harness.engine().getFramePeriod(), 33333);
}

TEST_F(SettingsStart, WithoutAFileTheProgramIsAsDesigned) {
    const KuvpacStart started = start({});
    ASSERT_TRUE(started.run);
    EXPECT_EQ(started.options.game.bindings, Bindings::defaults());
    // 0 stands for a scale nobody has set.
    EXPECT_EQ(started.options.display.scale, 0);
    EXPECT_FALSE(started.options.game.sound);
    EXPECT_TRUE(out.empty() && err.empty()) << out << err;
    // Looking for the settings must not create the folder they would be in.
    EXPECT_FALSE(std::filesystem::exists(dir.configHome())) << "nothing is written";
}

TEST_F(SettingsStart, ConfigNamesAnotherFileWhichMustBeThere) {
    // The usual file is there with another scale, so 5 below shows that --config replaces it. A
    // start that ignored the option would give 3.
    writeFile(dir.settingsFile(), "scale = 3\n");
    writeFile(dir.path() / "mine.toml", "scale = 5\n");
    const KuvpacStart named = start({"--config", "mine.toml"});
    ASSERT_TRUE(named.run) << err;
    EXPECT_EQ(named.options.display.scale, 5) << "the named file instead of the usual one";

    const KuvpacStart missing = start({"--config=none.toml"});
    // Without --config a missing file is no error. One asked for by name is, and the program ends
    // with status 2 before it runs.
    EXPECT_FALSE(missing.run);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(err, "kuvpac: none.toml: there is no such file\n");

    std::filesystem::create_directory("folder.toml");
    const KuvpacStart folder = start({"--config", "folder.toml"});
    EXPECT_EQ(folder.status, 2);
    // The whole output is compared, so a second line or a message from the parser would fail here
    // as well.
    EXPECT_EQ(err, "kuvpac: folder.toml: a directory, not a file\n");
#ifndef _WIN32
    // A pipe is refused at once, never read: it would hold the program up.
    ASSERT_EQ(::mkfifo("pipe.toml", 0600), 0);
    // Nothing opens the other end of the pipe, so a start that opened it for reading would wait
    // for good: the test would hang, not fail.
    const KuvpacStart pipe = start({"--config", "pipe.toml"});
    EXPECT_EQ(pipe.status, 2);
    EXPECT_EQ(err, "kuvpac: pipe.toml: not a regular file\n");
#endif
}

TEST_F(SettingsStart, ABadFileEndsTheProgramWithOneLineAndStatus2) {
    writeFile(dir.settingsFile(), "sound = true\n[keys]\ncoin = \"C\"\nstart = \"C\"\n");
    const KuvpacStart started = start({"--scale", "2"});
    EXPECT_FALSE(started.run);
    EXPECT_EQ(started.status, 2);
    EXPECT_EQ(err, std::string("kuvpac: ") + utf8OfPath(dir.settingsFile()) +
                       ":4: keys.start: \"C\" is coin's already (line 3)\n");
    EXPECT_TRUE(out.empty()) << out;
}

// The usual place: XDG_CONFIG_HOME when it is a whole path, else ~/.config;
// %APPDATA% on Windows.
TEST_F(SettingsStart, TheFileIsWhereTheEnvironmentSays) {
    ScopedEnvironment environment;
#ifdef _WIN32
    environment.set("APPDATA", (dir.path() / "roaming").string());
    EXPECT_EQ(settingsPath(), dir.path() / "roaming" / "kuvpac" / "kuvpac.toml");
    environment.unset("APPDATA");
    // Without the variable there is no place for the file, which is told by an empty path and not
    // by an error.
    EXPECT_EQ(settingsPath(), std::filesystem::path());
#else
    // XDG_CONFIG_HOME still leads to the fixture's own folder here, so changing HOME must not move
    // the file.
    environment.set("HOME", (dir.path() / "home").string());
    EXPECT_EQ(settingsPath(), dir.configHome() / "kuvpac" / "kuvpac.toml");
    environment.set("XDG_CONFIG_HOME", "relative/config");
    // A relative XDG_CONFIG_HOME counts as not set, so the answer is the same as after the unset
    // below.
    EXPECT_EQ(settingsPath(), dir.path() / "home" / ".config" / "kuvpac" / "kuvpac.toml");
    environment.unset("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsPath(), dir.path() / "home" / ".config" / "kuvpac" / "kuvpac.toml");
    writeFile(dir.path() / "home" / ".config" / "kuvpac" / "kuvpac.toml", "volume = 30\n");
    // Goes through startKuvpac, to show that the program reads from the place settingsPath names.
    EXPECT_EQ(start({}).options.game.volume, 30);
    environment.unset("HOME");
    // With both variables gone there is no folder to fall back on; the start below takes that as
    // having no file and still runs.
    EXPECT_EQ(settingsPath(), std::filesystem::path());
    EXPECT_TRUE(start({}).run) << "no place: no file";
#endif
}

// --write-config writes the defaults where the file belongs, making its
// folder, and never over a file that is there.
TEST_F(SettingsStart, WriteConfigWritesTheDefaultsOnceAndNeverOverAFile) {
    const KuvpacStart written = start({"--write-config"});
    // Status 0 with run false: the work is done and the game is not to start.
    EXPECT_FALSE(written.run);
    EXPECT_EQ(written.status, 0) << err;
    EXPECT_NE(out.find(utf8OfPath(dir.settingsFile())), std::string::npos) << out;
    // Read as bytes, so a line end translated on the way to disk would show as a difference.
    const std::vector<uint8_t> bytes = readFileBytes(dir.settingsFile());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), defaultSettingsText());

    // Puts text of the test's own under the name, so that a second write of the defaults could not
    // go unnoticed.
    writeFile(dir.settingsFile(), "volume = 5\n");
    const KuvpacStart again = start({"--write-config"});
    // Refusing to overwrite gives status 1, while a bad or missing settings file gives 2.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(err.find("exists already"), std::string::npos) << err;
    const std::vector<uint8_t> kept = readFileBytes(dir.settingsFile());
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "volume = 5\n");

#ifndef _WIN32
    // Nor through a link planted under the name: the file it leads to stays.
    std::ofstream("target.txt") << "mine\n";
    // The link's target is relative and is looked up from the link's own folder, here the working
    // folder. Writing to link.toml in the ordinary way would follow it and replace what target.txt
    // holds.
    std::filesystem::create_symlink("target.txt", "link.toml");
    EXPECT_EQ(start({"--write-config", "--config", "link.toml"}).status, 1);
    EXPECT_NE(err.find("exists already"), std::string::npos) << err;
    const std::vector<uint8_t> target = readFileBytes("target.txt");
    EXPECT_EQ(std::string(target.begin(), target.end()), "mine\n");
#endif

    // Neither sub nor sub/dir exists yet, so both have to be made, for a name given with --config
    // as for the usual place.
    const KuvpacStart named = start({"--write-config", "--config", "sub/dir/mine.toml"});
    EXPECT_EQ(named.status, 0) << err;
    EXPECT_TRUE(std::filesystem::is_regular_file("sub/dir/mine.toml"));
    // The file just written must be accepted when it is named as the settings.
    EXPECT_TRUE(start({"--config", "sub/dir/mine.toml"}).run) << err;
}

} // namespace
