/*
 * Composes the path from left to right once TargetOfKey has told whether the key names a
 * directory, a file or nothing.
 */
#include "search/EntryPath.h"

#include "catalog/EntryKey.h"
#include "catalog/FileEntry.h"
#include "catalog/LongList.h"

std::string DirListEntryPath(char drive, const TOutlineDirList& dirList, std::int32_t dirNo,
                             std::int32_t fileNo) {
    const TKeyTarget target = TargetOfKey(dirList, dirNo, fileNo);
    if (target == TKeyTarget::Nothing) return {};
    std::string path;
    if (drive != '\0') {
        path += drive;
        path += ':';
    }
    path += dirList.DirPath(dirNo);
    path += '\\';
    // For a directory the path ends with the backslash added above.
    if (target == TKeyTarget::File) path += dirList.Dir(dirNo)->Files->Name(fileNo);
    return path;
}
