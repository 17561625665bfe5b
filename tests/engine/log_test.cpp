#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "log_lines.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;

TEST(Log, WithoutALogFileNothingIsCreated) {
    TempTree tree;
    tree.write("sub/other.txt");
    const std::string before = tree.listing();
    logTwoLines();
    EXPECT_EQ(tree.listing(), before);
}

TEST(Log, AppendsToTheFileFoundInASubdirectory) {
    TempTree tree;
    tree.write("deep/er/log.kuvlog", "old\n");
    logTwoLines();
    EXPECT_EQ(tree.read("deep/er/log.kuvlog"), "old\n" + std::string(kTwoLines));
}

// The walk in name order and names differing only in case belong to POSIX
// file systems; the Windows listing order is tested with its file layer.
#ifndef _WIN32
TEST(Log, ASubdirectoryListedBeforeTheFileIsSearchedFirst) {
    // Entries are walked in name order: "a" comes before "log.kuvlog" and "z"
    // after it.
    TempTree tree;
    tree.write("log.kuvlog");
    tree.write("a/log.kuvlog");
    tree.write("z/log.kuvlog");
    logTwoLines();
    EXPECT_EQ(tree.read("a/log.kuvlog"), kTwoLines);
    EXPECT_EQ(tree.read("log.kuvlog"), "");
    EXPECT_EQ(tree.read("z/log.kuvlog"), "");
}

TEST(Log, NamesAreComparedWithCaseSignificant) {
    TempTree tree;
    tree.write("sub/LOG.KUVLOG");
    tree.write("sub/Log.kuvlog");
    char name[kNameBufferSize] = "log.kuvlog";
    EXPECT_STREQ(locateFile(name), "log.kuvlog") << "the bare name stays";
    logTwoLines();
    EXPECT_EQ(tree.read("sub/LOG.KUVLOG"), "");
    EXPECT_EQ(tree.read("sub/Log.kuvlog"), "");
    EXPECT_FALSE(tree.exists("log.kuvlog"));
}

#endif

TEST(Log, LocateFileGivesTheFullPath) {
    TempTree tree;
    tree.write("b/c/log.kuvlog");
    char name[kNameBufferSize] = "log.kuvlog";
    EXPECT_EQ(fs::path(locateFile(name)), fs::current_path() / "b/c/log.kuvlog");
}

TEST(Log, AReadOnlyLogIsMadeWritableAtTheFirstLine) {
    TempTree tree;
    tree.write("s/log.kuvlog");
    const fs::path log = tree.root() / "s/log.kuvlog";
    fs::permissions(log, fs::perms::owner_read);
    logTwoLines();
    EXPECT_NE(fs::status(log).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(tree.read("s/log.kuvlog"), kTwoLines);
}

// Symbolic links, which wine cannot make (the Windows file layer's tests
// take reparse points the build machine made).
#ifndef _WIN32
TEST(Log, TheSearchEndsOnSymlinkLoops) {
    TempTree tree;
    tree.write("a/b/keep.txt");
    fs::create_directory_symlink("..", tree.root() / "a/b/up");
    fs::create_directory_symlink(".", tree.root() / "a/self");
    fs::create_directory_symlink(tree.root(), tree.root() / "a/root");
    tree.write("z/log.kuvlog");
    logTwoLines();
    EXPECT_EQ(tree.read("z/log.kuvlog"), kTwoLines);
}

TEST(Log, ALinkedDirectoryIsNotEntered) {
    TempTree tree;
    tree.write("real/log.kuvlog");
    fs::create_directory_symlink(tree.root() / "real", tree.root() / "a-link");
    char name[kNameBufferSize] = "log.kuvlog";
    EXPECT_EQ(fs::path(locateFile(name)), fs::current_path() / "real/log.kuvlog");
}

// Anyone who can make a directory below the working directory can plant a
// link called like the log. It is no log: the file it points at keeps its
// mode and its contents, and a real log after it in the walk is the one
// found.
TEST(Log, APlantedLinkIsNeverTheLogAndItsTargetIsUntouched) {
    struct LinkCase {
        const char* what;
        const char* link;
        const char* realLog; // "" when there is none
    };
    const LinkCase cases[] = {
        {"in a subdirectory", "evil/log.kuvlog", ""},
        {"in the working directory itself", "log.kuvlog", ""},
        {"before a real log", "a/log.kuvlog", "z/log.kuvlog"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.write("private/notes.txt", "mine\n");
        const fs::path target = tree.root() / "private/notes.txt";
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read |
                                    fs::perms::others_read); // 444
        fs::create_directories((tree.root() / c.link).parent_path());
        fs::create_symlink(target, tree.root() / c.link);
        if (*c.realLog != '\0') tree.write(c.realLog);
        logTwoLines();
        EXPECT_EQ(tree.read("private/notes.txt"), "mine\n");
        EXPECT_EQ(fs::status(target).permissions(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (*c.realLog != '\0') {
            EXPECT_EQ(tree.read(c.realLog), kTwoLines);
        }
    }
}

#endif

TEST(Log, TheSearchRunsOnceSoADeletedLogStopsLoggingAndALaterOneWaitsForTheNextStart) {
    TempTree tree;
    tree.write("sub/log.kuvlog");
    writeLog("one\n");
    fs::remove(tree.root() / "sub/log.kuvlog");
    tree.write("other/log.kuvlog");
    writeLog("two\n");
    EXPECT_FALSE(tree.exists("sub/log.kuvlog")) << "append never creates the log";
    EXPECT_EQ(tree.read("other/log.kuvlog"), "") << "the place was found by the first line";

    // Put back where it was found, the log takes lines again.
    tree.write("sub/log.kuvlog");
    writeLog("three\n");
    EXPECT_EQ(tree.read("sub/log.kuvlog"), "three\n");

    // A process that starts now searches afresh.
    resetLogSearch();
    fs::remove(tree.root() / "sub/log.kuvlog");
    writeLog("four\n");
    EXPECT_EQ(tree.read("other/log.kuvlog"), "four\n");
}

// The budget counts listings in name order, and the rest take another user,
// a FIFO or paths past the Windows path limit (whose own cases are with the
// Windows file layer): POSIX only.
#ifndef _WIN32
TEST(Log, TheSearchReadsABoundedNumberOfDirectories) {
    // The working directory and the directories walked before "z" use up the
    // listings the search may read, so the log in "z" is out of reach.
    TempTree tree;
    for (uint32_t i = 0; i + 1 < kMaxSearchedDirectories; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%05u", i);
        fs::create_directory(tree.root() / name);
    }
    tree.write("z/log.kuvlog");
    const std::string before = tree.listing();
    char name[kNameBufferSize] = "log.kuvlog";
    EXPECT_STREQ(locateFile(name), "log.kuvlog");
    logTwoLines();
    EXPECT_EQ(tree.listing(), before);
    EXPECT_EQ(tree.read("z/log.kuvlog"), "");

    // Files of a listing already read are still looked at once the budget
    // is spent: a log beside the directories is found.
    tree.write("log.kuvlog");
    std::strcpy(name, "log.kuvlog");
    EXPECT_EQ(fs::path(locateFile(name)), fs::current_path() / "log.kuvlog");

    // One directory fewer ahead of it, and "z" is the last listing read.
    fs::remove(tree.root() / "log.kuvlog");
    fs::remove(tree.root() / "d00000");
    std::strcpy(name, "log.kuvlog");
    EXPECT_EQ(fs::path(locateFile(name)), fs::current_path() / "z/log.kuvlog");
}

// Runs the log line as a user who cannot read directory "a": root reads
// every directory, so root hands the search to a forked child that has given
// up its rights.
bool logAsUnprivilegedUser() {
    if (::geteuid() != 0) {
        logTwoLines();
        return true;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        logTwoLines();
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(Log, UnreadableDirectoriesAreSkipped) {
    TempTree tree;
    tree.write("a/log.kuvlog");
    tree.write("b/log.kuvlog");
    for (const char* path : {"", "b"})
        fs::permissions(tree.root() / path, fs::perms::all);
    fs::permissions(tree.root() / "b/log.kuvlog", fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::others_read |
                                                      fs::perms::others_write);
    fs::permissions(tree.root() / "a", fs::perms::none);
    ASSERT_TRUE(logAsUnprivilegedUser());
    fs::permissions(tree.root() / "a", fs::perms::owner_all);
    EXPECT_EQ(tree.read("a/log.kuvlog"), "");
    EXPECT_EQ(tree.read("b/log.kuvlog"), kTwoLines);
}

TEST(Log, APipeCalledLikeTheLogDoesNotStallTheProgram) {
    // Opening a pipe for writing waits for a reader; the log line must be
    // dropped instead. The line runs in a child that an alarm ends if the
    // open blocks.
    TempTree tree;
    fs::create_directory(tree.root() / "p");
    ASSERT_EQ(::mkfifo((tree.root() / "p/log.kuvlog").c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(5);
        logTwoLines();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the log line blocked";
}

TEST(Log, PathsBeyondTheBuffersAreNotFollowedAndNothingOverflows) {
    // Directories nested until their paths pass the 264-byte search buffer:
    // a log inside them is out of reach (refused, not cut to a wrong path),
    // one nearer the top is found.
    TempTree tree;
    fs::path deep;
    const std::string segment(40, 'd');
    while ((tree.root() / deep).string().size() < 400)
        deep /= segment;
    tree.write(deep / "log.kuvlog");
    const std::string before = tree.listing();
    logTwoLines();
    EXPECT_EQ(tree.read(deep / "log.kuvlog"), "");
    EXPECT_EQ(tree.listing(), before);

    fs::path reachable;
    while ((tree.root() / reachable / segment / "log.kuvlog").string().size() < 240)
        reachable /= segment;
    tree.write("e" / reachable / "log.kuvlog");
    resetLogSearch(); // as the next start would find it
    logTwoLines();
    EXPECT_EQ(tree.read("e" / reachable / "log.kuvlog"), kTwoLines);
}

TEST(Log, AWorkingDirectoryTooLongToSearchLogsBesideItself) {
    TempTree tree;
    fs::path deep = tree.root();
    while (deep.string().size() < 300)
        deep /= std::string(50, 'w');
    fs::create_directories(deep);
    fs::current_path(deep);
    std::ofstream(deep / "log.kuvlog").flush();
    logTwoLines();
    EXPECT_EQ(tree.read(fs::relative(deep, tree.root()) / "log.kuvlog"), kTwoLines);
}

#endif

} // namespace

namespace {

TEST(SearchTree, ADirectoryThatCannotBeListedIsNoMatch) {
    char result[kNameBufferSize] = "log.kuvlog";
    EXPECT_FALSE(searchTree("/nonexistent-kuv-directory", "log.kuvlog", result));
    EXPECT_FALSE(searchTree(nullptr, "log.kuvlog", result));
    EXPECT_FALSE(searchTree(".", nullptr, result));
    EXPECT_STREQ(result, "log.kuvlog");
}

} // namespace
