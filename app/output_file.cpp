/*
 * Opens one output stream at a time and reports at close whether writing succeeded. open() records
 * in owned whether the stream is its own file or borrowed standard output, and close() acts on
 * that.
 */
#include "app/output_file.h"

#include "engine/platform/platform.h"

namespace {

const char* reasonOf(platform::FileError error) {
    switch (error) {
    case platform::FileError::Directory: return "a directory";
    case platform::FileError::Device: return "a device, not a file";
    case platform::FileError::InUse: return "in use by another program";
    case platform::FileError::Missing: return "no such folder";
    default: return "cannot be written";
    }
}

} // namespace

OutputFile::~OutputFile() {
    // The result is lost here; a caller that needs it calls close() first.
    close();
}

std::string OutputFile::refusal(const std::string& path) {
    if (path == kStandardOutput) return {};
    switch (platform::pathKind(path.c_str())) {
    case platform::PathKind::Directory: return reasonOf(platform::FileError::Directory);
    case platform::PathKind::Device: return reasonOf(platform::FileError::Device);
    case platform::PathKind::InUse: return reasonOf(platform::FileError::InUse);
    default: return {};
    }
}

bool OutputFile::open(const std::string& path, std::string& why) {
    close();
    if (path == kStandardOutput) {
        file = platform::binaryStandardOutput();
        owned = false;
        return true;
    }
    platform::FileError error = platform::FileError::None;
    file = platform::openFileForWriting(path.c_str(), error);
    owned = file != nullptr;
    // why is left untouched on success.
    if (file == nullptr) why = reasonOf(error);
    return file != nullptr;
}

bool OutputFile::close() {
    if (file == nullptr) return true;
    // An earlier write error sticks in ferror, so the flush is then skipped.
    bool good = std::ferror(file) == 0 && std::fflush(file) == 0;
    // Runs even after an error, so the handle is still released; standard output stays open.
    if (owned && std::fclose(file) != 0) good = false;
    file = nullptr;
    return good;
}
