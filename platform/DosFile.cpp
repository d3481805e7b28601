/*
 * Carries out DOS file calls with host system calls: a DOS path is resolved to a host path, the
 * call runs, and its failure is recorded as the thread's last DOS error. The opening functions all
 * end in OpenRegular, whose handle is the host descriptor itself, so reading, seeking and closing
 * pass it straight to the system. The existence tests and StartFlushFile record no outcome of
 * their own.
 */
#include "platform/DosFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DosError.h"
#include "platform/DosFind.h"
#include "platform/DosPath.h"
#include "platform/DosPathResolve.h"
#include "platform/FileCallFault.h"
#include "platform/HighDescriptor.h"
#include "platform/HostEntry.h"
#include "platform/UnpublishedFile.h"

namespace platform {

namespace {

int Fail(DosError error) {
    SetLastDosError(error);
    return HFILE_ERROR;
}

// Must run right after the failed call, before anything else can change errno.
int FailErrno() {
    return Fail(DosErrorFromErrno(errno));
}

std::optional<std::string> HostOrFail(std::string_view path) {
    std::optional<std::string> host = HostPathOf(path);
    // Recorded here, so callers that get an empty result just return their failure value.
    if (!host) SetLastDosError(kDosInvalidDrive);
    return host;
}

// Opens a host path without blocking; only regular files are accepted.
HFILE OpenRegular(const std::string& host, int flags, mode_t mode) {
    // The type is known only once the file is open, so the flags cover other types too: O_NONBLOCK
    // keeps a pipe without a partner from stalling the open, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd =
        AboveStandardStreams(::open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (fd < 0)
        return errno == ELOOP && (flags & O_NOFOLLOW) ? Fail(kDosAccessDenied) : FailErrno();
    struct stat st {};
    // The open descriptor is tested rather than the path, so the file checked is the file used
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(kDosAccessDenied);
    }
    // Regular files never block; clearing the flag keeps later reads plain.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SetLastDosError(kDosOk);
    return fd;
}

bool Succeed() {
    SetLastDosError(kDosOk);
    return true;
}

bool FalseWithErrno() {
    SetLastDosError(DosErrorFromErrno(errno));
    return false;
}

} // namespace

HFILE _lcreat(std::string_view path, int attribute) {
    const std::optional<std::string> host = HostOrFail(path);
    if (!host) return HFILE_ERROR;
    // The mode governs later opens only: a file newly created with 0444 can still be written
    // through this handle. An existing file keeps its mode.
    return OpenRegular(*host, O_RDWR | O_CREAT | O_TRUNC, (attribute & faReadOnly) ? 0444 : 0644);
}

HFILE CreateExclusive(std::string_view path) {
    const std::optional<std::string> host = HostOrFail(path);
    if (!host) return HFILE_ERROR;
    return OpenRegular(*host, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
}

HFILE _lopen(std::string_view path, int mode) {
    const std::optional<std::string> host = HostOrFail(path);
    if (!host) return HFILE_ERROR;
    int flags = O_RDONLY;
    // Only the two low bits choose the access; 0 and 3 both open for reading.
    switch (mode & 3) {
    case OF_WRITE:
        flags = O_WRONLY;
        break;
    case OF_READWRITE:
        flags = O_RDWR;
        break;
    default:
        break;
    }
    return OpenRegular(*host, flags, 0);
}

HFILE OpenRegularForReading(std::string_view path) {
    const std::optional<std::string> host = HostOrFail(path);
    if (!host) return HFILE_ERROR;
    return OpenRegular(*host, O_RDONLY | O_NOFOLLOW, 0);
}

long _lread(HFILE file, void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    // One read may return less than asked, so the loop continues at done. With count 100 and 60
    // bytes left in the file, the first round gives 60, the next gives 0, and the result is 60.
    while (done < count) {
        const ssize_t n = ::read(file, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastDosError(errno == EIO ? kDosReadFault : DosErrorFromErrno(errno));
            // Bytes from earlier rounds go unreported here, although the file position has already
            // moved past them.
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    SetLastDosError(kDosOk);
    return static_cast<long>(done);
}

long _lwrite(HFILE file, const void* buffer, std::size_t count) {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = WriteCall(file, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and might repeat forever, so it ends the loop as a
        // write fault.
        if (n <= 0) {
            SetLastDosError(n == 0 || errno == EIO ? kDosWriteFault : DosErrorFromErrno(errno));
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    SetLastDosError(kDosOk);
    return static_cast<long>(count);
}

std::int64_t _llseek(HFILE file, std::int64_t offset, int origin) {
    int whence = SEEK_SET;
    switch (origin) {
    case SEEK_BEGIN:
        whence = SEEK_SET;
        break;
    case SEEK_CURRENT:
        whence = SEEK_CUR;
        break;
    case SEEK_END_OF_FILE:
        whence = SEEK_END;
        break;
    default:
        SetLastDosError(kDosInvalidFunction);
        return -1;
    }
    // The offset may be negative from the current position or the end, but a resulting position
    // below 0 fails. Offset 0 with SEEK_CURRENT just tells the position.
    const off_t position = ::lseek(file, static_cast<off_t>(offset), whence);
    if (position < 0) {
        SetLastDosError(DosErrorFromErrno(errno));
        return -1;
    }
    SetLastDosError(kDosOk);
    return position;
}

bool FlushFile(HFILE file) {
    if (FdatasyncCall(file) != 0) {
        FailErrno();
        return false;
    }
    return true;
}

// Offset 0 with length 0 covers the file through to its end. This only starts the writing, so
// whether the data reached the medium is learned from FlushFile alone.
void StartFlushFile(HFILE file) {
    ::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int _lclose(HFILE file) {
    // Comes before the close, because the system may hand the same descriptor number to another
    // open as soon as it is free.
    ForgetUnpublishedFile(file);
    // The descriptor is gone even when close reports an error, so it is never retried.
    if (::close(file) != 0) return FailErrno();
    SetLastDosError(kDosOk);
    return 0;
}

bool CopyPermissionBits(HFILE from, HFILE to) {
    struct stat st {};
    if (::fstat(from, &st) != 0) return FalseWithErrno();
    // The mask drops the set-id and sticky bits and the owner's write bit is added: 04555 becomes
    // 0755.
    const mode_t mode = (st.st_mode & 0777) | S_IWUSR;
    return ::fchmod(to, mode) == 0 ? Succeed() : FalseWithErrno();
}

std::int64_t FileSize(HFILE file) {
    struct stat st {};
    if (::fstat(file, &st) != 0) {
        SetLastDosError(DosErrorFromErrno(errno));
        return -1;
    }
    SetLastDosError(kDosOk);
    return st.st_size;
}

bool DeleteFile(std::string_view path) {
    const std::optional<std::string> host = HostOrFail(path);
    if (!host) return false;
    struct stat st {};
    // lstat looks at a link itself, so a link to a directory is deleted like a file. When lstat
    // fails, unlink below reports the reason.
    if (::lstat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastDosError(kDosAccessDenied);
        return false;
    }
    return ::unlink(host->c_str()) == 0 ? Succeed() : FalseWithErrno();
}

bool RenameFile(std::string_view from, std::string_view to) {
    const std::optional<ResolvedDosPath> source = ResolveDosPath(from);
    std::optional<ResolvedDosPath> target = ResolveDosPath(to);
    if (!source || !target) {
        SetLastDosError(kDosInvalidDrive);
        return false;
    }
    if (source->IsRoot || target->IsRoot) {
        SetLastDosError(kDosAccessDenied);
        return false;
    }
    if (target->Host == source->Host && target->LastComponent != source->LastComponent) {
        // A change of case only: the target resolved to the source itself.
        const std::size_t slash = target->Host.rfind('/');
        // With /d/README.TXT on the host and Readme.txt as the new name, slash is 2, so "/d/" is
        // kept and the host form of Readme.txt follows. Without this, both paths would be equal
        // and the rename would change nothing.
        target->Host = target->Host.substr(0, slash + 1) + HostNameOf(target->LastComponent);
    }
    return RenameCall(source->Host.c_str(), target->Host.c_str()) == 0 ? Succeed()
                                                                       : FalseWithErrno();
}

bool FileExists(std::string_view path) {
    const std::optional<std::string> host = HostPathOf(path);
    struct stat st {};
    // A link counts by itself, even when its target is missing or is a directory.
    return host && ::lstat(host->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    const std::optional<ResolvedDosPath> resolved = ResolveDosPath(path, true);
    struct stat st {};
    // Unlike FileExists, this follows links, so a link to a directory counts as a directory.
    return resolved && ::stat(resolved->Host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(std::string_view path) {
    const std::optional<std::string> host = HostOrFail(path);
    if (!host) return false;
    if (MkdirCall(host->c_str(), 0755) == 0) return Succeed();
    // Saved because the stat below may overwrite errno.
    const int err = errno;
    struct stat st {};
    // An existing directory, also one reached through a link, counts as success; a file of that
    // name still gives kDosFileExists.
    if (err == EEXIST && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Succeed();
    SetLastDosError(DosErrorFromErrno(err));
    return false;
}

int GetFileAttr(std::string_view path) {
    const std::optional<ResolvedDosPath> resolved = ResolveDosPath(path);
    if (!resolved) {
        SetLastDosError(kDosInvalidDrive);
        return -1;
    }
    struct stat st {};
    if (::lstat(resolved->Host.c_str(), &st) != 0) {
        SetLastDosError(DosErrorFromErrno(errno));
        return -1;
    }
    SetLastDosError(kDosOk);
    const std::size_t slash = resolved->Host.rfind('/');
    // The name decides the hidden attribute by its leading dot; the root passes an empty name and
    // so is never hidden.
    return DosAttributesOf(st, resolved->IsRoot
                                   ? std::string_view()
                                   : std::string_view(resolved->Host).substr(slash + 1));
}

bool SetFileAttr(std::string_view path, int attributes) {
    const std::optional<std::string> host = HostOrFail(path);
    if (!host) return false;
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0) return FalseWithErrno();
    if (S_ISLNK(st.st_mode)) {
        // chmod would change the link's target.
        SetLastDosError(kDosAccessDenied);
        return false;
    }
    // Setting read-only clears the write bits of owner, group and others, so 0664 becomes 0444.
    // Clearing it gives back only the owner's, so 0444 becomes 0644.
    const mode_t mode = (attributes & faReadOnly) ? (st.st_mode & 07777 & ~mode_t{0222})
                                                  : (st.st_mode & 07777) | S_IWUSR;
    // An unchanged mode succeeds without chmod, which would fail for a user who doesn't own the
    // file.
    if ((st.st_mode & 07777) == mode) return Succeed();
    return ::chmod(host->c_str(), mode) == 0 ? Succeed() : FalseWithErrno();
}

bool GetFileDateTime(HFILE file, DosStamp& stamp) {
    struct stat st {};
    if (::fstat(file, &st) != 0) return FalseWithErrno();
    stamp = DosStampFromUnix(st.st_mtime);
    return Succeed();
}

bool SetFileDateTime(HFILE file, DosStamp stamp) {
    const std::optional<std::time_t> time = UnixFromDosStamp(stamp);
    // A stamp of 0 is refused here, so the 0 that GetFileDateTime gives for a time out of range
    // can't be written back.
    if (!time) {
        SetLastDosError(kDosInvalidFunction);
        return false;
    }
    // The access time stays as it is; the modification time gets whole seconds.
    const timespec times[2] = {{0, UTIME_OMIT}, {*time, 0}};
    return ::futimens(file, times) == 0 ? Succeed() : FalseWithErrno();
}

} // namespace platform
