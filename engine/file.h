#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>

#include "engine/platform/platform.h"

// An open file of the file-access layer.
struct FileHandle {
    platform::UniqueFile file;
};

// Opens path by the mode letters: r, t, b change nothing; w opens for writing
// and creates or empties the file; a opens an existing file for writing at
// its end; + opens an existing file for writing. Any other letter fails before
// the file system is touched. An existing file is made writable first. The
// open is exclusive. Returns none on failure.
std::unique_ptr<FileHandle> fileOpen(const char* path, const char* mode);
// Returns the number of bytes written.
int32_t fileWrite(FileHandle& handle, const void* data, int32_t count);
// Formats one line of at most 263 characters and writes it; -1 without
// writing when the text is empty.
int32_t filePrint(FileHandle& handle, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int32_t filePrintV(FileHandle& handle, const char* format, va_list arguments);
// Closes and frees the handle; returns 0.
int32_t fileClose(std::unique_ptr<FileHandle> handle);
