#include "engine/file.h"

#include <cstring>

#include "engine/log.h"

std::unique_ptr<FileHandle> fileOpen(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    bool write = false;
    bool create = false;
    bool append = false;
    for (const char* letter = mode; *letter != '\0'; ++letter) {
        switch (*letter) {
        case 'r':
        case 't':
        case 'b': break; // every file is read and written byte for byte
        case 'w': write = create = true; break;
        case 'a': write = append = true; break;
        case '+': write = true; break;
        default: return nullptr;
        }
    }
    // A path longer than the 255 characters the layer holds is refused
    // rather than cut, which would open a different file.
    if (std::strlen(path) >= kNameBufferSize) return nullptr;
    char name[kNameBufferSize];
    std::strcpy(name, path);
    platform::setFileAttributesNormal(name); // a missing file is no error here
    platform::UniqueFile file(platform::openFile(name, write, create));
    if (file == nullptr) return nullptr;
    if (append) platform::seekToEnd(file.get());
    auto handle = std::make_unique<FileHandle>();
    handle->file = std::move(file);
    return handle;
}

int32_t fileWrite(FileHandle& handle, const void* data, int32_t count) {
    return platform::writeFile(handle.file.get(), data, count);
}

int32_t filePrintV(FileHandle& handle, const char* format, va_list arguments) {
    char line[kLogLineSize];
    const int32_t length = formatTextV(line, sizeof line, format, arguments);
    if (length == 0) return -1;
    return fileWrite(handle, line, length);
}

int32_t filePrint(FileHandle& handle, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int32_t result = filePrintV(handle, format, arguments);
    va_end(arguments);
    return result;
}

int32_t fileClose(std::unique_ptr<FileHandle> handle) {
    handle.reset();
    return 0;
}
