#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "platform/DosDateTime.h"

namespace platform {

// The entries of one host directory as a directory search hands them out.
struct DirectoryListing {
    struct Entry {
        std::uint32_t NameOffset = 0, NameLength = 0; // the DOS form of the name in Names
        std::uint64_t Size = 0;
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        std::int64_t HostTime = 0; // the modification time, seconds since 1970 (UTC)
        DosStamp Time = 0;         // HostTime as a local DOS stamp, once StampListing ran
        std::uint8_t Attr = 0;
    };
    std::string Names;          // all names, one after the other
    std::vector<Entry> Entries; // "." and ".." first, then the names sorted
    std::size_t DotEntries = 0;
    // The directory kept open, in a walk on the caller's thread, for its subdirectories.
    std::shared_ptr<const class OpenDirectory> Dir;

    std::string_view NameOf(const Entry& entry) const {
        return std::string_view(Names.data() + entry.NameOffset, entry.NameLength);
    }
};

// A host directory opened for reading, closed with the object.
class OpenDirectory {
public:
    // The directory at hostPath, or nullptr with errno set.
    static std::shared_ptr<const OpenDirectory> Open(const std::string& hostPath);
    // The subdirectory name of parent, a link not followed, or nullptr with errno set.
    static std::shared_ptr<const OpenDirectory> OpenIn(const OpenDirectory& parent,
                                                       const std::string& name);
    // How many are open in the process.
    static std::size_t OpenCount();

    explicit OpenDirectory(int fd);
    ~OpenDirectory();
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads the host directory hostDir, or the directory dir, its entries' links not followed, or
// returns nullptr with errno set when it cannot be read; dirStat receives the directory's own
// stat data. The entries' DOS stamps are left for StampListing, so that the local time zone is
// consulted by the thread that hands the listing out. Safe to call from any thread.
std::shared_ptr<DirectoryListing> ReadDirectory(const std::string& hostDir, struct stat& dirStat);
std::shared_ptr<DirectoryListing> ReadDirectory(const OpenDirectory& dir, struct stat& dirStat);
// ReadDirectory into listing, whose room for names and entries serves again (its Dir is left as
// it is); false, errno set, when dir cannot be read.
bool ReadDirectoryInto(const OpenDirectory& dir, struct stat& dirStat, DirectoryListing& listing);
// ReadDirectoryInto for a directory whose entry in its parent's listing is at hand: "." and ".."
// carry that entry's time and attributes, and the directory is not asked for them once more.
void ReadDirectoryInto(const OpenDirectory& dir, const DirectoryListing::Entry& listed,
                       DirectoryListing& listing);

// Turns the host times of the entries into local DOS stamps; sameZone when the local time zone
// is known to be the one of the thread's last listing (the listings of one walk share it).
void StampListing(DirectoryListing& listing, bool sameZone = false);

// A slow medium for benchmarks: every directory listing and every stat of an entry that the
// directory search makes waits this many microseconds more (0: none, the default).
void SetSearchLatencyMicroseconds(unsigned microseconds);

// Waits the latency set above, if any.
void SimulateSearchLatency();

} // namespace platform
