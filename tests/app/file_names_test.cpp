// The program's own files (save states, the runner's pictures and sound, the
// archive) take UTF-8 names on every system. On Windows a name outside the
// ANSI code page reaches the file system as given, and a refusal says its
// true reason: a device, or a file another program holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/utf8_path.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/test_rom_set.h"
#ifdef _WIN32
#include "tests/app/held_file.h"
#endif

namespace {

namespace fs = std::filesystem;

const std::string kRunner = KUVPAC_HEADLESS_PATH;

bool existsUtf8(const std::string& name) {
    return fs::is_regular_file(pathOfUtf8(name));
}

// Names that are devices: Windows reserves them in every folder; on POSIX a
// link of our own to one, so that no device of the system is at risk.
std::vector<std::string> deviceNames() {
#ifdef _WIN32
    return {"NUL", "CON", "COM1"};
#else
    fs::create_symlink("/dev/null", "null");
    return {"null"};
#endif
}

struct RunCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;                 // all of stderr
    std::vector<std::string> writes; // files there afterwards, by their UTF-8 names
};

TEST(FileNames, TheRunnersFilesTakeUtf8NamesAndSayWhyTheyAreRefused) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    std::vector<RunCase> cases = {
        {"a state saved under a Cyrillic name",
         {"--frames", "2", "--save-state", "сохр.state"},
         0,
         "",
         {"сохр.state"}},
        {"and loaded from it",
         {"--frames", "1", "--load-state", "сохр.state", "--raw", "кадр.raw"},
         0,
         "",
         {"кадр.raw"}},
        {"a picture and the sound under Greek and CJK names",
         {"--frames", "1", "--png", "εικόνα.png", "--wav", "音.wav"},
         0,
         "",
         {"εικόνα.png", "音.wav"}},
    };
    for (const std::string& device : deviceNames()) {
        const std::string why = ": a device, not a file\n";
        cases.push_back({"a state saved to a device",
                         {"--frames", "1", "--save-state", device},
                         1,
                         "kuvpac-headless: cannot save " + device + why,
                         {}});
        cases.push_back({"a state loaded from a device",
                         {"--frames", "1", "--load-state", device},
                         1,
                         "kuvpac-headless: cannot load " + device + why,
                         {}});
    }
#ifdef _WIN32
    // Another program holds these files and shares them with no one.
    const HeldFile heldState("held.state");
    ASSERT_TRUE(heldState.held());
    const std::string inUse = ": in use by another program\n";
    cases.push_back({"a state saved over a held file",
                     {"--frames", "1", "--save-state", "held.state"},
                     1,
                     "kuvpac-headless: cannot save held.state" + inUse,
                     {}});
    cases.push_back({"a state loaded from a held file",
                     {"--frames", "1", "--load-state", "held.state"},
                     1,
                     "kuvpac-headless: cannot load held.state" + inUse,
                     {}});
    cases.push_back({"a picture written over a held file",
                     {"--frames", "1", "--raw", "held.state"},
                     1,
                     "kuvpac-headless: cannot write held.state" + inUse,
                     {}});
#endif
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramResult r = runProgram(kRunner, c.args, std::chrono::seconds(60));
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        for (const std::string& name : c.writes)
            EXPECT_TRUE(existsUtf8(name)) << name;
    }
}

// The archive, as --rom names it: a name outside the code page loads, and
// one that cannot be read says why in the one line on stderr.
TEST(FileNames, TheArchiveTakesAUtf8NameAndSaysWhyItCannotBeRead) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive("plain.pac"));
    fs::rename("plain.pac", pathOfUtf8("игра.pac"));
    {
        GameOptions options;
        options.archivePath = "игра.pac";
        EngineHarness harness(options);
        ASSERT_EQ(harness.engine().init(), 0);
        EXPECT_NE(harness.engine().machine(), nullptr);
    }

    struct ArchiveCase {
        std::string path;
        std::string why;
    };
    std::vector<ArchiveCase> cases = {{"нет.pac", "there is no such file"}};
    for (const std::string& device : deviceNames())
        cases.push_back({device, "a device, not a file"});
#ifdef _WIN32
    const HeldFile heldArchive("игра.pac");
    ASSERT_TRUE(heldArchive.held());
    cases.push_back({"игра.pac", "in use by another program"});
#endif
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.path);
        GameOptions options;
        options.archivePath = c.path;
        EngineHarness harness(options);
        testing::internal::CaptureStderr();
        EXPECT_EQ(harness.engine().init(), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(harness.engine().machine(), nullptr);
        EXPECT_NE(err.find(": cannot read the ROM archive "), std::string::npos) << err;
        EXPECT_EQ(err.substr(err.size() - c.why.size() - 1), c.why + "\n") << err;
    }
}

} // namespace
