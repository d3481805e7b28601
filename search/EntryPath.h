#pragma once

#include <cstdint>
#include <string>

class TOutlineDirList;

// The path of a directory or file of a directory list read from a catalog file: the drive
// letter, a colon, the directory's path and a backslash ("e:\dos\util\"), followed by the
// file's name when fileNo is an index of the directory's file list ("e:\dos\util\edit.com").
// The root gives "e:\". Empty when dirNo is not a directory of the list. Without a drive letter
// (0) the path starts with the backslash.
std::string DirListEntryPath(char drive, const TOutlineDirList& dirList, std::int32_t dirNo,
                             std::int32_t fileNo);
