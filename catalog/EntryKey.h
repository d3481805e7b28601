#pragma once

#include <cstdint>

class TOutlineDirList;

// The key of a remark or a search hit: a directory's number in tree order (the root is 1) and
// -1 for the directory itself or the index of a file in the directory's file list.
enum class TKeyTarget {
    Nothing,   // the key names no entry of the medium (foreign or damaged)
    Directory, // the directory dirNo itself
    File,      // file fileNo of directory dirNo
};

// What a key names on a medium of dirCount directories. fileCount(dirNo) gives the number of
// files of a directory; it is called only for a directory of the medium.
template <class FileCount>
TKeyTarget TargetOfKey(std::int32_t dirNo, std::int32_t fileNo, std::int32_t dirCount,
                       FileCount&& fileCount) {
    if (dirNo < 1 || dirNo > dirCount || fileNo < -1) return TKeyTarget::Nothing;
    if (fileNo == -1) return TKeyTarget::Directory;
    return fileNo < fileCount(dirNo) ? TKeyTarget::File : TKeyTarget::Nothing;
}

// TargetOfKey for a directory list read from a catalog file (item 0 is the nil item).
TKeyTarget TargetOfKey(const TOutlineDirList& dirList, std::int32_t dirNo, std::int32_t fileNo);
