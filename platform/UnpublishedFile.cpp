#include "platform/UnpublishedFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/DosError.h"
#include "platform/DosPathResolve.h"
#include "platform/FileCallFault.h"
#include "platform/HighDescriptor.h"
#include "platform/HostPath.h"

namespace platform {

namespace {

std::mutex g_mutex;
std::atomic<bool> g_unnamedAllowed{true};

// The unpublished files by descriptor, each with the host path of its stand-in name (empty for
// an unnamed file).
std::map<int, std::string>& Files() {
    static std::map<int, std::string> files;
    return files;
}

std::optional<std::string> Lookup(int fd) {
    const std::lock_guard lock(g_mutex);
    const auto found = Files().find(fd);
    if (found == Files().end()) return std::nullopt;
    return found->second;
}

void Forget(int fd) {
    const std::lock_guard lock(g_mutex);
    Files().erase(fd);
}

bool Fail(DosError error) {
    SetLastDosError(error);
    return false;
}

bool FailErrno() {
    return Fail(DosErrorFromErrno(errno));
}

// A name no other run picks: random bytes, so that also runs on other machines sharing the
// directory differ. It matches no catalog file pattern.
std::string StandInName() {
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned> counter{0};
        const unsigned long long seed = (static_cast<unsigned long long>(::getpid()) << 32) ^
                                        counter++ ^
                                        static_cast<unsigned long long>(::time(nullptr));
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
    std::string name = "~VT";
    char hex[3];
    for (const unsigned char byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        name += hex;
    }
    return name + ".TMP";
}

// Marks a file as never published yet, so that a stand-in can be told from an old file that an
// exchange of names left under a stand-in name (which only a person may remove). Where the file
// system keeps no such marks, no stand-in can be proven a leftover.
constexpr const char* kUnpublishedMark = "user.volutrak.unpublished";

// True for a name that StandInName makes.
bool IsStandInName(std::string_view name) {
    constexpr std::string_view kPrefix = "~VT", kSuffix = ".TMP";
    constexpr std::size_t kDigits = 16;
    if (name.size() != kPrefix.size() + kDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return false;
    for (const char c : name.substr(kPrefix.size(), kDigits))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// Removes the stand-in at path when it is proven dead: a regular file never published, that no
// open file holds locked and that has not changed for a while (a run takes its lock right after
// creating the name, so a fresh one may still be waiting for it).
void ClearIfDead(const std::string& path, std::time_t now) {
    constexpr std::time_t kSettled = 60;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_mtime + kSettled < now &&
        ::fgetxattr(fd, kUnpublishedMark, nullptr, 0) >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

// Unnamed files are published through their /proc entry.
std::string ProcPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FailErrno();
    const bool synced = FsyncCall(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced || FailErrno();
}

// The host path a file is published under and the directory that holds it.
struct Target {
    std::string Path;
    std::string Dir;
};

std::optional<Target> TargetOf(std::string_view path) {
    const std::optional<ResolvedDosPath> target = ResolveDosPath(path);
    if (!target || target->IsRoot) return std::nullopt;
    const std::size_t slash = target->Host.rfind('/');
    return Target{target->Host, target->Host.substr(0, slash == 0 ? 1 : slash)};
}

// Gives a named stand-in the name target exclusively: a hard link where the file system has
// them, else a rename that refuses an existing name, else an exclusively created placeholder
// that the rename then replaces.
bool LinkExclusively(const std::string& standIn, const std::string& target) {
    if (LinkCall(standIn.c_str(), target.c_str()) == 0) {
        ::unlink(standIn.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    if (RenameCall(standIn.c_str(), target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    const int placeholder =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (placeholder < 0) return false;
    ::close(placeholder);
    if (RenameCall(standIn.c_str(), target.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(target.c_str());
    errno = error;
    return false;
}

// A file ready to get its name: written out, and named beside its target (StandIn) unless it
// stays unnamed to be linked to the target directly (StandIn empty).
struct Staged {
    HFILE File = HFILE_ERROR;
    std::string StandIn;
    bool NamedHere = false; // StandIn was given here to an unnamed file
    Target To;
};

std::optional<Staged> Stage(HFILE file, std::string_view path, bool mayStayUnnamed) {
    std::optional<std::string> standIn = Lookup(file);
    if (!standIn) {
        Fail(kDosInvalidHandle);
        return std::nullopt;
    }
    std::optional<Target> target = TargetOf(path);
    if (!target) {
        Fail(kDosPathNotFound);
        return std::nullopt;
    }
    if (!FlushFile(file)) return std::nullopt;
    Staged staged{file, std::move(*standIn), false, std::move(*target)};
    if (!staged.StandIn.empty() || mayStayUnnamed) return staged;
    // A rename replaces, so an unnamed file first gets a name of its own.
    for (;;) {
        staged.StandIn = JoinHostPath(staged.To.Dir, StandInName());
        if (LinkAtCall(ProcPathOf(file).c_str(), staged.StandIn.c_str(), AT_SYMLINK_FOLLOW) == 0)
            break;
        if (errno != EEXIST) {
            FailErrno();
            return std::nullopt;
        }
    }
    staged.NamedHere = true;
    return staged;
}

// Gives up a staged file after a failure, keeping errno: a name given here goes (a named
// stand-in goes when the file is closed).
bool Unstage(const Staged& staged) {
    const int error = errno;
    if (staged.NamedHere) ::unlink(staged.StandIn.c_str());
    errno = error;
    return FailErrno();
}

// The file is published: closing it no longer discards it. The directory that holds its name
// is forced to the medium; a new name that cannot be made durable is taken back (it was made
// here, exclusively), so that a failed publish leaves no file behind. A replaced file cannot be
// brought back: its successor is complete.
bool Finish(const Staged& staged, bool newName) {
    Forget(staged.File);
    ::fremovexattr(staged.File, kUnpublishedMark);
    if (SyncDirectory(staged.To.Dir)) return true;
    if (newName) {
        const int error = errno;
        ::unlink(staged.To.Path.c_str());
        errno = error;
    }
    return false;
}

bool Publish(HFILE file, std::string_view path, bool replacing) {
    const std::optional<Staged> staged = Stage(file, path, !replacing);
    if (!staged) return false;
    if (staged->StandIn.empty()) {
        if (LinkAtCall(ProcPathOf(file).c_str(), staged->To.Path.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return FailErrno();
        return Finish(*staged, true);
    }
    const bool published = replacing
                               ? RenameCall(staged->StandIn.c_str(), staged->To.Path.c_str()) == 0
                               : LinkExclusively(staged->StandIn, staged->To.Path);
    return published ? Finish(*staged, !replacing) : Unstage(*staged);
}

// How a staged file took the place of its target.
enum class Placed {
    Failed,
    Exchanged, // the old file is under the stand-in name now
    Added,     // there was no file of that name
    Replaced,  // the file system cannot exchange names: the old file is gone
};

Placed PutInPlace(const Staged& staged) {
    const char* from = staged.StandIn.c_str();
    const char* to = staged.To.Path.c_str();
    if (RenameCall(from, to, RENAME_EXCHANGE) == 0) return Placed::Exchanged;
    const int error = errno;
    if (error != ENOENT && error != EINVAL && error != ENOSYS) return Placed::Failed;
    if (RenameCall(from, to) != 0) return Placed::Failed;
    return error == ENOENT ? Placed::Added : Placed::Replaced;
}

// Takes a placed file back to its stand-in name and the old file back to its name.
void TakeBack(const Staged& staged, Placed placed) {
    const char* standIn = staged.StandIn.c_str();
    const char* target = staged.To.Path.c_str();
    if (placed == Placed::Exchanged)
        RenameCall(standIn, target, RENAME_EXCHANGE);
    else if (placed == Placed::Added)
        RenameCall(target, standIn);
}

} // namespace

HFILE CreateUnpublishedFile(std::string_view dir) {
    const std::optional<ResolvedDosPath> resolved = ResolveDosPath(dir, true);
    if (!resolved) {
        SetLastDosError(kDosInvalidDrive);
        return HFILE_ERROR;
    }
    std::string standIn;
    int fd = -1;
    if (g_unnamedAllowed && ::access("/proc/self/fd", X_OK) == 0)
        fd = AboveStandardStreams(
            ::open(resolved->Host.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644));
    // File systems without unnamed files refuse them with one of these.
    if (fd < 0 && (!g_unnamedAllowed || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ||
                   errno == ENOENT)) {
        do {
            standIn = JoinHostPath(resolved->Host, StandInName());
            fd = AboveStandardStreams(
                ::open(standIn.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        } while (fd < 0 && errno == EEXIST);
    }
    if (fd < 0) {
        SetLastDosError(DosErrorFromErrno(errno));
        return HFILE_ERROR;
    }
    // Held while the file is open, also by a stand-in name the file gets later: a stand-in
    // that nobody holds locked belongs to a run that ended without closing it.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fsetxattr(fd, kUnpublishedMark, "", 0, 0);
    try {
        const std::lock_guard lock(g_mutex);
        Files()[fd] = standIn;
    } catch (const std::bad_alloc&) {
        if (!standIn.empty()) ::unlink(standIn.c_str());
        ::close(fd);
        throw;
    }
    SetLastDosError(kDosOk);
    return fd;
}

bool PublishFile(HFILE file, std::string_view path) {
    if (!Publish(file, path, false)) return false;
    SetLastDosError(kDosOk);
    return true;
}

bool PublishFileReplacing(HFILE file, std::string_view path) {
    if (!Publish(file, path, true)) return false;
    SetLastDosError(kDosOk);
    return true;
}

bool PublishFilesReplacing(HFILE first, std::string_view firstPath, HFILE second,
                           std::string_view secondPath) {
    const std::optional<Staged> a = Stage(first, firstPath, false);
    if (!a) return false;
    const std::optional<Staged> b = Stage(second, secondPath, false);
    if (!b) return Unstage(*a);
    const Placed placedA = PutInPlace(*a);
    if (placedA == Placed::Failed) {
        Unstage(*a);
        return Unstage(*b);
    }
    const Placed placedB = PutInPlace(*b);
    if (placedB == Placed::Failed) {
        const int error = errno;
        TakeBack(*a, placedA);
        errno = error;
        Unstage(*a);
        return Unstage(*b);
    }
    // The old files, under the stand-in names now, go once both new ones are in place.
    for (const auto& [staged, placed] : {std::pair{&*a, placedA}, std::pair{&*b, placedB}})
        if (placed == Placed::Exchanged) ::unlink(staged->StandIn.c_str());
    const bool synced = Finish(*a, false);
    if (!Finish(*b, false) || !synced) return false;
    SetLastDosError(kDosOk);
    return true;
}

void ForgetUnpublishedFile(HFILE file) noexcept {
    const std::lock_guard lock(g_mutex);
    const auto found = Files().find(file);
    if (found == Files().end()) return;
    if (!found->second.empty()) ::unlink(found->second.c_str());
    Files().erase(found);
}

void ClearDeadUnpublishedFiles(std::string_view dir) noexcept {
    try {
        const std::optional<ResolvedDosPath> resolved = ResolveDosPath(dir, true);
        if (!resolved) return;
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(resolved->Host.c_str()),
                                                          ::closedir);
        if (!listing) return;
        const std::time_t now = ::time(nullptr);
        while (const dirent* entry = ::readdir(listing.get()))
            if (IsStandInName(entry->d_name))
                ClearIfDead(JoinHostPath(resolved->Host, entry->d_name), now);
    } catch (const std::bad_alloc&) {
        // Clearing is a courtesy; what is left stays for the next run.
    }
}

void AllowUnnamedFiles(bool allowed) {
    g_unnamedAllowed = allowed;
}

} // namespace platform
