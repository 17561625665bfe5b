#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "tests/app/run_program.h"

// Both programs as a user starts them: what each form of the command line
// prints, where, and with which exit status. None of these forms gets as far
// as a window, so no display is needed.
namespace {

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
    const std::vector<Case> cases = {
        {"kuvpac", {"--bogus"}, "unknown argument '--bogus'"},
        {"kuvpac", {"--dip", "256"}, "--dip takes one value from 0 to 255"},
        {"kuvpac", {"--dip"}, "--dip needs a value"},
        {"kuvpac", {"--scale", "0"}, "--scale takes one factor from 1 to 8"},
        {"kuvpac", {"--scale", "9"}, "--scale takes one factor from 1 to 8"},
        {"kuvpac", {"--rom", ""}, "--rom takes one file name"},
        {"kuvpac", {"--sound", "--sound"}, "--sound given twice"},
        {"kuvpac", {"--fullscreen", "--help"}, "unknown argument '--help'"},
        {"kuvpac", {"--version", "--version"}, "unknown argument '--version'"},
        {"kuvpac-headless", {"--frames", "1", "--help"}, "unknown argument '--help'"},
        {"kuvpac-headless", {"--frames", "1", "--load-state"}, "--load-state needs a value"},
        {"kuvpac-headless", {"--frames", "1", "--save-state", ""}, "--save-state takes one"},
        {"kuvpac-headless",
         {"--frames", "1", "--load-state", "a", "--load-state", "b"},
         "--load-state takes one"},
    };
    for (const Program& p : programs()) {
        for (const Case& c : cases) {
            if (c.program != p.name) continue;
            SCOPED_TRACE(p.name + " " + c.says);
            const ProgramResult r = runProgram(p.path, c.args);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.out.empty()) << r.out;
            EXPECT_EQ(r.err.rfind(p.name + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("usage: " + p.name + " "), std::string::npos) << r.err;
        }
    }
}

} // namespace
