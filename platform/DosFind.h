#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/DosDateTime.h"

namespace platform {

// DOS attribute bits.
enum : std::uint8_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

struct DirectoryListing; // the sorted entries of one directory, read for one search

// One found entry. Name is the entry's DOS name (DosNameOf); Size is 64-bit (0 for
// directories); Time is its local DOS stamp (0 when out of range). Device and Inode identify
// the host entry so that walks can stay on one file system and detect repeats ("." and ".."
// carry the directory's own time; ".." the inode of the parent).
struct TSearchRec {
    std::string Name;
    std::uint8_t Attr = 0;
    std::uint64_t Size = 0;
    DosStamp Time = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;

    // Search state, owned by the record; FindClose releases it.
    std::shared_ptr<const DirectoryListing> m_listing;
    std::size_t m_next = 0;
    std::string m_pattern; // empty: every name matches
    int m_attr = 0;
};

// Starts a directory search: pattern is a DOS path whose last component may hold '*' and '?'
// ("E:\DOS\*.*"). attr selects the entries as DOS does: plain files always; hidden, system
// and directories only when their bit is asked for; "." and ".." with directories (not in a
// root); the volume label only when faVolumeID is asked for and only in a root, as the first
// entry (faVolumeID alone: the label only). Entries come sorted by name (a-z equal to A-Z,
// then byte order); links are reported, never followed.
// Returns 0 and fills rec with the first entry, or a DOS error (kDosNoMoreFiles when nothing
// matches, kDosPathNotFound when the directory is missing or cannot be read).
int FindFirst(std::string_view pattern, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
// What keeps the directory of a search of all entries open after FindClose, so that the
// searches of its subdirectories open them in it rather than by their paths, until released.
std::shared_ptr<const void> KeepSearchDirectory(const TSearchRec& rec);

// DOS wildcard matching of one name, case-insensitive: '*' any run of characters, '?' one
// character other than '.', trailing '?' of a part may match nothing ("FILE????.TXT" matches
// "FILE.TXT"); "*.*" matches every name and "NAME.*" also matches "NAME".
bool MatchDosPattern(std::string_view pattern, std::string_view name);

} // namespace platform
