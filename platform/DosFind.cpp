#include "platform/DosFind.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/DirectoryListing.h"
#include "platform/DosError.h"
#include "platform/DosPath.h"
#include "platform/DosPathResolve.h"
#include "platform/DosStampCache.h"
#include "platform/DriveTable.h"
#include "platform/HostEntry.h"
#include "platform/ListingReadAhead.h"
#include "platform/NameCompare.h"

namespace platform {

namespace {

constexpr int kSelectingBits = faHidden | faSysFile | faVolumeID | faDirectory;

std::atomic<unsigned> g_latencyMicroseconds{0};

// The attributes that the type and mode of a host entry give: all but hidden, which its name
// gives.
std::uint8_t ModeAttributes(mode_t mode) {
    std::uint8_t attr = 0;
    if (S_ISDIR(mode))
        attr |= faDirectory;
    else if (S_ISREG(mode) || S_ISLNK(mode))
        attr |= faArchive;
    else
        attr |= faSysFile;
    if (!S_ISLNK(mode) && !(mode & S_IWUSR)) attr |= faReadOnly;
    return attr;
}

// The entry of a host entry from its stat data, its name and DOS stamp left out.
DirectoryListing::Entry EntryOf(const struct stat& st, std::uint8_t attr) {
    return {.Size = DosSizeOf(st),
            .Device = st.st_dev,
            .Inode = st.st_ino,
            .HostTime = st.st_mtime,
            .Attr = attr};
}

// The first 16 bytes of a name with a-z as A-Z, zero-padded, as two big-endian numbers: they
// order most names of a directory without a byte-wise comparison.
struct SortKey {
    std::uint64_t High = 0, Low = 0;
    std::uint32_t Index = 0;
};

// Eight bytes as a big-endian number, a-z taken as A-Z.
std::uint64_t UpperWord(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return AsciiUpperBytes(word);
}

// What keeps the first n bytes (0..8) of a big-endian word.
constexpr auto kFirstBytes = [] {
    std::array<std::uint64_t, 9> masks{};
    for (std::size_t n = 1; n <= 8; ++n)
        masks[n] = ~std::uint64_t{0} << (64 - 8 * n);
    return masks;
}();

// name must be followed by at least 16 readable bytes, so that two fixed loads suffice.
SortKey MakeSortKey(const char* name, std::size_t length, std::uint32_t index) {
    length = std::min<std::size_t>(length, 16);
    const std::size_t high = std::min<std::size_t>(length, 8);
    return {UpperWord(name) & kFirstBytes[high], UpperWord(name + 8) & kFirstBytes[length - high],
            index};
}

// The names of a listing as they are read, one after the other. Its room only grows, and a name
// is copied a word at a time: names are short, and a call of memcpy costs more than the copy.
class NameScratch {
public:
    // What a word-wise copy may write, and MakeSortKey read, behind the last name.
    static constexpr std::size_t kSlack = 16;

    void Clear() { m_used = 0; }
    std::size_t Size() const { return m_used; }
    const char* Data() const { return m_bytes.data(); }

    // Makes room for names of more bytes in all behind those kept.
    void MakeRoom(std::size_t more) {
        if (m_bytes.size() < m_used + more + kSlack) m_bytes.resize(m_used + more + kSlack);
    }

    // Appends a name within the room made, whose bytes may be read in whole words up to its end.
    // Returns where it begins.
    const char* AppendWords(const char* name, std::size_t length) {
        char* const to = m_bytes.data() + m_used;
        for (std::size_t at = 0; at < length; at += 8)
            std::memcpy(to + at, name + at, 8);
        m_used += length;
        return to;
    }

    // Appends a name, making room for it and for more bytes of names behind it.
    const char* Append(std::string_view name, std::size_t more) {
        MakeRoom(name.size() + more);
        char* const to = m_bytes.data() + m_used;
        std::memcpy(to, name.data(), name.size());
        m_used += name.size();
        return to;
    }

private:
    std::string m_bytes;
    std::size_t m_used = 0;
};

std::atomic<std::size_t> g_openDirectories{0};

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

// The open directory of a descriptor that open returned (nullptr, errno kept, when it failed).
std::shared_ptr<const OpenDirectory> AdoptDirectory(int fd) {
    if (fd < 0) return nullptr;
    try {
        return std::make_shared<const OpenDirectory>(fd);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        throw;
    }
}

// Room for the raw entries of one getdents64 call, kept per thread between listings, and 16
// bytes more, so that a name can be read a word at a time up to its end, and its first 16
// bytes at once.
constexpr std::size_t kDirentBufferSize = 32 * 1024;

char* DirentBuffer() {
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer = std::make_unique<char[]>(kDirentBufferSize + 16);
    return buffer.get();
}

// The fields of one raw record of getdents64 (the layout of struct dirent64).
struct RawEntry {
    std::uint64_t Inode = 0;
    std::string_view Name;
};

std::size_t RawEntryLength(const char* record) {
    unsigned short length = 0;
    std::memcpy(&length, record + offsetof(struct dirent64, d_reclen), sizeof length);
    return length;
}

RawEntry ReadRawEntry(const char* record) {
    RawEntry raw;
    std::memcpy(&raw.Inode, record + offsetof(struct dirent64, d_ino), sizeof raw.Inode);
    // The name ends with a null byte and the record is padded to a multiple of eight bytes
    // after it: the null byte is the first among the record's last eight that belongs to the
    // name. Found without a loop: the bytes before the name are set, and the lowest byte that
    // the carry trick marks is the first null byte.
    constexpr std::size_t kName = offsetof(struct dirent64, d_name);
    const std::size_t last = RawEntryLength(record) - 8;
    std::uint64_t word = 0;
    std::memcpy(&word, record + last, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    if (last < kName) word |= (std::uint64_t{1} << (8 * (kName - last))) - 1;
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    const std::uint64_t nulls = (word - kOnes) & ~word & (0x80 * kOnes);
    const std::size_t end = last + static_cast<std::size_t>(std::countr_zero(nulls)) / 8;
    raw.Name = std::string_view(record + kName, end - kName);
    return raw;
}

bool IsDotName(std::string_view name) {
    return name.size() <= 2 && name[0] == '.' && (name.size() == 1 || name[1] == '.');
}

// The first backslash at or behind from, or end.
const char* NextBackslash(const char* from, const char* end) {
    const void* found = std::memchr(from, '\\', static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// Reads a directory in one pass: getdents64 and one fstatat per entry on the directory's
// descriptor, links not followed; entries that vanish meanwhile are left out. "." and ".."
// carry self, the directory's own time and attributes, as DOS writes both when it makes a
// directory. getdents64 rather than readdir: a directory stream costs one fstat and two fcntl
// per directory more, and a walk lists many small directories.
void ReadListing(int fd, DirectoryListing::Entry self, DirectoryListing& listing) {
    char* const buffer = DirentBuffer();
    // Scratch space kept between listings: names and entries as read, and their order.
    thread_local NameScratch names;
    thread_local std::vector<DirectoryListing::Entry> found;
    thread_local std::vector<SortKey> order;
    names.Clear();
    found.clear();
    order.clear();
    names.Append(".", 0);
    self.NameOffset = 0;
    self.NameLength = 1;
    std::optional<DirectoryListing::Entry> parent;
    struct stat st {};
    SimulateSearchLatency();
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, kDirentBufferSize);
        if (got <= 0) break;
        const char* const end = buffer + got;
        // No name of the records is longer than they are.
        names.MakeRoom(static_cast<std::size_t>(got));
        // A backslash is rare in a name: one search of the records finds the next.
        const char* backslash = buffer;
        for (const char* record = buffer; record < end; record += RawEntryLength(record)) {
            const RawEntry entry = ReadRawEntry(record);
            if (IsDotName(entry.Name)) {
                if (entry.Name.size() == 2) {
                    parent = self;
                    parent->NameOffset = static_cast<std::uint32_t>(names.Size());
                    parent->NameLength = 2;
                    parent->Inode = entry.Inode;
                    names.Append("..", static_cast<std::size_t>(end - record));
                }
                continue;
            }
            SimulateSearchLatency();
            if (::fstatat(fd, entry.Name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            // Hidden by its name: "." and ".." were left out above.
            DirectoryListing::Entry& added = found.emplace_back(
                EntryOf(st, ModeAttributes(st.st_mode) | (entry.Name[0] == '.' ? faHidden : 0)));
            added.NameOffset = static_cast<std::uint32_t>(names.Size());
            if (backslash < entry.Name.data()) backslash = NextBackslash(entry.Name.data(), end);
            const char* const name =
                backslash >= entry.Name.data() + entry.Name.size()
                    ? names.AppendWords(entry.Name.data(), entry.Name.size())
                    : names.Append(DosNameOf(entry.Name), static_cast<std::size_t>(end - record));
            added.NameLength = static_cast<std::uint32_t>(names.Size() - added.NameOffset);
            order.push_back(
                MakeSortKey(name, added.NameLength, static_cast<std::uint32_t>(found.size() - 1)));
        }
    }

    listing.Names.assign(names.Data(), names.Size());
    std::sort(order.begin(), order.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.High != b.High) return a.High < b.High;
        if (a.Low != b.Low) return a.Low < b.Low;
        return CompareDosNames(listing.NameOf(found[a.Index]), listing.NameOf(found[b.Index])) < 0;
    });
    listing.Entries.clear();
    listing.Entries.reserve(found.size() + 2);
    listing.Entries.push_back(self);
    if (parent) listing.Entries.push_back(*parent);
    listing.DotEntries = listing.Entries.size();
    for (const SortKey& key : order)
        listing.Entries.push_back(found[key.Index]);
}

bool IsReadableDirectory(const std::string& hostDir) {
    const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The listing of a host directory with its DOS stamps, or nullptr (errno set) when it cannot be
// read.
std::shared_ptr<const DirectoryListing> ListDirectory(const std::string& hostDir, bool walking) {
    bool walkGoesOn = false;
    std::shared_ptr<DirectoryListing> listing = ListDirectoryAhead(hostDir, walking, walkGoesOn);
    if (listing) StampListing(*listing, walkGoesOn);
    return listing;
}

// A listing that starts with the volume label entry, followed by the root's other entries
// unless only the label was asked for.
std::shared_ptr<const DirectoryListing>
WithLabel(const std::string& label, const std::string& hostDir, const DirectoryListing* entries) {
    auto listing = std::make_shared<DirectoryListing>();
    if (entries) listing->Names = entries->Names;
    DirectoryListing::Entry entry;
    struct stat st {};
    if (::stat(hostDir.c_str(), &st) == 0) entry.Time = DosStampFromUnix(st.st_mtime);
    entry.Device = st.st_dev;
    entry.Inode = st.st_ino;
    entry.NameOffset = static_cast<std::uint32_t>(listing->Names.size());
    entry.NameLength = static_cast<std::uint32_t>(label.size());
    entry.Attr = faVolumeID;
    listing->Names += label;
    listing->Entries.push_back(entry);
    if (entries)
        listing->Entries.insert(listing->Entries.end(),
                                entries->Entries.begin() +
                                    static_cast<std::ptrdiff_t>(entries->DotEntries),
                                entries->Entries.end());
    return listing;
}

int Finish(int error) {
    SetLastDosError(static_cast<DosError>(error));
    return error;
}

} // namespace

OpenDirectory::OpenDirectory(int fd) : m_fd(fd) {
    ++g_openDirectories;
}

OpenDirectory::~OpenDirectory() {
    ::close(m_fd);
    --g_openDirectories;
}

std::size_t OpenDirectory::OpenCount() {
    return g_openDirectories.load(std::memory_order_relaxed);
}

std::shared_ptr<const OpenDirectory> OpenDirectory::Open(const std::string& hostPath) {
    return AdoptDirectory(::open(hostPath.c_str(), kOpenFlags));
}

std::shared_ptr<const OpenDirectory> OpenDirectory::OpenIn(const OpenDirectory& parent,
                                                           const std::string& name) {
    return AdoptDirectory(::openat(parent.Fd(), name.c_str(), kOpenFlags | O_NOFOLLOW));
}

std::shared_ptr<DirectoryListing> ReadDirectory(const std::string& hostDir, struct stat& dirStat) {
    const int fd = ::open(hostDir.c_str(), kOpenFlags);
    if (fd < 0) return nullptr;
    const OpenDirectory dir(fd);
    return ReadDirectory(dir, dirStat);
}

std::shared_ptr<DirectoryListing> ReadDirectory(const OpenDirectory& dir, struct stat& dirStat) {
    auto listing = std::make_shared<DirectoryListing>();
    if (!ReadDirectoryInto(dir, dirStat, *listing)) return nullptr;
    return listing;
}

bool ReadDirectoryInto(const OpenDirectory& dir, struct stat& dirStat, DirectoryListing& listing) {
    if (::fstat(dir.Fd(), &dirStat) != 0) return false;
    ReadListing(dir.Fd(), EntryOf(dirStat, ModeAttributes(dirStat.st_mode)), listing);
    return true;
}

void ReadDirectoryInto(const OpenDirectory& dir, const DirectoryListing::Entry& listed,
                       DirectoryListing& listing) {
    DirectoryListing::Entry self = listed;
    self.Attr &= static_cast<std::uint8_t>(~faHidden); // "." is never hidden
    ReadListing(dir.Fd(), self, listing);
}

void StampListing(DirectoryListing& listing, bool sameZone) {
    thread_local DosStampCache stamps; // the local offsets of whole days, kept between listings
    if (!sameZone) stamps.Revalidate();
    for (const DirectoryListing::Entry& entry : listing.Entries)
        stamps.Prefetch(entry.HostTime);
    for (DirectoryListing::Entry& entry : listing.Entries)
        entry.Time = stamps.Convert(entry.HostTime);
}

void SetSearchLatencyMicroseconds(unsigned microseconds) {
    g_latencyMicroseconds = microseconds;
}

void SimulateSearchLatency() {
    const unsigned microseconds = g_latencyMicroseconds.load(std::memory_order_relaxed);
    if (microseconds != 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

std::uint8_t DosAttributesOf(const struct stat& st, std::string_view name) {
    std::uint8_t attr = ModeAttributes(st.st_mode);
    if (!name.empty() && name[0] == '.' && !IsDotName(name)) attr |= faHidden;
    return attr;
}

std::uint64_t DosSizeOf(const struct stat& st) {
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

int FindFirst(std::string_view pattern, int attr, TSearchRec& rec) {
    FindClose(rec);
    if (pattern.size() < 2 || pattern[1] != ':') return Finish(kDosPathNotFound);
    std::size_t nameStart = pattern.size(); // behind the last separator, or behind "E:"
    while (nameStart > 2 && pattern[nameStart - 1] != '\\' && pattern[nameStart - 1] != '/')
        --nameStart;
    const std::string_view dirPath = pattern.substr(0, nameStart);
    const std::string_view name = pattern.substr(nameStart);
    try {
        thread_local ResolvedDosPath exact; // its room serves every search of the thread
        if (!ExactDosPath(dirPath, exact)) return Finish(kDosPathNotFound);
        if (name.empty()) return Finish(kDosNoMoreFiles);
        const ResolvedDosPath* dir = &exact;
        std::optional<ResolvedDosPath> resolved;
        const bool labelOnly = (attr & kSelectingBits) == faVolumeID;
        // A walk lists all of a directory's entries, its subdirectories included.
        const bool walking = (attr & faDirectory) && (name == "*.*" || name == "*");
        std::shared_ptr<const DirectoryListing> listing;
        const auto read = [&] {
            if (labelOnly) return IsReadableDirectory(dir->Host);
            listing = ListDirectory(dir->Host, walking);
            return listing != nullptr;
        };
        if (!read()) {
            // Not there as given: resolve the names case-insensitively and try once more.
            if (errno != ENOENT && errno != ENOTDIR) return Finish(kDosPathNotFound);
            resolved = ResolveDosPath(dirPath, true);
            if (resolved->Host == dir->Host) return Finish(kDosPathNotFound);
            dir = &*resolved;
            if (!read()) return Finish(kDosPathNotFound);
        }
        if ((attr & faVolumeID) && dir->IsRoot) {
            const std::string label = VolumeLabel(dir->DriveOf->Letter);
            if (!label.empty() && MatchDosPattern(name, label))
                listing = WithLabel(label, dir->Host, listing.get());
        }
        if (!listing) return Finish(kDosNoMoreFiles);
        rec.m_listing = std::move(listing);
        rec.m_next = dir->IsRoot ? rec.m_listing->DotEntries : 0;
        if (name == "*.*" || name == "*")
            rec.m_pattern.clear();
        else
            rec.m_pattern = name;
        rec.m_attr = attr;
    } catch (const std::bad_alloc&) {
        FindClose(rec);
        return Finish(kDosNotEnoughMemory);
    }
    return FindNext(rec);
}

int FindNext(TSearchRec& rec) {
    if (!rec.m_listing) return Finish(kDosNoMoreFiles);
    const DirectoryListing& listing = *rec.m_listing;
    const int rejected = kSelectingBits & ~rec.m_attr;
    const std::size_t count = listing.Entries.size();
    while (rec.m_next < count) {
        const DirectoryListing::Entry& entry = listing.Entries[rec.m_next++];
        if ((entry.Attr & rejected) != 0) continue;
        const std::string_view name = listing.NameOf(entry);
        if (!rec.m_pattern.empty() && !MatchDosPattern(rec.m_pattern, name)) continue;
        rec.Name.assign(name);
        rec.Attr = entry.Attr;
        rec.Size = entry.Size;
        rec.Time = entry.Time;
        rec.Device = entry.Device;
        rec.Inode = entry.Inode;
        return Finish(kDosOk);
    }
    return Finish(kDosNoMoreFiles);
}

std::shared_ptr<const void> KeepSearchDirectory(const TSearchRec& rec) {
    if (!rec.m_listing) return nullptr;
    return rec.m_listing->Dir;
}

void FindClose(TSearchRec& rec) {
    rec.m_listing.reset();
    rec.m_next = 0;
    rec.m_pattern.clear();
    rec.m_attr = 0;
}

} // namespace platform
