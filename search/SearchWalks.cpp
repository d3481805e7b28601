#include "search/SearchWalks.h"

#include <algorithm>
#include <limits>

#include "catalog/CommentList.h"
#include "catalog/FileEntry.h"
#include "catalog/LongList.h"
#include "search/TextMatcher.h"

namespace {

constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt32 = std::numeric_limits<std::int32_t>::min();

// The first index an "only below" walk may not enter; beyond every index without a stop.
std::int32_t StopOf(const TSearchParams& params) {
    return params.OnlyBelow && params.StopIndex >= 0 ? params.StopIndex : kMaxInt32;
}

bool MatchesName(const TMatchTerm& term, const char* name) {
    return name != nullptr && term.Match(name) >= 0;
}

} // namespace

bool SearchDirSource(const IDirSource& source, const TSearchParams& params, std::int32_t& index,
                     std::int32_t& subIndex) {
    // Names are always compared without case, whatever the user chose.
    const TMatchTerm term(params.SearchText.c_str(), params.WholeWord, false);
    const std::int32_t count = source.ItemCount();
    const std::int32_t stop = StopOf(params);
    for (std::int32_t i = std::max(index, 1); i <= count && i < stop; ++i) {
        if (params.SearchDirs && subIndex == kDirName && MatchesName(term, source.ItemName(i))) {
            index = i;
            subIndex = params.SearchFiles ? kDirNameThenFiles : kDirName;
            return true;
        }
        if (params.SearchFiles) {
            if (const TFileList* files = source.ItemFiles(i)) {
                const std::int32_t fileCount = files->Count();
                for (std::int32_t j = std::max(subIndex, 0); j < fileCount; ++j) {
                    if (term.Match(files->Get(j).Name) >= 0) {
                        index = i;
                        subIndex = j;
                        return true;
                    }
                }
            }
        }
        subIndex = kDirName;
    }
    return false;
}

bool SearchDirList(const TOutlineDirList& dirList, const TSearchParams& params, std::int32_t& index,
                   std::int32_t& subIndex) {
    return SearchDirSource(TDirListSource(dirList), params, index, subIndex);
}

bool SearchComments(const TFileCommentList& remarks, const TSearchParams& params,
                    std::int32_t& dirKey, std::int32_t& fileKey, std::int32_t& textPos) {
    const TMatchTerm term(params.SearchText.c_str(), params.WholeWord, params.MatchCase);
    const std::int32_t stop = StopOf(params);
    std::int32_t first = 0;
    remarks.FindComment(dirKey, fileKey, first);
    const std::int32_t count = remarks.Count();
    for (std::int32_t k = first; k < count; ++k) {
        const TCommentRecord* remark = remarks.Comment(k);
        if (remark->DirNo >= stop) return false;
        const std::int32_t pos = term.Match(remark->Text);
        if (pos >= 0) {
            dirKey = remark->DirNo;
            fileKey = remark->FileNo;
            textPos = pos;
            return true;
        }
    }
    return false;
}

bool AdvanceSearchPosition(const TSearchParams& params, std::int32_t& index,
                           std::int32_t& subIndex) {
    if (params.SearchRemarks) {
        if (subIndex < kMaxInt32) {
            ++subIndex;
            return true;
        }
        if (index == kMaxInt32) return false;
        ++index;
        subIndex = kMinInt32;
        return true;
    }
    if (subIndex == kDirNameThenFiles) {
        subIndex = 0;
        return true;
    }
    if (subIndex == kDirName || subIndex == kMaxInt32) {
        if (index == kMaxInt32) return false;
        ++index;
        subIndex = kDirName;
        return true;
    }
    ++subIndex;
    return true;
}

std::int32_t SubtreeStopIndex(const IDirSource& source, std::int32_t selected) {
    const std::int32_t count = source.ItemCount();
    if (selected < 1 || selected > count) return -1;
    const std::int32_t level = source.ItemLevel(selected);
    for (std::int32_t i = selected + 1; i <= count; ++i)
        if (source.ItemLevel(i) <= level) return i;
    return -1;
}
