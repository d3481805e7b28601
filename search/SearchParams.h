#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The search term and options shared by the search dialog and both searches.
struct TSearchParams {
    static constexpr std::size_t kMaxSearchText = 80; // bytes, never cutting a character

    std::string SearchText;
    std::int32_t StopIndex = -1; // tree index before which an "only below" walk stops; -1: none
    bool SeveralMedia = false;   // the dialog's form: search across media
    bool SearchDirs = false;     // match directory names
    bool SearchFiles = false;    // match file names
    bool SearchRemarks = false;  // match remark texts instead of names (remark mode)
    bool WholeWord = false;
    bool MatchCase = false; // remark mode only; names are always compared without case
    bool OnlyBelow = false; // only the selected directory and its subtree
};

// Special values of the search position.
inline constexpr std::int32_t kNoSearch = -1;         // SearchIndex: no search under way
inline constexpr std::int32_t kDirName = -1;          // SearchSubIndex: the directory's own name
inline constexpr std::int32_t kDirNameThenFiles = -2; // a directory name hit, files follow

// Where the search on the current medium resumes. In name mode SearchIndex is a directory's
// tree index and SearchSubIndex a file index in its list (or one of the values above); in
// remark mode the two are the key (DirNo, FileNo) of the remark store.
struct TSearchPosition {
    std::int32_t SearchIndex = kNoSearch;
    std::int32_t SearchSubIndex = kDirName;
};
