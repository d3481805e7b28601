#include "search/EntryPath.h"

#include "catalog/FileEntry.h"
#include "catalog/LongList.h"

std::string DirListEntryPath(char drive, const TOutlineDirList& dirList, std::int32_t dirNo,
                             std::int32_t fileNo) {
    const TDirItem* dir = dirNo >= 1 ? dirList.Dir(dirNo) : nullptr;
    if (dir == nullptr) return {};
    std::string path;
    if (drive != '\0') {
        path += drive;
        path += ':';
    }
    path += dirList.DirPath(dirNo);
    path += '\\';
    if (fileNo >= 0 && dir->Files && fileNo < dir->Files->Count())
        path += dir->Files->Get(fileNo).Name;
    return path;
}
