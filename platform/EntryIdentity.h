#pragma once

#include <cstdint>
#include <string_view>

#include "platform/DosFile.h"

namespace platform {

// The host identity of what a DOS path names ("E:" or "E:\" for a drive's root), a link
// followed to its target: the Device and Inode values that the entries of its listing are
// compared with (TSearchRec). False when it cannot be examined.
bool GetEntryIdentity(std::string_view path, std::uint64_t& device, std::uint64_t& inode);

// What tells one state of a file from another: the host entry, its size and its modification
// time to the nanosecond. A file written in place, replaced or made anew under the same name
// has another version.
struct FileVersion {
    std::uint64_t Device = 0, Inode = 0, Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::uint32_t ModifiedNanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};

// The version of the file a DOS path names, a link followed; false when it cannot be examined.
bool GetFileVersion(std::string_view path, FileVersion& version);
// The version of an open file.
bool GetFileVersion(HFILE file, FileVersion& version);

} // namespace platform
