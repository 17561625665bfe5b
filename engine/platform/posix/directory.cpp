#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

// A directory listing read in full and sorted by name, so that a depth-first
// search visits entries in the same order on every file system (readdir's
// own order is arbitrary).

struct platform::DirectoryObject {
    std::vector<DirectoryEntry> entries; // in readdir's order
    std::vector<uint32_t> order;         // indices into entries, sorted by name
    size_t next = 0;
};

namespace platform {
namespace {

// A symbolic link is neither entered nor taken for a file: a link to a
// directory may lead back up the tree, and one planted under a file's name
// could hand someone else's target to whoever opens that name.
EntryKind kindOf(const std::string& path, unsigned char type) {
    if (type == DT_DIR) return EntryKind::Directory;
    if (type == DT_LNK) return EntryKind::Other;
    if (type != DT_UNKNOWN) return EntryKind::File;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return EntryKind::Other;
    return S_ISDIR(info.st_mode) ? EntryKind::Directory : EntryKind::File;
}

} // namespace

Directory openDirectory(const char* path) {
    if (path == nullptr) return nullptr;
    DIR* stream = ::opendir(path);
    if (stream == nullptr) return nullptr;
    auto* directory = new DirectoryObject;
    std::string full = path;
    if (full.empty() || full.back() != '/') full += '/';
    const size_t base = full.size();
    while (const dirent* item = ::readdir(stream)) {
        const size_t length = std::strlen(item->d_name);
        if (length >= sizeof(DirectoryEntry::name)) continue;
        DirectoryEntry entry{};
        std::memcpy(entry.name, item->d_name, length + 1);
        full.resize(base);
        full += item->d_name;
        entry.kind = kindOf(full, item->d_type);
        directory->entries.push_back(entry);
    }
    ::closedir(stream);
    // Indices are sorted rather than the 257-byte entries themselves: a
    // directory of tens of thousands of entries sorts in milliseconds.
    const std::vector<DirectoryEntry>& entries = directory->entries;
    directory->order.resize(entries.size());
    for (uint32_t i = 0; i < directory->order.size(); ++i)
        directory->order[i] = i;
    std::sort(directory->order.begin(), directory->order.end(), [&entries](uint32_t a, uint32_t b) {
        return std::strcmp(entries[a].name, entries[b].name) < 0;
    });
    return directory;
}

bool nextEntry(Directory directory, DirectoryEntry& entry) {
    if (directory == nullptr || directory->next >= directory->order.size()) return false;
    entry = directory->entries[directory->order[directory->next++]];
    return true;
}

void closeDirectory(Directory directory) {
    delete directory;
}

} // namespace platform
