#include "platform/FilePair.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/FileCallFault.h"
#include "platform/HostPath.h"
#include "platform/StandInName.h"

namespace platform {

namespace {

constexpr std::string_view kRecordMagic = "VTPAIR 1\n";
constexpr std::size_t kMaxRecordBytes = 4096;

std::string IdText(const std::optional<HostFileId>& id) {
    if (!id) return "-";
    return std::to_string(id->Device) + ":" + std::to_string(id->Inode);
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseId(std::string_view text, std::optional<HostFileId>& id) {
    if (text == "-") {
        id.reset();
        return true;
    }
    const std::size_t colon = text.find(':');
    HostFileId parsed;
    if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), parsed.Device) ||
        !ParseNumber(text.substr(colon + 1), parsed.Inode))
        return false;
    id = parsed;
    return true;
}

// A name of an entry of the directory itself: no path, no line or field break.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\t\n\0", 4)) == std::string_view::npos;
}

// The next tab- or line-ended field of text from pos on; false when text ends first.
bool NextField(std::string_view text, std::size_t& pos, char end, std::string_view& field) {
    const std::size_t stop = text.find(end, pos);
    if (stop == std::string_view::npos) return false;
    field = text.substr(pos, stop - pos);
    pos = stop + 1;
    return true;
}

bool ParseMember(std::string_view text, std::size_t& pos, PairMember& member) {
    std::string_view target, standIn, created, replaced;
    if (!NextField(text, pos, '\t', target) || !NextField(text, pos, '\t', standIn) ||
        !NextField(text, pos, '\t', created) || !NextField(text, pos, '\n', replaced))
        return false;
    std::optional<HostFileId> newId;
    if (!IsPlainName(target) || IsStandInName(target) || !IsStandInName(standIn) ||
        !ParseId(created, newId) || !newId || !ParseId(replaced, member.Old))
        return false;
    member.Target = std::string(target);
    member.StandIn = std::string(standIn);
    member.New = *newId;
    return true;
}

// The host paths of a member's two names.
struct Paths {
    std::string Target;
    std::string StandIn;
};

// What a member's target holds now.
enum class Holds { New, Old, Other };

Holds TargetHolds(const PairMember& member, const Paths& paths) {
    const std::optional<HostFileId> now = HostFileIdOf(paths.Target);
    if (now == member.New) return Holds::New;
    return now == member.Old ? Holds::Old : Holds::Other;
}

bool StandInHolds(const std::string& standIn, const std::optional<HostFileId>& id) {
    return id && HostFileIdOf(standIn) == id;
}

// Puts the new file in place of the old one (or under a name that was free): the old one goes
// under the stand-in name where the file system can exchange names, else it is replaced at once.
bool Place(const Paths& paths, bool hadOld) {
    const char* from = paths.StandIn.c_str();
    const char* to = paths.Target.c_str();
    if (hadOld && RenameCall(from, to, RENAME_EXCHANGE) == 0) return true;
    if (hadOld && errno != EINVAL && errno != ENOSYS) return false;
    if (!hadOld && RenameCall(from, to, RENAME_NOREPLACE) == 0) return true;
    if (!hadOld && errno != EINVAL && errno != ENOSYS) return false;
    return RenameCall(from, to) == 0;
}

// Takes a placed new file back to its stand-in name and the old file back to its name; false
// when the old file is gone (replaced without an exchange) or the rename fails.
bool TakeBack(const PairMember& member, const Paths& paths) {
    if (member.Old) {
        return StandInHolds(paths.StandIn, member.Old) &&
               RenameCall(paths.StandIn.c_str(), paths.Target.c_str(), RENAME_EXCHANGE) == 0;
    }
    if (HostFileIdOf(paths.StandIn)) return false;
    return RenameCall(paths.Target.c_str(), paths.StandIn.c_str()) == 0;
}

PairOutcome PutNewInPlace(const FilePair& pair, const std::array<Paths, 2>& paths,
                          const std::string& recordPath) {
    if (!SyncHostDirectory(pair.Dir)) return PairOutcome::Unsettled;
    // The record goes only once no old file is left, so that a later run retries the rest.
    bool cleared = true;
    for (std::size_t i = 0; i < 2; ++i) {
        ::lremovexattr(paths[i].Target.c_str(), kUnpublishedMark);
        if (StandInHolds(paths[i].StandIn, pair.Members[i].Old) &&
            UnlinkCall(paths[i].StandIn.c_str()) != 0)
            cleared = false;
    }
    if (cleared) UnlinkCall(recordPath.c_str());
    return PairOutcome::New;
}

// Keeps errno of the failure that made the pair go back.
PairOutcome PutOldBack(const FilePair& pair, const std::array<Paths, 2>& paths,
                       const std::string& recordPath) {
    const int error = errno;
    const auto outcome = [error](PairOutcome settled) {
        errno = error;
        return settled;
    };
    for (std::size_t i = 2; i-- > 0;)
        if (TargetHolds(pair.Members[i], paths[i]) == Holds::New &&
            !TakeBack(pair.Members[i], paths[i]))
            return outcome(PairOutcome::Unsettled);
    if (!SyncHostDirectory(pair.Dir)) return PairOutcome::Unsettled;
    for (std::size_t i = 0; i < 2; ++i)
        if (StandInHolds(paths[i].StandIn, pair.Members[i].New))
            UnlinkCall(paths[i].StandIn.c_str());
    UnlinkCall(recordPath.c_str());
    return outcome(PairOutcome::Old);
}

} // namespace

std::optional<HostFileId> HostFileIdOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return HostFileId{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

std::string PairRecordPathOf(std::string_view targetPath) {
    const std::size_t nameStart = targetPath.rfind('/') + 1; // npos + 1 == 0
    const std::size_t dot = targetPath.rfind('.');
    const std::size_t stem =
        dot != std::string_view::npos && dot > nameStart ? dot : targetPath.size();
    return std::string(targetPath.substr(0, stem)) + ".JNL";
}

bool IsPairRecordName(std::string_view name) {
    return name.size() > 4 && name.ends_with(".JNL");
}

std::string EncodePairRecord(const FilePair& pair) {
    std::string bytes(kRecordMagic);
    for (const PairMember& member : pair.Members)
        bytes += member.Target + "\t" + member.StandIn + "\t" + IdText(member.New) + "\t" +
                 IdText(member.Old) + "\n";
    return bytes;
}

std::optional<FilePair> DecodePairRecord(std::string_view bytes, std::string dir) {
    if (!bytes.starts_with(kRecordMagic)) return std::nullopt;
    FilePair pair{std::move(dir), {}};
    std::size_t pos = kRecordMagic.size();
    for (PairMember& member : pair.Members)
        if (!ParseMember(bytes, pos, member)) return std::nullopt;
    if (pos != bytes.size() || pair.Members[0].Target == pair.Members[1].Target ||
        pair.Members[0].StandIn == pair.Members[1].StandIn)
        return std::nullopt;
    return pair;
}

PairOutcome SettlePair(const FilePair& pair, const std::string& recordPath) {
    std::array<Paths, 2> paths;
    bool forward = true;
    for (std::size_t i = 0; i < 2; ++i) {
        const PairMember& member = pair.Members[i];
        paths[i] = {JoinHostPath(pair.Dir, member.Target), JoinHostPath(pair.Dir, member.StandIn)};
        const Holds holds = TargetHolds(member, paths[i]);
        forward = forward && (holds == Holds::New ||
                              (holds == Holds::Old && StandInHolds(paths[i].StandIn, member.New)));
    }
    for (std::size_t i = 0; forward && i < 2; ++i)
        if (TargetHolds(pair.Members[i], paths[i]) == Holds::Old)
            forward = Place(paths[i], pair.Members[i].Old.has_value());
    return forward ? PutNewInPlace(pair, paths, recordPath) : PutOldBack(pair, paths, recordPath);
}

void SettlePairRecord(const std::string& recordPath, std::vector<std::string>* keep) {
    struct Descriptor {
        int Fd;
        ~Descriptor() {
            if (Fd >= 0) ::close(Fd);
        }
    } const record{::open(recordPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (record.Fd < 0) return;
    struct stat opened {};
    // A live run holds its record locked until it has removed it; a record that has gone or
    // been replaced since it was opened is not this one.
    if (::fstat(record.Fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(record.Fd, LOCK_EX | LOCK_NB) != 0 ||
        HostFileIdOf(recordPath) != HostFileId{static_cast<std::uint64_t>(opened.st_dev),
                                               static_cast<std::uint64_t>(opened.st_ino)})
        return;
    std::string bytes(kMaxRecordBytes + 1, '\0');
    const ssize_t got = ::read(record.Fd, bytes.data(), bytes.size());
    if (got <= 0 || static_cast<std::size_t>(got) > kMaxRecordBytes) return;
    bytes.resize(static_cast<std::size_t>(got));
    const std::size_t slash = recordPath.rfind('/');
    const std::optional<FilePair> pair =
        DecodePairRecord(bytes, recordPath.substr(0, slash == 0 ? 1 : slash));
    if (pair && SettlePair(*pair, recordPath) == PairOutcome::Unsettled && keep)
        for (const PairMember& member : pair->Members)
            keep->push_back(member.StandIn);
}

} // namespace platform
