#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/ResultCode.h"

class TFileCommentList;
class TMediumIndex;

// A remark whose entry is no longer on the medium: the entry's full DOS path as it was
// ("E:\DOCS\OLD.TXT", a directory without a trailing backslash; empty for a remark whose key
// named no entry at all) and the remark's text.
struct TLostRemark {
    std::string Path;
    std::string Text;
    bool operator==(const TLostRemark&) const = default;
};

// Moves the remarks of a medium read before (keys in the numbering of before) to the entries
// of the same path in after: a directory's remark to the directory, a file's to the file. Paths
// are compared exactly first; a remark left over then goes to an entry without one whose path
// equals its own with a-z and A-Z taken as equal. carried (emptied by the caller) receives
// the remarks in the numbering of after; every other remark is appended to lost, its path
// given with drive. Codes: 0, -5 no memory (carried and lost are incomplete then).
ResultCode CarryRemarksOver(const TMediumIndex& before, const TFileCommentList& remarks,
                            const TMediumIndex& after, char drive, TFileCommentList& carried,
                            std::vector<TLostRemark>& lost);

// CarryRemarksOver for a medium read again with the directories and files of index in the same
// places under the same names: every remark keeps its key, but one whose key names no entry,
// which is appended to lost without a path. False, with carried and lost left alone, where two
// subdirectories of one directory or two files of a directory holding a remarked file may share
// a name, which CarryRemarksOver must settle. Throws std::bad_alloc.
bool KeepRemarkKeys(const TMediumIndex& index, const TFileCommentList& remarks,
                    TFileCommentList& carried, std::vector<TLostRemark>& lost);
