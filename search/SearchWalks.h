#pragma once

#include <cstdint>

#include "search/DirSource.h"
#include "search/SearchParams.h"

class TFileCommentList;
class TMediumIndex;
class TOutlineDirList;

// The name walk over a numbered directory source. From (index, subIndex) on it visits the
// directories in tree order, each with its name (when SearchDirs and subIndex is kDirName) and
// then its files from max(subIndex, 0) (when SearchFiles), matching without case. On a hit it
// returns true with index at the directory and subIndex at the file, or kDirName /
// kDirNameThenFiles (file names searched too) for the directory's name. With OnlyBelow it ends
// without a hit at params.StopIndex (unless that is -1).
bool SearchDirSource(const IDirSource& source, const TSearchParams& params, std::int32_t& index,
                     std::int32_t& subIndex);

// The name walk over a directory list read from a catalog file.
bool SearchDirList(const TOutlineDirList& dirList, const TSearchParams& params, std::int32_t& index,
                   std::int32_t& subIndex);

// The name walk over a medium index, whose directories are numbered like those of a directory
// list read from the same data file.
bool SearchMediumIndex(const TMediumIndex& mediumIndex, const TSearchParams& params,
                       std::int32_t& index, std::int32_t& subIndex);

// The remark walk: from the first remark whose key is at or after (dirKey, fileKey), in key
// order, the first remark whose text matches (with the user's case option). On a hit the key
// and the byte position of the term in the text are returned. With OnlyBelow it ends without a
// hit at the first remark whose DirNo is at or beyond params.StopIndex (unless that is -1).
bool SearchComments(const TFileCommentList& remarks, const TSearchParams& params,
                    std::int32_t& dirKey, std::int32_t& fileKey, std::int32_t& textPos);

// Moves a position that a walk has just returned with a hit to where the next walk resumes:
// in name mode after a directory name to the next directory (kDirName) or to its first file
// (kDirNameThenFiles), after a file to the next file; in remark mode to the key just after the
// hit, so a directory's own remark is followed by those of its files. False when no position
// can follow the hit (a remark key at the very end of the 32-bit range): the search is over.
bool AdvanceSearchPosition(const TSearchParams& params, std::int32_t& index,
                           std::int32_t& subIndex);

// The stop index of an "only below" search from item `selected`: the first item after its
// subtree (the next sibling of the nearest of selected and its ancestors that has one), or -1
// when the subtree reaches the end of the tree.
std::int32_t SubtreeStopIndex(const IDirSource& source, std::int32_t selected);
