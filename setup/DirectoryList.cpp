/*
 * Turns a DOS directory into list box entries and a chosen entry back into a path. ListDirectory
 * normalises the path, collects bracketed subdirectory names and appends the drives; SelectedPath
 * takes the brackets off again. It relies on that entry format and on the normalised Path, so the
 * two functions have to change together.
 */
#include "setup/DirectoryList.h"

#include <algorithm>

#include "platform/Charset.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/DriveTable.h"

namespace {

bool IsRoot(const std::string& path) {
    return path.size() == 3 && path[1] == ':' && path[2] == '\\';
}

} // namespace

std::optional<DirectoryListing> ListDirectory(const std::string& path, bool drivesOnly) {
    std::string dir = platform::AnsiLower(path);
    // A bare "c:" becomes the root "c:\", while "c:\volutrak\" loses its last backslash; the
    // three-character root keeps its own.
    if (dir.size() == 2 && dir[1] == ':') dir += '\\';
    if (dir.size() > 3 && dir.ends_with('\\')) dir.pop_back();
    if (dir.size() < 3 || dir[1] != ':' || !platform::DirectoryExists(dir)) return std::nullopt;

    DirectoryListing listing{dir, {}};
    if (!drivesOnly) {
        std::vector<std::string> subdirectories;
        platform::TSearchRec rec;
        const std::string pattern = IsRoot(dir) ? dir + "*.*" : dir + "\\*.*";
        for (int found = platform::FindFirst(pattern, platform::faDirectory, rec); found == 0;
             found = platform::FindNext(rec)) {
            // A DOS search for directories returns plain files too, hence the attribute test. ".."
            // passes and becomes "[..]".
            if ((rec.Attr & platform::faDirectory) && rec.Name != ".")
                subdirectories.push_back("[" + platform::AnsiLower(rec.Name) + "]");
        }
        platform::FindClose(rec);
        std::sort(subdirectories.begin(), subdirectories.end());
        listing.Entries = std::move(subdirectories);
    }
    for (const platform::Drive& drive : platform::CurrentDrives().Drives()) {
        const char letter = static_cast<char>(drive.Letter - 'A' + 'a');
        listing.Entries.push_back(std::string("[-") + letter + "-]");
    }
    return listing;
}

std::string SelectedPath(const DirectoryListing& listing, const std::string& entry) {
    if (entry.size() == 5 && entry.starts_with("[-") && entry.ends_with("-]"))
        return std::string(1, entry[2]) + ":\\";
    const std::string name = entry.size() > 2 ? entry.substr(1, entry.size() - 2) : entry;
    if (name == "..") {
        // In "c:\volutrak" the last backslash is at index 2, so the parent is "c:\"; "c:\a\b" has
        // it at 4 and gives "c:\a".
        const std::size_t slash = listing.Path.rfind('\\');
        return slash <= 2 ? listing.Path.substr(0, 3) : listing.Path.substr(0, slash);
    }
    return IsRoot(listing.Path) ? listing.Path + name : listing.Path + "\\" + name;
}
