#include "platform/UnpublishedFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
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
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/DosError.h"
#include "platform/DosPathResolve.h"
#include "platform/FileCallFault.h"
#include "platform/FilePair.h"
#include "platform/HighDescriptor.h"
#include "platform/HostPath.h"
#include "platform/StandInName.h"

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
    return SyncHostDirectory(dir) || FailErrno();
}

// The host path a file is published under and the directory that holds it.
struct Target {
    std::string Path;
    std::string Dir;
};

Target HostTarget(std::string path) {
    const std::size_t slash = path.rfind('/');
    std::string dir = path.substr(0, slash == 0 ? 1 : slash);
    return Target{std::move(path), std::move(dir)};
}

std::optional<Target> TargetOf(std::string_view path) {
    std::optional<ResolvedDosPath> target = ResolveDosPath(path);
    if (!target || target->IsRoot) return std::nullopt;
    return HostTarget(std::move(target->Host));
}

HFILE CreateInHostDir(const std::string& dir) {
    std::string standIn;
    int fd = -1;
    if (g_unnamedAllowed && ::access("/proc/self/fd", X_OK) == 0)
        fd = AboveStandardStreams(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644));
    // File systems without unnamed files refuse them with one of these.
    if (fd < 0 && (!g_unnamedAllowed || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ||
                   errno == ENOENT)) {
        do {
            standIn = JoinHostPath(dir, StandInName());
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

std::optional<Staged> Stage(HFILE file, std::optional<Target> target, bool mayStayUnnamed) {
    std::optional<std::string> standIn = Lookup(file);
    if (!standIn) {
        Fail(kDosInvalidHandle);
        return std::nullopt;
    }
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
void Discard(const Staged& staged) {
    const int error = errno;
    if (staged.NamedHere) ::unlink(staged.StandIn.c_str());
    errno = error;
}

bool Unstage(const Staged& staged) {
    Discard(staged);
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

bool Publish(HFILE file, std::optional<Target> target, bool replacing) {
    const std::optional<Staged> staged = Stage(file, std::move(target), !replacing);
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

// A file written whole into an unpublished file beside target and put in its place.
bool ReplaceWhole(std::optional<Target> target, std::string_view bytes) {
    if (!target) return Fail(kDosInvalidDrive);
    const HFILE file = CreateInHostDir(target->Dir);
    if (file == HFILE_ERROR) return false;
    const bool written =
        _lwrite(file, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
    const bool published = written && Publish(file, std::move(target), true);
    const DosError error = LastDosError();
    _lclose(file); // discards the file unless it was published; its contents are on the medium
    SetLastDosError(published ? kDosOk : error);
    return published;
}

// The pair that two staged files make with their targets, as it stands now: both in one
// directory, under two names.
std::optional<FilePair> PairOf(const Staged& first, const Staged& second) {
    if (first.To.Dir != second.To.Dir || first.To.Path == second.To.Path) return std::nullopt;
    FilePair pair{first.To.Dir, {}};
    const std::array<const Staged*, 2> staged = {&first, &second};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<HostFileId> created = HostFileIdOf(staged[i]->StandIn);
        if (!created) return std::nullopt;
        const std::string& path = staged[i]->To.Path;
        pair.Members[i] = {path.substr(path.rfind('/') + 1),
                           staged[i]->StandIn.substr(staged[i]->StandIn.rfind('/') + 1), *created,
                           HostFileIdOf(path)};
    }
    return pair;
}

// The record of a pair, written and published exclusively beside its files, so that a second
// run that puts the same files in place meanwhile finds its name taken. Held open (and locked)
// until the pair is settled.
HFILE PublishRecord(const FilePair& pair, const std::string& recordPath) {
    const HFILE record = CreateInHostDir(pair.Dir);
    if (record == HFILE_ERROR) return HFILE_ERROR;
    const std::string bytes = EncodePairRecord(pair);
    if (_lwrite(record, bytes.data(), bytes.size()) == static_cast<long>(bytes.size()) &&
        Publish(record, HostTarget(recordPath), false))
        return record;
    const DosError error = LastDosError();
    _lclose(record);
    SetLastDosError(error);
    return HFILE_ERROR;
}

} // namespace

HFILE CreateUnpublishedFile(std::string_view dir) {
    const std::optional<ResolvedDosPath> resolved = ResolveDosPath(dir, true);
    if (!resolved) {
        SetLastDosError(kDosInvalidDrive);
        return HFILE_ERROR;
    }
    return CreateInHostDir(resolved->Host);
}

bool PublishFile(HFILE file, std::string_view path) {
    if (!Publish(file, TargetOf(path), false)) return false;
    SetLastDosError(kDosOk);
    return true;
}

bool PublishFileReplacing(HFILE file, std::string_view path) {
    if (!Publish(file, TargetOf(path), true)) return false;
    SetLastDosError(kDosOk);
    return true;
}

bool ReplaceFile(std::string_view path, std::string_view bytes) {
    return ReplaceWhole(TargetOf(path), bytes);
}

bool ReplaceHostFile(const std::string& path, std::string_view bytes) {
    return ReplaceWhole(HostTarget(path), bytes);
}

bool PublishFilesReplacing(HFILE first, std::string_view firstPath, HFILE second,
                           std::string_view secondPath, const std::function<bool()>& unchanged) {
    const std::optional<Staged> a = Stage(first, TargetOf(firstPath), false);
    if (!a) return false;
    const std::optional<Staged> b = Stage(second, TargetOf(secondPath), false);
    if (!b) return Unstage(*a);
    const auto giveUp = [&](DosError error) {
        Discard(*a);
        Discard(*b);
        return Fail(error);
    };
    const std::optional<FilePair> pair = PairOf(*a, *b);
    if (!pair) return giveUp(kDosNotSameDevice);
    if (unchanged && !unchanged()) return giveUp(kDosAccessDenied);
    const std::string recordPath = PairRecordPathOf(a->To.Path);
    const HFILE record = PublishRecord(*pair, recordPath);
    if (record == HFILE_ERROR) return giveUp(LastDosError());
    const PairOutcome outcome = SettlePair(*pair, recordPath);
    const DosError error = DosErrorFromErrno(errno);
    _lclose(record); // lets go of the record: removed, or left for the next run to settle
    switch (outcome) {
    case PairOutcome::New:
        Forget(first);
        Forget(second);
        SetLastDosError(kDosOk);
        return true;
    case PairOutcome::Old:
        return giveUp(error);
    case PairOutcome::Unsettled:
        break;
    }
    // The record names both new files now: they stay for whoever settles it.
    Forget(first);
    Forget(second);
    return Fail(error);
}

void SettleFilePair(std::string_view path) {
    const std::optional<ResolvedDosPath> resolved = ResolveDosPath(path);
    if (resolved && !resolved->IsRoot) SettlePairRecord(PairRecordPathOf(resolved->Host), nullptr);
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
        std::vector<std::string> standIns, records;
        {
            const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(resolved->Host.c_str()),
                                                              ::closedir);
            if (!listing) return;
            while (const dirent* entry = ::readdir(listing.get())) {
                if (IsStandInName(entry->d_name)) standIns.emplace_back(entry->d_name);
                if (IsPairRecordName(entry->d_name)) records.emplace_back(entry->d_name);
            }
        }
        // A pair that a crashed run left is settled first; the new files of one that cannot
        // be settled yet stay with their record.
        std::vector<std::string> kept;
        for (const std::string& record : records)
            SettlePairRecord(JoinHostPath(resolved->Host, record), &kept);
        const std::time_t now = ::time(nullptr);
        for (const std::string& name : standIns)
            if (std::find(kept.begin(), kept.end(), name) == kept.end())
                ClearIfDead(JoinHostPath(resolved->Host, name), now);
    } catch (const std::bad_alloc&) {
        // Clearing is a courtesy; what is left stays for the next run.
    }
}

void AllowUnnamedFiles(bool allowed) {
    g_unnamedAllowed = allowed;
}

} // namespace platform
