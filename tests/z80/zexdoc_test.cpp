// Runs the Z80 instruction exerciser zexdoc as a CP/M program and checks the
// result line of every group. This CPU sets SLL's flags from the value
// before bit 0 is set, so the two groups that exercise SLL must report that
// CRC.
//
// Arguments: --zex-dir=<folder with zexdoc.com>, --from=<g> to start at group
// g (default 1), --groups=<n> to stop after n groups (0 or absent: run to the
// last), and --read-window to let the CPU read the memory through the
// machine's read window instead of calling it for every read.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "cpm_machine.h"

namespace {

std::string zexDir;
uint32_t firstGroup = 1;
uint32_t groupLimit = 0;
bool readWindow = false;

constexpr int kGroups = 67;

// Groups whose CRC differs because of the SLL flag rule, with the CRC this CPU
// produces.
const std::map<std::string, std::string> kSllGroups = {
    {"shf/rot (<ix,iy>+1)", "10fe67f2"},
    {"shf/rot <b,c,d,e,h,l,(hl),a>", "dfd524bc"},
};

struct GroupResult {
    std::string name;
    std::string verdict; // the rest of the line after the dots
};

std::vector<GroupResult> parseGroups(const std::string& output) {
    std::vector<GroupResult> groups;
    // A group prints its name before it runs: only finished lines count.
    std::istringstream in(output.substr(0, output.rfind('\n') + 1));
    std::string line;
    while (std::getline(in, line)) {
        const size_t dots = line.find("..");
        if (dots == std::string::npos) continue;
        const size_t verdict = line.find_first_not_of('.', dots);
        groups.push_back(
            {line.substr(0, dots), verdict == std::string::npos ? "" : line.substr(verdict)});
    }
    return groups;
}

// Runs one exerciser (from the first group, up to the group limit) and
// echoes its report; false when the program is not there.
bool runExerciser(const std::string& file, CpmMachine& machine) {
    const std::vector<uint8_t> program = startAtGroup(readFile(zexDir + "/" + file), firstGroup);
    if (program.empty()) return false;
    machine.load(program);
    // The banner is the first line; each group prints one more.
    machine.runProgram(groupLimit == 0 ? 0 : groupLimit + 1);
    std::fputs(machine.output().c_str(), stdout);
    return true;
}

TEST(Zexdoc, EveryGroupReportsItsExpectedResult) {
    CpmMachine machine;
    machine.useReadWindow(readWindow);
    if (!runExerciser("zexdoc.com", machine))
        GTEST_SKIP() << "zexdoc.com not found in '" << zexDir << "'";

    const std::vector<GroupResult> groups = parseGroups(machine.output());
    if (groupLimit == 0) {
        EXPECT_TRUE(machine.exited());
        EXPECT_EQ(groups.size(), static_cast<size_t>(kGroups - (firstGroup - 1)));
        EXPECT_NE(machine.output().find("Tests complete"), std::string::npos);
    } else {
        EXPECT_GE(groups.size(), groupLimit);
    }
    for (const GroupResult& g : groups) {
        const auto sll = kSllGroups.find(g.name);
        if (sll == kSllGroups.end()) {
            EXPECT_EQ(g.verdict, "  OK") << g.name;
        } else {
            EXPECT_NE(g.verdict.find("ERROR"), std::string::npos) << g.name;
            EXPECT_NE(g.verdict.find("found:" + sll->second), std::string::npos) << g.name;
        }
    }
}

// zexall also checks flag bits 5 and 3, which this CPU never sets by design,
// so most groups fail there. Run with --gtest_also_run_disabled_tests to see
// its report.
TEST(Zexall, DISABLED_PrintReport) {
    CpmMachine machine;
    if (!runExerciser("zexall.com", machine))
        GTEST_SKIP() << "zexall.com not found in '" << zexDir << "'";
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--zex-dir=", 0) == 0)
            zexDir = arg.substr(10);
        else if (arg == "--read-window")
            readWindow = true;
        else if (arg.rfind("--from=", 0) == 0)
            firstGroup = static_cast<uint32_t>(std::strtoul(arg.c_str() + 7, nullptr, 10));
        else if (arg.rfind("--groups=", 0) == 0)
            groupLimit = static_cast<uint32_t>(std::strtoul(arg.c_str() + 9, nullptr, 10));
    }
    return RUN_ALL_TESTS();
}
