/*
 * Adds up directories, files and bytes per medium and finds its newest and oldest date. The media
 * are the one named on the command line or the whole catalog, read and printed one after the
 * other. A medium that cannot be read is skipped, the rest still appear, and the exit status tells
 * of the gap.
 */
#include <string>

#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextFormat.h"

namespace cli {

namespace {

// "YYYY-MM-DD HH:MM:SS", empty for no valid stamp.
std::string FormatStamp(platform::DosStamp stamp) {
    // An invalid date drops the time as well.
    const std::string date = FormatDate(stamp);
    return date.empty() ? date : date + " " + FormatTime(stamp);
}

} // namespace

// Per medium: NAME, DIRS, FILES, BYTES, NEWEST, OLDEST (the dates of its files and
// directories; entries without a valid date do not count).
int RunStats(TConsole& console, const CommandLine& line) {
    TCatalog catalog;
    bool complete = true;
    if (const int status = OpenCatalog(console, line.CatalogDir, catalog, complete)) return status;
    std::vector<const TMediumRecord*> media;
    if (!line.Arguments.empty()) {
        const TMediumRecord* medium = FindNamedMedium(console, catalog.Media, line.Arguments[0]);
        if (!medium) return kExitUsage;
        media.push_back(medium);
    } else {
        for (const auto& record : catalog.Media)
            media.push_back(record.get());
    }
    for (const TMediumRecord* medium : media) {
        TOutlineDirList dirs;
        if (!ReadContents(console, *medium, dirs)) {
            complete = false;
            continue;
        }
        std::uint64_t dirCount = 0, fileCount = 0, bytes = 0;
        // 0 means no date found yet, so the first valid stamp becomes both newest and oldest.
        platform::DosStamp newest = 0, oldest = 0;
        ForEachEntry(dirs, medium->Info->Drive, [&](const TEntryView& entry) {
            if (entry.Depth == 0) return true; // the root is the medium itself
            // A negative FileNo marks a directory.
            ++(entry.FileNo < 0 ? dirCount : fileCount);
            bytes += entry.Size;
            // Comes after the counting, so an entry without a valid date still adds to the counts
            // and bytes and is left out of the two dates only.
            if (FormatDate(entry.Time).empty()) return true;
            if (newest == 0 || entry.Time > newest) newest = entry.Time;
            if (oldest == 0 || entry.Time < oldest) oldest = entry.Time;
            return true;
        });
        const std::string dirsText = std::to_string(dirCount),
                          filesText = std::to_string(fileCount);
        const std::string bytesText = std::to_string(bytes);
        const std::string newestText = FormatStamp(newest), oldestText = FormatStamp(oldest);
        console.Record({{"name", medium->Name, TFieldKind::Name},
                        {"dirs", dirsText, TFieldKind::Number},
                        {"files", filesText, TFieldKind::Number},
                        {"bytes", bytesText, TFieldKind::Number},
                        {"newest", newestText},
                        {"oldest", oldestText}});
    }
    // Covers both a catalog that opened incompletely and a medium skipped above.
    return complete ? kExitOk : kExitCatalogError;
}

} // namespace cli
