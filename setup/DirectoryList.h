#pragma once

#include <optional>
#include <string>
#include <vector>

// What DlgDirList shows for a directory: its subdirectories as "[name]", the parent as "[..]"
// (not in a root) and the drives as "[-c-]", and the path it leaves in the path field.
struct DirectoryListing {
    std::string Path; // lower case, "c:\volutrak" or "c:\"
    std::vector<std::string> Entries;
};

// The listing of a DOS directory; nothing when it does not exist. drivesOnly lists the drives.
std::optional<DirectoryListing> ListDirectory(const std::string& path, bool drivesOnly = false);
// DlgDirSelect and the next listing: the path an entry of a listing leads to.
std::string SelectedPath(const DirectoryListing& listing, const std::string& entry);
