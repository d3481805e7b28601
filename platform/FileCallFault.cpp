/*
 * Wraps system calls that change the disk so that one process-wide hook can make them fail. Each
 * wrapper names its kind of call to Verdict, which asks the hook and puts its error in errno; the
 * wrapper then returns -1 without the system call, except for a shortened write. Nothing locks the
 * hook, so it must not be swapped while another thread makes these calls.
 */
#include "platform/FileCallFault.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

FileCallHook& Hook() {
    static FileCallHook hook;
    return hook;
}

// The hook's verdict on a call: 0 to go ahead, else the error it fails with (errno set).
int Verdict(FileCall call, std::size_t& bytes) {
    const FileCallHook& hook = Hook();
    // Calling an empty std::function would throw; without a hook every call goes ahead.
    if (!hook) return 0;
    const int error = hook(call, bytes);
    if (error != 0) errno = error;
    return error;
}

// For calls without a byte count; whatever the hook stores there is dropped.
int Verdict(FileCall call) {
    std::size_t unused = 0;
    return Verdict(call, unused);
}

} // namespace

std::string_view FileCallName(FileCall call) {
    switch (call) {
    case FileCall::Write:
        return "write";
    case FileCall::Sync:
        return "sync";
    case FileCall::Rename:
        return "rename";
    case FileCall::Link:
        return "link";
    case FileCall::MakeDir:
        return "mkdir";
    case FileCall::Remove:
        return "unlink";
    }
    return "?";
}

ScopedFileCallHook::ScopedFileCallHook(FileCallHook hook)
    : m_previous(std::exchange(Hook(), std::move(hook))) {}

// Nested hooks must end in reverse order of creation, or a hook that has already ended is put
// back.
ScopedFileCallHook::~ScopedFileCallHook() {
    Hook() = std::move(m_previous);
}

ssize_t WriteCall(int fd, const void* buffer, std::size_t count) {
    std::size_t allowed = count;
    const int error = Verdict(FileCall::Write, allowed);
    if (error == 0) return ::write(fd, buffer, count);
    // With count 100, a hook that lowers allowed to 40 and returns an error gets 40 bytes written,
    // seen by the caller as a short write. An untouched count, or 0, fails at once.
    if (allowed == 0 || allowed >= count) return -1;
    // Part of the bytes reach the file; the next write meets the failure.
    return ::write(fd, buffer, allowed);
}

int FdatasyncCall(int fd) {
    return Verdict(FileCall::Sync) != 0 ? -1 : ::fdatasync(fd);
}

int FsyncCall(int fd) {
    return Verdict(FileCall::Sync) != 0 ? -1 : ::fsync(fd);
}

int RenameCall(const char* from, const char* to, unsigned flags) {
    if (Verdict(FileCall::Rename) != 0) return -1;
    // Without flags plain rename is enough, and it replaces an existing target.
    return flags == 0 ? ::rename(from, to) : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

int LinkCall(const char* from, const char* to) {
    return Verdict(FileCall::Link) != 0 ? -1 : ::link(from, to);
}

int LinkAtCall(const char* from, const char* to, int flags) {
    return Verdict(FileCall::Link) != 0 ? -1 : ::linkat(AT_FDCWD, from, AT_FDCWD, to, flags);
}

int MkdirCall(const char* path, mode_t mode) {
    return Verdict(FileCall::MakeDir) != 0 ? -1 : ::mkdir(path, mode);
}

int UnlinkCall(const char* path) {
    return Verdict(FileCall::Remove) != 0 ? -1 : ::unlink(path);
}

} // namespace platform
