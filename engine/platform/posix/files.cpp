#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/platform/platform.h"

// Files over POSIX descriptors. "No sharing" is an advisory lock: a second
// opener of the same file through this layer is refused while the first
// holds it.
//
// The layer's files sit in trees other users may write to (the log is looked
// for anywhere below the working directory), so a name is never followed
// through a symbolic link: a planted link must not turn a log line, or the
// attribute reset before it, onto a file of the user's elsewhere.

struct platform::FileObject {
    int descriptor = -1;
};

namespace platform {
namespace {

// Every open leaves the last name of the path unfollowed and never waits: a
// pipe without a reader is refused at once instead of blocking the open.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

} // namespace

bool getCurrentDirectory(char* buffer, size_t capacity) {
    return buffer != nullptr && capacity > 0 && ::getcwd(buffer, capacity) != nullptr;
}

bool setFileAttributesNormal(const char* path) {
    // Only a regular file under the name itself: nothing is opened for a
    // link, a pipe or a device, and a file that is already writable is left
    // alone.
    struct stat named {};
    if (::lstat(path, &named) != 0 || !S_ISREG(named.st_mode)) return false;
    if ((named.st_mode & S_IWUSR) != 0) return true;
    // The mode is changed through a descriptor of that very file, so a link
    // swapped in after the check cannot redirect it. A file its owner cannot
    // even read is left as it is.
    const int descriptor = ::open(path, O_RDONLY | kOpenFlags);
    if (descriptor < 0) return false;
    struct stat opened {};
    const bool same = ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
                      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    const bool normal = same && ::fchmod(descriptor, (opened.st_mode & 07777) | S_IWUSR) == 0;
    ::close(descriptor);
    return normal;
}

File openFile(const char* path, bool write, bool create) {
    int flags = (write ? O_WRONLY : O_RDONLY) | kOpenFlags;
    // No O_TRUNC: the file is emptied only once the lock is held, so a
    // refused opener cannot empty a file someone else holds.
    if (create) flags |= O_CREAT;
    // O_NONBLOCK stays set: a write into a pipe whose reader has stopped
    // reading gives up instead of stalling the frame loop.
    const int descriptor = ::open(path, flags, 0666);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode) ||
        ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    if (create && ::ftruncate(descriptor, 0) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return new FileObject{descriptor};
}

int32_t writeFile(File file, const void* data, int32_t count) {
    if (file == nullptr || data == nullptr || count <= 0) return 0;
    // One write, never a wait: what the file does not take at once (a full
    // pipe, a short write) is dropped, and the count says how much went.
    for (;;) {
        const ssize_t n = ::write(file->descriptor, data, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<int32_t>(n) : 0;
    }
}

bool seekToEnd(File file) {
    return file != nullptr && ::lseek(file->descriptor, 0, SEEK_END) >= 0;
}

void closeFile(File file) {
    if (file == nullptr) return;
    ::close(file->descriptor); // also drops the lock
    delete file;
}

std::FILE* openRegularFileForReading(const char* path) {
    if (path == nullptr) return nullptr;
    // Non-blocking for the open alone, so a pipe with no writer cannot hold
    // it; once the name is known to lead (through any links) to a regular
    // file the descriptor goes back to ordinary blocking reads.
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    const int status = ::fcntl(descriptor, F_GETFL);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
        ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) ::close(descriptor);
    return stream;
}

namespace {

FileError errorOf(int code) {
    switch (code) {
    case EEXIST: return FileError::Exists;
    case ENOENT:
    case ENOTDIR: return FileError::Missing;
    case EISDIR: return FileError::Directory;
    default: return FileError::Other;
    }
}

PathKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return PathKind::File;
    if (S_ISDIR(mode)) return PathKind::Directory;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return PathKind::Device;
    return PathKind::Pipe; // a FIFO or a socket
}

} // namespace

PathKind pathKind(const char* path) {
    struct stat info {};
    if (path == nullptr) return PathKind::Missing;
    if (::stat(path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
    return kindOf(info.st_mode);
}

File createNewFile(const char* path, FileError& error) {
    error = FileError::Other;
    if (path == nullptr) return nullptr;
    // O_EXCL with O_CREAT fails on any name that exists, a dangling link
    // included, so nothing planted under the name is ever opened.
    const int descriptor =
        ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) {
        error = errorOf(errno);
        return nullptr;
    }
    error = FileError::None;
    return new FileObject{descriptor};
}

bool replaceFile(const char* from, const char* to, FileError& error) {
    error = FileError::Other;
    if (from == nullptr || to == nullptr) return false;
    if (::rename(from, to) != 0) {
        error = errorOf(errno);
        return false;
    }
    error = FileError::None;
    return true;
}

bool removeFile(const char* path) {
    return path != nullptr && ::unlink(path) == 0;
}

std::FILE* openFileForWriting(const char* path, FileError& error) {
    error = FileError::Other;
    if (path == nullptr) return nullptr;
    // A device is refused before it is opened: opening one may have effects
    // of its own (a terminal, a tape), and writing to one is never a file.
    const PathKind before = pathKind(path);
    if (before == PathKind::Directory || before == PathKind::Device) {
        error = before == PathKind::Directory ? FileError::Directory : FileError::Device;
        return nullptr;
    }
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) {
        error = errorOf(errno);
        return nullptr;
    }
    // What was opened, should the name have changed since the look.
    struct stat info {};
    const PathKind opened =
        ::fstat(descriptor, &info) == 0 ? kindOf(info.st_mode) : PathKind::Unknown;
    if (opened != PathKind::File && opened != PathKind::Pipe) {
        error = opened == PathKind::Device ? FileError::Device : FileError::Other;
        ::close(descriptor);
        return nullptr;
    }
    std::FILE* stream = ::fdopen(descriptor, "wb");
    if (stream == nullptr) {
        ::close(descriptor);
        return nullptr;
    }
    error = FileError::None;
    return stream;
}

std::FILE* binaryStandardOutput() {
    return stdout; // POSIX streams do not translate line ends
}

} // namespace platform
