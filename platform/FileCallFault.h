#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The calls of the platform's file functions that change what a disk holds. Every write,
// sync, rename, link and directory creation of the layer, and the removals that finish a
// replacement of files, go through the functions below,
// so that tests can make any one of them fail (a full disk, an I/O error, a refusal) or end
// the process there (a crash at that moment).
enum class FileCall { Write, Sync, Rename, Link, MakeDir, Remove };

std::string_view FileCallName(FileCall call);

// Test seam: asked before each call. Returning 0 lets it happen; an errno value makes it fail
// with that error without touching the disk. For a write, lowering bytes lets only that many
// bytes be written before the failure (a disk that fills up in the middle of a write).
using FileCallHook = std::function<int(FileCall call, std::size_t& bytes)>;

// Installs a hook for the lifetime of the object and restores the previous one afterwards.
class ScopedFileCallHook {
public:
    explicit ScopedFileCallHook(FileCallHook hook);
    ~ScopedFileCallHook();
    ScopedFileCallHook(const ScopedFileCallHook&) = delete;
    ScopedFileCallHook& operator=(const ScopedFileCallHook&) = delete;

private:
    FileCallHook m_previous;
};

// The system calls behind the hook; each returns what the system call returns (-1 with errno
// set on failure). A write writes at most once; the caller loops.
ssize_t WriteCall(int fd, const void* buffer, std::size_t count);
int FdatasyncCall(int fd);
int FsyncCall(int fd);
int RenameCall(const char* from, const char* to, unsigned flags = 0); // renameat2 flags
int LinkCall(const char* from, const char* to);
int LinkAtCall(const char* from, const char* to, int flags); // linkat, AT_FDCWD both
int MkdirCall(const char* path, mode_t mode);
int UnlinkCall(const char* path);

} // namespace platform
