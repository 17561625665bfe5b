#include "engine/log.h"

#include <cstring>

#include "engine/file.h"
#include "engine/platform/platform.h"

namespace {

constexpr const char* kLogName = "log.kuvlog";

// directory + separator + name into a buffer of the given capacity; false (and
// nothing written past the buffer) when it does not fit.
bool joinPath(char* out, size_t capacity, const char* directory, const char* name) {
    const size_t directoryLength = std::strlen(directory);
    const size_t nameLength = std::strlen(name);
    constexpr char kSeparator = platform::kPathSeparator;
    const bool slash = directoryLength == 0 || directory[directoryLength - 1] != kSeparator;
    const size_t total = directoryLength + (slash ? 1 : 0) + nameLength;
    if (total >= capacity) return false;
    std::memcpy(out, directory, directoryLength);
    size_t at = directoryLength;
    if (slash) out[at++] = kSeparator;
    std::memcpy(out + at, name, nameLength + 1);
    return true;
}

// The log's place, looked up by the first line of the process and kept: a
// full path, or the bare name when the search found nothing.
struct LogSearch {
    bool done = false;
    char name[kNameBufferSize] = {};
};

LogSearch& logSearch() {
    static LogSearch search;
    return search;
}

// The walk of searchTree with the number of listings it may still read. Once
// they are spent, subdirectories are passed over, but the files of listings
// already read are still looked at.
bool searchWithin(const char* directory, const char* name, char* result, uint32_t& listings) {
    if (directory == nullptr || name == nullptr || result == nullptr) return false;
    if (listings == 0) return false;
    --listings;
    const platform::UniqueDirectory listing(platform::openDirectory(directory));
    if (listing == nullptr) return false;
    platform::DirectoryEntry entry;
    while (platform::nextEntry(listing.get(), entry)) {
        if (entry.kind == platform::EntryKind::Directory) {
            if (std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0) continue;
            // A subdirectory whose path does not fit is passed over.
            char path[kSearchPathSize];
            if (joinPath(path, sizeof path, directory, entry.name) &&
                searchWithin(path, name, result, listings))
                return true;
        } else if (entry.kind == platform::EntryKind::File && std::strcmp(entry.name, name) == 0) {
            // The result buffer may hold the sought name itself: build the
            // path aside and copy it only when it fits the 256 bytes.
            char path[kSearchPathSize];
            if (joinPath(path, kNameBufferSize, directory, name)) {
                std::memcpy(result, path, std::strlen(path) + 1);
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool searchTree(const char* directory, const char* name, char* result) {
    uint32_t listings = kMaxSearchedDirectories;
    return searchWithin(directory, name, result, listings);
}

char* locateFile(char* nameBuffer) {
    char directory[kNameBufferSize];
    if (platform::getCurrentDirectory(directory, sizeof directory))
        searchTree(directory, nameBuffer, nameBuffer);
    return nameBuffer;
}

void resetLogSearch() {
    logSearch() = LogSearch{};
}

void writeLog(const char* format, ...) {
    LogSearch& search = logSearch();
    if (!search.done) {
        std::strcpy(search.name, kLogName);
        locateFile(search.name);
        search.done = true;
    }
    std::unique_ptr<FileHandle> log = fileOpen(search.name, "a");
    if (log == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    filePrintV(*log, format, arguments);
    va_end(arguments);
    fileClose(std::move(log));
}
