#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/platform.h"

// Files over POSIX descriptors. "No sharing" is an advisory lock: a second
// opener of the same file through this layer is refused while the first
// holds it.

struct platform::FileObject {
    int descriptor = -1;
};

namespace platform {

bool getCurrentDirectory(char* buffer, size_t capacity) {
    return buffer != nullptr && capacity > 0 && ::getcwd(buffer, capacity) != nullptr;
}

bool setFileAttributesNormal(const char* path) {
    struct stat info {};
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if ((info.st_mode & S_IWUSR) != 0) return true;
    return ::chmod(path, (info.st_mode & 07777) | S_IWUSR) == 0;
}

File openFile(const char* path, bool write, bool create) {
    // O_NONBLOCK only for the open itself: a pipe found under the log's name
    // would otherwise wait for a reader forever; without one it is refused.
    int flags = (write ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // No O_TRUNC: the file is emptied only once the lock is held, so a
    // refused opener cannot empty a file someone else holds.
    if (create) flags |= O_CREAT;
    const int descriptor = ::open(path, flags, 0666);
    if (descriptor < 0) return nullptr;
    const int status = ::fcntl(descriptor, F_GETFL);
    if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return nullptr;
    }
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
    const auto* bytes = static_cast<const char*>(data);
    int32_t written = 0;
    while (written < count) {
        const ssize_t n =
            ::write(file->descriptor, bytes + written, static_cast<size_t>(count - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<int32_t>(n);
    }
    return written;
}

bool seekToEnd(File file) {
    return file != nullptr && ::lseek(file->descriptor, 0, SEEK_END) >= 0;
}

void closeFile(File file) {
    if (file == nullptr) return;
    ::close(file->descriptor); // also drops the lock
    delete file;
}

} // namespace platform
