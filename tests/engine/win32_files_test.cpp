#include <gtest/gtest.h>
#include <windows.h>

#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "log_lines.h"
#include "temp_tree.h"

// The file layer on the Windows file functions: exclusive opens, the log
// search in the order FindFirstFileA lists, attributes, reparse points and
// the path limits.

namespace {

namespace fs = std::filesystem;

std::string currentDirectory() {
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    return std::string(buffer, length);
}

// The names of a directory's entries as FindFirstFileA lists them, without
// "." and "..".
std::vector<std::string> listed(const std::string& directory) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "\\*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool isReparsePoint(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A junction at link pointing at target (an existing directory), made as
// mklink /J makes one; false where the file system has no junctions.
bool makeJunction(const std::string& link, const std::string& target) {
    if (!CreateDirectoryA(link.c_str(), nullptr)) return false;
    HANDLE handle = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool made = false;
    if (handle != INVALID_HANDLE_VALUE) {
        // The mount-point reparse buffer: tag, sizes, then the substitute
        // name "\??\<full path>" and an empty print name.
        char full[MAX_PATH];
        GetFullPathNameA(target.c_str(), sizeof full, full, nullptr);
        std::string substitute = "\\??\\";
        substitute += full;
        std::vector<WCHAR> names(substitute.size() + 2, 0);
        const int length =
            MultiByteToWideChar(CP_ACP, 0, substitute.c_str(), static_cast<int>(substitute.size()),
                                names.data(), static_cast<int>(names.size()));
        const WORD nameBytes = static_cast<WORD>(length * sizeof(WCHAR));
        std::vector<BYTE> buffer(8 + 8 + names.size() * sizeof(WCHAR), 0);
        auto put16 = [&](size_t at, WORD value) { std::memcpy(&buffer[at], &value, 2); };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        std::memcpy(&buffer[0], &tag, 4);
        put16(4, static_cast<WORD>(buffer.size() - 8)); // data length
        put16(8, 0);                                    // substitute name offset
        put16(10, nameBytes);                           // substitute name length
        put16(12, static_cast<WORD>(nameBytes + 2));    // print name offset
        put16(14, 0);                                   // print name length
        std::memcpy(&buffer[16], names.data(), names.size() * sizeof(WCHAR));
        DWORD returned = 0;
        made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                               static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
        CloseHandle(handle);
    }
    if (!made) RemoveDirectoryA(link.c_str());
    return made && isReparsePoint(link);
}

// A symbolic link, where the system makes real ones (a reparse point).
bool makeSymbolicLink(const std::string& link, const std::string& target, bool directory) {
    const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    return CreateSymbolicLinkA(link.c_str(), target.c_str(), flags) && isReparsePoint(link);
}

// Removes links made by a test before the tree goes, so removal never
// walks through one.
void removeLinks(const std::vector<std::string>& links) {
    for (const std::string& link : links)
        if (!RemoveDirectoryA(link.c_str())) DeleteFileA(link.c_str());
}

TEST(Win32Files, AnOpenFileRefusesASecondOpener) {
    TempTree tree;
    tree.write("held.kuvlog", "abc");
    std::unique_ptr<FileHandle> first = fileOpen("held.kuvlog", "a");
    ASSERT_NE(first, nullptr);
    for (const char* mode : {"a", "r", "w", "r+"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(fileOpen("held.kuvlog", mode), nullptr);
    }
    EXPECT_EQ(platform::openRegularFileForReading("held.kuvlog"), nullptr);
    EXPECT_EQ(fileWrite(*first, "de", 2), 2);
    fileClose(std::move(first));
    EXPECT_EQ(tree.read("held.kuvlog"), "abcde") << "a refused \"w\" must not empty the file";

    // The log line of a held log is dropped; once free, it is appended.
    tree.write("sub/log.kuvlog", "");
    std::unique_ptr<FileHandle> holder = fileOpen("sub\\log.kuvlog", "r");
    ASSERT_NE(holder, nullptr);
    logTwoLines();
    holder.reset();
    EXPECT_EQ(tree.read("sub/log.kuvlog"), "");
    logTwoLines();
    EXPECT_EQ(tree.read("sub/log.kuvlog"), kTwoLines);
}

TEST(Win32Files, TheLogSearchIsDepthFirstInTheOrderFindFirstFileLists) {
    // Four candidates in one directory: a log of its own and three
    // subdirectories holding one each, and a directory without. The one the
    // listing reaches first receives the lines, whatever the names' order.
    TempTree tree;
    const std::vector<std::string> candidates = {"log.kuvlog", "alpha", "mid", "zulu"};
    tree.write("log.kuvlog");
    for (const char* directory : {"alpha", "mid", "zulu"})
        tree.write(fs::path(directory) / "log.kuvlog");
    tree.write("empty/other.txt");
    std::string expected;
    for (const std::string& name : listed(currentDirectory()))
        if (std::find(candidates.begin(), candidates.end(), name) != candidates.end()) {
            expected = name == "log.kuvlog" ? name : name + "\\log.kuvlog";
            break;
        }
    ASSERT_FALSE(expected.empty());

    char name[kNameBufferSize] = "log.kuvlog";
    EXPECT_EQ(std::string(locateFile(name)), currentDirectory() + "\\" + expected)
        << "a full path joined with the Windows separator";
    logTwoLines();
    for (const std::string& candidate : candidates) {
        const std::string path = candidate == "log.kuvlog" ? candidate : candidate + "/log.kuvlog";
        SCOPED_TRACE(path);
        EXPECT_EQ(tree.read(path), fs::path(path) == fs::path(expected) ? kTwoLines : "");
    }
}

TEST(Win32Files, AReadOnlyHiddenLogIsMadeWritableAtTheFirstLine) {
    TempTree tree;
    tree.write("s/log.kuvlog", "old\n");
    const std::string log = currentDirectory() + "\\s\\log.kuvlog";
    ASSERT_TRUE(SetFileAttributesA(log.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    logTwoLines();
    const DWORD attributes = GetFileAttributesA(log.c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    EXPECT_EQ(tree.read("s/log.kuvlog"), std::string("old\n") + kTwoLines);
}

// A tree whose directory links lead back up: a/b/up to a, a/self to a,
// a/root to the top, then z/log.kuvlog. Made with junctions or directory
// symbolic links where the file system has them; otherwise, under wine,
// the build machine's tree of that shape (wine shows a host's links to
// directories as reparse points, but cannot make one itself).
TEST(Win32Files, TheSearchEndsOnDirectoryLinkLoops) {
    TempTree tree;
    tree.write("a/b/keep.txt");
    const std::string top = currentDirectory();
    const std::vector<std::string> links = {top + "\\a\\b\\up", top + "\\a\\self",
                                            top + "\\a\\root"};
    const std::vector<std::string> targets = {top + "\\a", top + "\\a", top};
    bool made = true;
    for (size_t i = 0; i < links.size() && made; ++i)
        made = makeJunction(links[i], targets[i]) || makeSymbolicLink(links[i], targets[i], true);
    std::string root = top;
    if (!made) {
        removeLinks(links);
        // Wine's drive Z: is the build machine's root directory.
        root = std::string("Z:") + KUV_HOST_LINK_TREE;
        std::replace(root.begin(), root.end(), '/', '\\');
        if (!SetCurrentDirectoryA(root.c_str()))
            GTEST_SKIP() << "no directory links can be made here";
        ASSERT_TRUE(isReparsePoint(root + "\\a\\b\\up")) << "the host tree has no links";
    } else {
        tree.write("z/log.kuvlog");
    }
    // Whichever of "a" and "z" comes first, a name found nowhere makes the
    // search walk the whole tree: entering a link would never end.
    char result[kNameBufferSize] = "log.kuvlog";
    const bool found = searchTree(root.c_str(), "log.kuvlog", result);
    char absent[kNameBufferSize] = "absent.kuvlog";
    const bool foundAbsent = searchTree(root.c_str(), "absent.kuvlog", absent);
    SetCurrentDirectoryA(top.c_str());
    removeLinks(made ? links : std::vector<std::string>{});
    EXPECT_TRUE(found);
    EXPECT_EQ(std::string(result), root + "\\z\\log.kuvlog");
    EXPECT_FALSE(foundAbsent);
    EXPECT_STREQ(absent, "absent.kuvlog");
}

TEST(Win32Files, ALinkCalledLikeTheLogIsNeverWritten) {
    TempTree tree;
    tree.write("elsewhere.txt", "mine");
    const std::string top = currentDirectory();
    const std::string target = top + "\\elsewhere.txt";
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    CreateDirectoryA((top + "\\d").c_str(), nullptr);
    const std::string link = top + "\\d\\log.kuvlog";
    if (!makeSymbolicLink(link, target, false)) {
        SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "no file links can be made here";
    }
    logTwoLines();
    std::unique_ptr<FileHandle> direct = fileOpen(link.c_str(), "a");
    const DWORD attributes = GetFileAttributesA(target.c_str());
    removeLinks({link});
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(direct, nullptr) << "a link is opened as itself and refused";
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << "the link's target stays read-only";
    EXPECT_EQ(tree.read("elsewhere.txt"), "mine");
}

TEST(Win32Files, OnlyDiskFilesAreOpened) {
    TempTree tree;
    tree.write("plain.bin", "bytes");
    tree.write("dir/inside.txt");
    struct Case {
        const char* path;
        bool opens;
    };
    const Case cases[] = {
        {"plain.bin", true}, {"dir", false}, {"NUL", false}, {"CON", false}, {"missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::FILE* stream = platform::openRegularFileForReading(c.path);
        EXPECT_EQ(stream != nullptr, c.opens);
        if (stream != nullptr) {
            char read[8] = {};
            EXPECT_EQ(std::fread(read, 1, sizeof read, stream), 5u);
            EXPECT_STREQ(read, "bytes");
            std::fclose(stream);
        }
        std::unique_ptr<FileHandle> log = fileOpen(c.path, "a");
        EXPECT_EQ(log != nullptr, c.opens) << "a device is never the log";
    }
    EXPECT_FALSE(platform::setFileAttributesNormal("dir"));
    EXPECT_FALSE(platform::setFileAttributesNormal("missing"));

    // A pipe with a server waiting: opening it connects at once, and both
    // the archive's open and the log's refuse what they reached.
    constexpr const char* kPipe = "\\\\.\\pipe\\kuv-files-test";
    HANDLE server = CreateNamedPipeA(kPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT, 4,
                                     512, 512, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::openRegularFileForReading(kPipe), nullptr);
    EXPECT_EQ(fileOpen(kPipe, "a"), nullptr);
    CloseHandle(server);
}

std::wstring longName(const std::string& path) {
    std::wstring name = L"\\\\?\\";
    name.append(path.begin(), path.end());
    return name;
}

// Nests directories below the working directory until the log's full path
// is exactly the given length, and creates the (empty) log there. The
// directories are made through the long-name form, which has no MAX_PATH.
std::string makeLogOfLength(size_t length) {
    const std::string file = "\\log.kuvlog";
    std::string path = currentDirectory();
    for (;;) {
        const size_t left = length - file.size() - path.size(); // for "\\name" segments
        if (left == 0) break;
        // Segments of up to 40 letters, never leaving a single character.
        size_t segment = std::min<size_t>(left - 1, 40);
        if (left - (segment + 1) == 1) --segment;
        path.append(1, '\\').append(segment, 'p');
        CreateDirectoryW(longName(path).c_str(), nullptr);
    }
    const std::string log = path + file;
    HANDLE handle =
        CreateFileW(longName(log).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return log;
}

// Removes a tree through the long-name form, which the standard library's
// removal does not use; links are removed, never entered.
void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            const DWORD attributes = found.dwFileAttributes;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                removeTree(child);
            } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveDirectoryW(child.c_str());
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

TEST(Win32Files, PathsAtTheirLimits) {
    // The log's name buffer holds 255 characters: a log whose full path is
    // that long is found and written; one a character longer is out of
    // reach, and nothing is created or cut to a wrong path instead.
    struct Case {
        size_t length;
        bool found;
    };
    for (const Case c : {Case{255, true}, Case{256, false}, Case{259, false}}) {
        SCOPED_TRACE(c.length);
        TempTree tree;
        const std::string log = makeLogOfLength(c.length);
        ASSERT_EQ(log.size(), c.length);
        ASSERT_NE(GetFileAttributesW(longName(log).c_str()), INVALID_FILE_ATTRIBUTES);
        const std::string before = tree.listing();
        logTwoLines();
        EXPECT_EQ(tree.listing(), before);
        EXPECT_EQ(tree.read(fs::relative(log, tree.root())), c.found ? kTwoLines : "");
    }
}

TEST(Win32Files, ATreeDeeperThanTheSystemPathLimitIsSearchedSafely) {
    // Below MAX_PATH nothing can be listed with the plain names the search
    // uses: those directories are passed over, the search still ends and a
    // log beside them is found.
    TempTree tree;
    std::string deep = currentDirectory() + "\\a";
    ASSERT_TRUE(CreateDirectoryW(longName(deep).c_str(), nullptr));
    while (deep.size() < 400) {
        deep.append(1, '\\').append(50, 'd');
        ASSERT_TRUE(CreateDirectoryW(longName(deep).c_str(), nullptr));
    }
    HANDLE unreachable = CreateFileW(longName(deep + "\\log.kuvlog").c_str(), GENERIC_WRITE, 0,
                                     nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(unreachable, INVALID_HANDLE_VALUE);
    CloseHandle(unreachable);
    tree.write("b/log.kuvlog");
    logTwoLines();
    removeTree(longName(currentDirectory() + "\\a"));
    EXPECT_EQ(tree.read("b/log.kuvlog"), kTwoLines);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
TEST(Win32Text, WideTextIsConvertedToTheAnsiCodePage) {
    char line[kLogLineSize];
    struct Case {
        const char* format;
        const char16_t* text;
        const char* expected;
    };
    const Case ascii[] = {
        {"[%S]", u"abc", "[abc]"},
        {"[%2S]", u"abcdef", "[ab]"}, // a width cuts, and S fills with
                                      // nothing
        {"[%8S]", u"abc", "[abc]"},
        {"[%.3S]", u"abcdef", "[abc]"},
        {"[%S]", u"", "[]"},
    };
    for (const Case& c : ascii) {
        SCOPED_TRACE(c.format);
        formatText(line, sizeof line, c.format, c.text);
        EXPECT_STREQ(line, c.expected);
    }
    if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP() << ", not 1252";
    // One byte per character in the ANSI code page (UTF-8 would take two for
    // each accented letter); a character it lacks becomes its default '?'.
    formatText(line, sizeof line, "%S|%.2S", u"\u00e9t\u00e9", u"\u00fc\u00df!");
    EXPECT_STREQ(line, "\xe9t\xe9|\xfc\xdf");
    formatText(line, sizeof line, "%S", u"\u4e2d");
    EXPECT_STREQ(line, "?");
}

#pragma GCC diagnostic pop

} // namespace
