#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/DriveTable.h"

namespace platform {

// A DOS path resolved against the drive table (see HostPathOf for the rules).
struct ResolvedDosPath {
    std::string Host; // the host path
    const Drive* DriveOf = nullptr;
    bool IsRoot = false;       // the path names the drive's root directory
    std::string LastComponent; // the last component as given (DOS form), empty for the root
};

// Splits and resolves a DOS path; empty when it has no drive letter or the letter is not mapped.
// Components before the last resolve to directories only, and so does the last one when
// namesDirectory is set.
std::optional<ResolvedDosPath> ResolveDosPath(std::string_view dosPath,
                                              bool namesDirectory = false);

// Into resolved, whose room serves again: the host path a DOS path names when every component
// exists as given, without looking at the disk (LastComponent stays empty). False, resolved
// unchanged, when the path has no drive letter or the letter is not mapped.
bool ExactDosPath(std::string_view dosPath, ResolvedDosPath& resolved);

// A host name in its DOS form and back: the backslash that a host name may contain is shown as
// U+F05C, a character of the private use area, since '\' separates DOS path components.
std::string HostNameOf(std::string_view dosName);

} // namespace platform
