/*
 * Runs the built programs as child processes and compares their exit status, stdout and stderr
 * with what a user should get. kuvpac's path macro may be undefined: the tests of kuvpac alone
 * then skip themselves, and the shared ones cover only kuvpac-headless. Each test that starts a
 * program first makes a ScopedWorkDir, so relative file names and the settings folder lie in a
 * directory that goes away with it. Status 0 means the request was answered, 1 that the settings
 * file was not written, and 2 that the arguments or settings were refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/settings_file.h"
#include "testing/temp_dir.h"
#include "tests/app/run_program.h"

// Both programs as a user starts them: what each form of the command line
// prints, where, and with which exit status. None of these forms gets as far
// as a window, so no display is needed.
namespace {

// The name must be exactly what the program calls itself, as it is matched against the printed
// text and also picks the cases that belong to the program.
struct Program {
    std::string path;
    std::string name;
};

std::vector<Program> programs() {
    std::vector<Program> list = {{KUVPAC_HEADLESS_PATH, "kuvpac-headless"}};
#ifdef KUVPAC_PATH
    list.push_back({KUVPAC_PATH, "kuvpac"});
#endif
    return list;
}

TEST(CommandLine, HelpAndVersionPrintOnStdoutAndExit0) {
    ScopedWorkDir dir;
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const ProgramResult version = runProgram(p.path, {"--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, p.name + " " + KUVPAC_VERSION_TEXT + "\n");
        EXPECT_TRUE(version.err.empty()) << version.err;

        const ProgramResult help = runProgram(p.path, {"--help"});
        EXPECT_EQ(help.status, 0);
        // With a start position of 0, rfind can match only at the very beginning, so this checks
        // that the text starts with the usage line.
        EXPECT_EQ(help.out.rfind("usage: " + p.name + " ", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--help | --version"), std::string::npos) << help.out;
        EXPECT_TRUE(help.err.empty()) << help.err;
    }
}

TEST(CommandLine, BadArgumentsPrintTheUsageOnStderrAndExit2) {
    ScopedWorkDir dir;
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string says; // part of the reason given
    };
    // The numbers lie just outside their ranges: 256 for 0 to 255, 0 and 9 for 1 to 8, 101 for 0
    // to 100. An option without its value, with an empty one, and given twice are separate cases.
    // kuvpac-headless takes --help only by itself, so after other arguments it counts as unknown.
    const std::vector<Case> cases = {
        {"kuvpac", {"--bogus"}, "unknown argument '--bogus'"},
        {"kuvpac", {"--dip", "256"}, "--dip takes one value from 0 to 255"},
        {"kuvpac", {"--dip"}, "--dip needs a value"},
        {"kuvpac", {"--scale", "0"}, "--scale takes one factor from 1 to 8"},
        {"kuvpac", {"--scale", "9"}, "--scale takes one factor from 1 to 8"},
        {"kuvpac", {"--rom", ""}, "--rom takes one file name"},
        {"kuvpac", {"--sound", "--sound"}, "--sound given twice"},
        {"kuvpac", {"--scale", "3", "--scale", "2"}, "--scale given twice"},
        {"kuvpac", {"--scale=0"}, "--scale takes one factor from 1 to 8"},
        {"kuvpac", {"--volume", "101"}, "--volume takes one value from 0 to 100"},
        {"kuvpac", {"--sound=yes"}, "--sound takes true or false"},
        {"kuvpac", {"-x"}, "unknown argument '-x'"},
        {"kuvpac-headless", {"--frames", "1", "--help"}, "unknown argument '--help'"},
        {"kuvpac-headless", {"--frames", "1", "--load-state"}, "--load-state needs a value"},
        {"kuvpac-headless", {"--frames", "1", "--save-state", ""}, "--save-state takes one"},
        {"kuvpac-headless",
         {"--frames", "1", "--load-state", "a", "--load-state", "b"},
         "--load-state takes one"},
    };
    for (const Program& p : programs()) {
        for (const Case& c : cases) {
            // The outer loop holds only programs that were built, so kuvpac's cases drop out where
            // it is missing.
            if (c.program != p.name) continue;
            SCOPED_TRACE(p.name + " " + c.says);
            const ProgramResult r = runProgram(p.path, c.args);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.out.empty()) << r.out;
            EXPECT_EQ(r.err.rfind(p.name + ": ", 0), 0u) << r.err;
            // The reason may stand anywhere after the program's name, so a case needs to give only
            // part of it.
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("usage: " + p.name + " "), std::string::npos) << r.err;
        }
    }
}

// kuvpac's friendlier forms: -h, and a request for the help or the release
// that wins over whatever else is given.
TEST(CommandLine, KuvpacAnswersHelpAndVersionWhateverElseIsGiven) {
#ifndef KUVPAC_PATH
    GTEST_SKIP() << "kuvpac is not built here";
#else
    ScopedWorkDir dir;
    // The last entry matters most: --bogus alone ends with status 2, yet -h after it still gets
    // the help and status 0.
    const std::vector<std::vector<std::string>> help = {
        {"-h"}, {"--help", "--scale", "2"}, {"--scale", "2", "--help"}, {"--bogus", "-h"}};
    for (const auto& args : help) {
        SCOPED_TRACE(args.front());
        const ProgramResult r = runProgram(KUVPAC_PATH, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("usage: kuvpac ", 0), 0u) << r.out;
        for (const char* listed : {"--volume N", "--config FILE", "--write-config", "Ctrl+Q", "F11",
                                   "Keypad 1", "pad a", "PageUp"})
            EXPECT_NE(r.out.find(listed), std::string::npos) << listed;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    const ProgramResult version = runProgram(KUVPAC_PATH, {"--version", "--scale", "2"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("kuvpac ") + KUVPAC_VERSION_TEXT + "\n");
#endif
}

// A settings file the program refuses: one line on stderr naming the file,
// the line and the key, no usage, and status 2, from its usual place or
// from the file --config names.
TEST(CommandLine, KuvpacRefusesABadSettingsFileWithOneLine) {
#ifndef KUVPAC_PATH
    GTEST_SKIP() << "kuvpac is not built here";
#else
    ScopedWorkDir dir;
    std::filesystem::create_directories(dir.settingsFile().parent_path());
    // The misspelt key name is on the third line, after the scale and the section header; the
    // message joins section and key into keys.coin.
    std::ofstream(dir.settingsFile(), std::ios::binary) << "scale = 2\n[keys]\ncoin = \"Spcae\"\n";
    std::ofstream("other.toml", std::ios::binary) << "\n\nvolume = 300\n";
    // A valid --scale does not hide the bad file in the usual place. With --config the message is
    // about the named file, written as it was given, although the bad usual file is still there.
    const struct {
        std::vector<std::string> args;
        std::string file;
        std::string says;
    } cases[] = {
        {{}, utf8OfPath(dir.settingsFile()), ":3: keys.coin: \"Spcae\" is no key"},
        {{"--scale", "3"}, utf8OfPath(dir.settingsFile()), ":3: keys.coin: \"Spcae\" is no key"},
        {{"--config", "other.toml"}, "other.toml", ":3: volume: takes one value from 0 to 100"},
        {{"--config=missing.toml"}, "missing.toml", ": there is no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const ProgramResult r = runProgram(KUVPAC_PATH, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(std::string("kuvpac: ") + c.file + c.says, 0), 0u) << r.err;
        // The first line feed must be the last character, which allows exactly one line. Empty
        // output would also satisfy this, as both sides would then be npos, but the check of the
        // beginning has ruled that out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
#endif
}

// --write-config writes the defaults where the settings belong, then
// refuses to write over them.
TEST(CommandLine, KuvpacWritesItsDefaultSettingsOnce) {
#ifndef KUVPAC_PATH
    GTEST_SKIP() << "kuvpac is not built here";
#else
    ScopedWorkDir dir;
    // Nothing here creates the settings folder first, so the program has to make the missing
    // directories itself.
    const ProgramResult first = runProgram(KUVPAC_PATH, {"--write-config"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.err.empty()) << first.err;
    const std::vector<uint8_t> written = readFileBytes(dir.settingsFile());
    EXPECT_EQ(std::string(written.begin(), written.end()), defaultSettingsText());
    const ProgramResult second = runProgram(KUVPAC_PATH, {"--write-config"});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("exists already"), std::string::npos) << second.err;
    // The refusal must also leave the file as it was, byte for byte.
    EXPECT_EQ(readFileBytes(dir.settingsFile()), written);
#endif
}

} // namespace
