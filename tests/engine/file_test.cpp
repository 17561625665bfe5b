/*
 * Exercises the file layer against real files in a temporary directory: how mode strings open,
 * create, empty or position a file, what a failed open leaves behind, and how formatted text is
 * written. Each test makes its own TempTree, opens files by relative name, and looks at the result
 * through the tree. Handles are closed before contents are read back, because an open file is held
 * exclusively.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "engine/file.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Tests the owner's write bit alone; write permission for group or others does not count.
bool ownerWritable(const fs::path& path) {
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

// A mode string on an existing file holding "abcdef" (or on no file), and
// what it must do.
struct ModeCase {
    const char* mode;
    bool fileExists;
    bool opens;
    bool writes;          // a write of "XY" goes through
    const char* contents; // afterwards; null: no file
};

// The rows pin behaviour that differs from C's fopen: "a" does not create a missing file, "rw"
// empties an existing one, so "abcdef" becomes "XY", and an empty mode opens for reading. "r+"
// keeps the contents and writes from the start, giving "XYcdef".
TEST(FileOpen, ModeLettersSelectAccessCreationAndPosition) {
    const ModeCase cases[] = {
        {"r", true, true, false, "abcdef"},  {"rb", true, true, false, "abcdef"},
        {"rt", true, true, false, "abcdef"}, {"r+", true, true, true, "XYcdef"},
        {"rw", true, true, true, "XY"},      {"w", false, true, true, "XY"},
        {"a", true, true, true, "abcdefXY"}, {"a", false, false, false, nullptr},
        {"r", false, false, false, nullptr}, {"+", false, false, false, nullptr},
        {"q", true, false, false, "abcdef"}, {"wq", false, false, false, nullptr},
        {"", true, true, false, "abcdef"},
    };
    for (const ModeCase& c : cases) {
        const std::string trace =
            std::string("mode '") + c.mode + "' on " + (c.fileExists ? "a file" : "none");
        SCOPED_TRACE(trace);
        TempTree tree;
        if (c.fileExists) tree.write("f.bin", "abcdef");
        std::unique_ptr<FileHandle> file = fileOpen("f.bin", c.mode);
        ASSERT_EQ(file != nullptr, c.opens);
        if (file != nullptr) {
            // A write through a read-only handle reports 0 bytes, not a negative error.
            EXPECT_EQ(fileWrite(*file, "XY", 2), c.writes ? 2 : 0);
            EXPECT_EQ(fileClose(std::move(file)), 0);
        }
        // Also covers failed opens: a refused mode such as "wq" must not leave a new file behind.
        ASSERT_EQ(tree.exists("f.bin"), c.contents != nullptr);
        if (c.contents != nullptr) {
            EXPECT_EQ(tree.read("f.bin"), c.contents);
        }
    }
}

TEST(FileOpen, AnUnknownLetterFailsBeforeTheFileIsTouched) {
    TempTree tree;
    tree.write("ro.bin", "keep");
    fs::permissions(tree.root() / "ro.bin", fs::perms::owner_read);
    // The "r" is valid by itself and would make the file writable, as the next test shows. The bit
    // staying off proves the whole mode string is checked first.
    EXPECT_EQ(fileOpen("ro.bin", "rq"), nullptr);
    EXPECT_FALSE(ownerWritable(tree.root() / "ro.bin")) << "attributes not reset";
}

TEST(FileOpen, MakesAReadOnlyFileWritable) {
    TempTree tree;
    tree.write("ro.bin", "x");
    fs::permissions(tree.root() / "ro.bin", fs::perms::owner_read | fs::perms::group_read);
    std::unique_ptr<FileHandle> file = fileOpen("ro.bin", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(ownerWritable(tree.root() / "ro.bin"));
    EXPECT_TRUE((fs::status(tree.root() / "ro.bin").permissions() & fs::perms::group_read) !=
                fs::perms::none)
        << "other permission bits stay";
}

TEST(FileOpen, IsExclusiveWhileOpen) {
    TempTree tree;
    tree.write("log.kuvlog", "held");
    std::unique_ptr<FileHandle> first = fileOpen("log.kuvlog", "a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fileOpen("log.kuvlog", "r"), nullptr);
    EXPECT_EQ(fileOpen("log.kuvlog", "w"), nullptr);
    // Read back once the holder has let go: on Windows no one, this test
    // included, may read a file opened without sharing.
    fileClose(std::move(first));
    EXPECT_EQ(tree.read("log.kuvlog"), "held") << "a refused w does not empty the file";
    EXPECT_NE(fileOpen("log.kuvlog", "r"), nullptr);
}

TEST(FileOpen, RefusesPathsBeyondTheLayersLimitAndDirectories) {
    TempTree tree;
    // The path is 256 characters, but the name in it is only 254, which common file systems
    // accept, so the refusal comes from the layer's own limit on the path.
    const std::string longPath = "./" + std::string(254, 'p');
    EXPECT_EQ(fileOpen(longPath.c_str(), "w"), nullptr);
    EXPECT_FALSE(tree.exists(longPath.substr(0, 255))) << "not cut to another name either";
    fs::create_directory(tree.root() / "dir");
    EXPECT_EQ(fileOpen("dir", "r"), nullptr);
}

TEST(FilePrint, WritesTheFormattedLineAndRefusesEmptyText) {
    TempTree tree;
    std::unique_ptr<FileHandle> file = fileOpen("out.txt", "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(filePrint(*file, "Error reading %s %d!\n", "pacman.5f", -3), 28);
    EXPECT_EQ(filePrint(*file, "%s", ""), -1);
    // The result counts what was written after the cut, not the 400 characters asked for. The
    // final comparison also shows that the refused empty text added nothing.
    EXPECT_EQ(filePrint(*file, "%s", std::string(400, 'z').c_str()), 263);
    fileClose(std::move(file));
    EXPECT_EQ(tree.read("out.txt"), "Error reading pacman.5f -3!\n" + std::string(263, 'z'));
}

} // namespace
