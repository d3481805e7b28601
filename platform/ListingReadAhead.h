#pragma once

#include <memory>
#include <string>

#include "platform/DirectoryListing.h"

namespace platform {

// The listing of a host directory for a directory search, or nullptr (errno set) when it cannot
// be read. A walk lists a directory with its subdirectories (walking) and then descends into
// them depth first; for such a search a small pool of threads reads the subdirectories'
// listings ahead, in the order the walk will ask for them, each opened in its parent directory
// (kept open meanwhile), and the caller reads what comes next itself rather than wait. A
// listing read ahead is handed out once, while the directory still has the inode, modification
// and change time it had when read (else it is read again): whatever adds, removes or renames
// an entry in it, or moves the directory itself, changes them. At most 256 listings and
// 131 072 entries wait read ahead, and at most 192 directories are kept open; a search of a
// directory that was not foreseen drops them, and so does a second without any search.
// VOLUTRAK_WALK_THREADS (1 to 4, at most the number of cores, read at the start of each walk) is
// the number of threads that list, the caller's included; 1 lists everything on the caller's
// thread. Entries are not stamped yet (StampListing). walkGoesOn is set when the listing
// continues a walk on the caller's thread alone, begun with an earlier listing.
std::shared_ptr<DirectoryListing> ListDirectoryAhead(const std::string& hostDir, bool walking,
                                                     bool& walkGoesOn);

} // namespace platform
