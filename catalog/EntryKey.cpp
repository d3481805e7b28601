/*
 * Resolves a key against a directory list; the count leaves out nil item 0, and a missing file
 * list means zero files.
 */
#include "catalog/EntryKey.h"

#include "catalog/FileEntry.h"
#include "catalog/LongList.h"

TKeyTarget TargetOfKey(const TOutlineDirList& dirList, std::int32_t dirNo, std::int32_t fileNo) {
    return TargetOfKey(dirNo, fileNo, dirList.Count() - 1, [&dirList](std::int32_t dir) {
        const TDirItem* item = dirList.Dir(dir);
        return item && item->Files ? item->Files->Count() : 0;
    });
}
