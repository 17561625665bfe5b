/*
 * Makes a FIFO and fills it through a short-lived writer, holding the read end until destruction.
 */
#include "tests/app/stalled_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

StalledPipe::StalledPipe(const char* path) {
    if (::mkfifo(path, 0600) != 0) return;
    reader_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0) return;
    // Needs the reader already open, or this non-blocking open fails with ENXIO.
    const int writer = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) return;
    const char chunk[512] = {};
    ssize_t n = 0;
    while ((n = ::write(writer, chunk, sizeof chunk)) > 0) {
    }
    // EAGAIN means no room left; earlier failures leave this false.
    full_ = n < 0 && errno == EAGAIN;
    // The bytes stay in the pipe while the reader holds it.
    ::close(writer);
}

StalledPipe::~StalledPipe() {
    if (reader_ >= 0) ::close(reader_);
}
