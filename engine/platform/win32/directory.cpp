#include <windows.h>

#include <cstring>

#include "engine/platform/platform.h"

// A directory listing through FindFirstFileA and FindNextFileA, in the
// order the file system returns the entries. A reparse point (a junction or
// a symbolic link, to a directory or to a file) is never a plain entry: a
// junction may lead back up the tree, and a link is never followed to the
// log.

struct platform::DirectoryObject {
    HANDLE search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA found{};
    bool foundPending = true; // FindFirstFileA has already read the first entry
};

namespace platform {
namespace {

EntryKind kindOf(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::Other;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Directory;
    return EntryKind::File;
}

} // namespace

Directory openDirectory(const char* path) {
    if (path == nullptr) return nullptr;
    const size_t length = std::strlen(path);
    const bool separator = length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
    constexpr char kAll[] = "*.*";
    // A pattern beyond the system's path limit cannot be listed.
    char pattern[MAX_PATH];
    if (length + (separator ? 0 : 1) + sizeof kAll > sizeof pattern) return nullptr;
    std::memcpy(pattern, path, length);
    size_t at = length;
    if (!separator) pattern[at++] = '\\';
    std::memcpy(pattern + at, kAll, sizeof kAll);

    auto* directory = new DirectoryObject;
    directory->search = FindFirstFileA(pattern, &directory->found);
    if (directory->search == INVALID_HANDLE_VALUE) {
        delete directory;
        return nullptr;
    }
    return directory;
}

bool nextEntry(Directory directory, DirectoryEntry& entry) {
    if (directory == nullptr) return false;
    for (;;) {
        if (!directory->foundPending && !FindNextFileA(directory->search, &directory->found))
            return false;
        directory->foundPending = false;
        const size_t length = strnlen(directory->found.cFileName, sizeof entry.name);
        if (length >= sizeof entry.name) continue; // no room for the name: passed over
        std::memcpy(entry.name, directory->found.cFileName, length + 1);
        entry.kind = kindOf(directory->found.dwFileAttributes);
        return true;
    }
}

void closeDirectory(Directory directory) {
    if (directory == nullptr) return;
    FindClose(directory->search);
    delete directory;
}

} // namespace platform
