#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/DosPath.h"

namespace platform {

namespace {

// The lock file in the runtime directory for a program directory that cannot be written,
// named after a hash (64-bit FNV-1a) of the program directory's host path.
std::string RuntimeLockFile(const std::string& hostDir) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : hostDir) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        key[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
    return std::string(dir) + "/volutrak-" + key + ".lock";
}

bool SameFile(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

InstanceLock::InstanceLock(const std::string& programDir) {
    std::string hostDir = HostPathOf(programDir).value_or(programDir);
    while (hostDir.size() > 1 && hostDir.back() == '/')
        hostDir.pop_back();
    if (TryLock(hostDir + "/VOLUTRAK.LCK") || m_heldElsewhere) return;
    TryLock(RuntimeLockFile(hostDir));
}

InstanceLock::~InstanceLock() {
    if (m_fd < 0) return;
    // Removed while still locked: a program that opened it meanwhile sees it gone and retries.
    unlink(m_lockFile.c_str());
    close(m_fd);
}

bool InstanceLock::TryLock(const std::string& lockFile) {
    m_lockFile = lockFile;
    m_heldElsewhere = false;
    // A holder that releases the lock removes its file; the file opened may be such a one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            m_heldElsewhere = errno == EWOULDBLOCK;
            close(fd);
            return false;
        }
        if (SameFile(fd, lockFile)) {
            // The holder's process id, for a person who finds the file.
            const std::string pid = std::to_string(getpid()) + "\n";
            if (ftruncate(fd, 0) == 0 && write(fd, pid.data(), pid.size()) < 0) {
                // The id is a courtesy; the lock holds without it.
            }
            m_fd = fd;
            return true;
        }
        close(fd);
    }
    return false;
}

} // namespace platform
