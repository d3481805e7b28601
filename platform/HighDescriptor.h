#pragma once

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// A new descriptor moved above 0, 1 and 2 (close-on-exec): a program started without a terminal
// may have those closed, and a file that got one of them would receive what is meant for a
// standard stream. Negative values pass through with errno kept.
inline int AboveStandardStreams(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

} // namespace platform
