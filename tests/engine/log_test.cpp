#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_EQ(tree.read("deep/er/log.kuvlog"), std::string("old\n") + kTwoLines);
}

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

TEST(Log, ALinkedFileIsFound) {
    TempTree tree;
    tree.write("elsewhere.txt");
    fs::create_directory(tree.root() / "d");
    fs::create_symlink(tree.root() / "elsewhere.txt", tree.root() / "d/log.kuvlog");
    logTwoLines();
    EXPECT_EQ(tree.read("elsewhere.txt"), kTwoLines);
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
