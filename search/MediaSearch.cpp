#include "search/MediaSearch.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "catalog/MediaList.h"
#include "catalog/MediumIndex.h"
#include "catalog/NameIndex.h"
#include "platform/EntryIdentity.h"
#include "platform/Messages.h"
#include "search/HitPaths.h"
#include "search/SearchWalks.h"

namespace {

enum class WalkEnd { Done, Stopped };

// The temporary lists of one search: the directories and files of the medium being searched
// and, in remark mode, its remarks. Each medium is read into the memory of the one before.
struct TSearchLists {
    TMediumIndex Index;
    std::unique_ptr<TFileCommentList> Remarks;
    TNameIndex Names;          // of the medium being searched, in a name search
    bool NamesCurrent = false; // Names was loaded, current and intact

    void Clear() {
        Index.Clear();
        if (Remarks) Remarks->Clear();
    }
};

// Reads the medium into the lists; Ok, or the code and the path of the first file that failed.
// The lists then hold what could be read (a data file up to its damage, a remarks file up to
// its first broken record).
ResultCode ReadIntoLists(const TMediumRecord& medium, TSearchLists& lists, std::string& failed) {
    const std::string& dataPath = medium.Info->FileName;
    ResultCode code = ReadMediumIndex(dataPath, lists.Index);
    if (code != ResultCode::Ok) failed = dataPath;
    if (!lists.Remarks) return code;
    const std::string remarksPath = RemarksPathOf(dataPath);
    const ResultCode remarks = lists.Remarks->LoadMediumRemarks(remarksPath);
    if (code == ResultCode::Ok && remarks != ResultCode::Ok) {
        code = remarks;
        failed = remarksPath;
    }
    return code;
}

// False when the medium's name index, current and intact, tells that no name of it holds the
// term; a missing or outdated index tells nothing.
bool MayHoldName(const TMediumRecord& medium, const TSearchParams& params, TSearchLists& lists) {
    try {
        lists.NamesCurrent = lists.Names.Load(medium.Info->FileName);
        return !lists.NamesCurrent || lists.Names.MayHold(params.SearchText);
    } catch (const std::bad_alloc&) {
        lists.NamesCurrent = false;
        return true;
    }
}

// Makes the name index of a medium just read whole, unless it is current or the data file changed
// while it was read; an index that cannot be written is not missed.
void KeepNameIndex(const TMediumRecord& medium, const platform::FileVersion& read,
                   TSearchLists& lists) {
    const std::string& dataPath = medium.Info->FileName;
    platform::FileVersion now;
    if (lists.NamesCurrent || !platform::GetFileVersion(dataPath, now) || !(now == read)) return;
    try {
        lists.Names.Build(lists.Index);
        lists.Names.Save(dataPath, read);
    } catch (const std::bad_alloc&) {
        // Made by a later search.
    }
}

// Walks one medium that has been read, from its first directory or remark to its last hit.
WalkEnd WalkMedium(const TMediumRecord& medium, const TSearchParams& params, TSearchLists& lists,
                   ISearchResults& results, TMediaSearchOutcome& outcome) {
    THitPaths paths(medium.Info->Drive, lists.Index);
    std::int32_t index = 1;
    std::int32_t subIndex = kDirName;
    bool found = false;
    do {
        std::int32_t textPos = -1;
        found = lists.Remarks ? SearchComments(*lists.Remarks, params, index, subIndex, textPos)
                              : SearchMediumIndex(lists.Index, params, index, subIndex);
        if (found) {
            // A remark hit keeps its key; a name hit on a directory has the file index -1.
            const std::int32_t fileNo = lists.Remarks || subIndex >= 0 ? subIndex : -1;
            if (!results.AddResult(medium.Name, paths.PathOf(index, fileNo), index, fileNo,
                                   textPos)) {
                outcome.RowFailed = true;
                return WalkEnd::Stopped;
            }
            ++outcome.Hits;
            found = AdvanceSearchPosition(params, index, subIndex);
        }
        platform::ProcessMessages();
        if (results.Closed()) {
            outcome.Aborted = true;
            return WalkEnd::Stopped;
        }
    } while (found);
    return WalkEnd::Done;
}

} // namespace

TMediaSearchOutcome RunMediaSearch(std::span<const TMediumRecord* const> media,
                                   const TSearchParams& params, ISearchResults& results) {
    TMediaSearchOutcome outcome;
    TSearchParams walkParams = params;
    walkParams.StopIndex = -1; // the restriction to a subtree does not apply across media

    std::unique_ptr<TSearchLists> lists;
    try {
        lists = std::make_unique<TSearchLists>();
        if (params.SearchRemarks) lists->Remarks = std::make_unique<TFileCommentList>();
    } catch (const std::bad_alloc&) {
        outcome.ListsCreated = false;
        return outcome;
    }

    for (const TMediumRecord* medium : media) {
        if (results.AbortRequested()) {
            outcome.Aborted = true;
            break;
        }
        if (medium == nullptr || !medium->Info) continue;
        WalkEnd end = WalkEnd::Done;
        try {
            if (!params.SearchRemarks && !MayHoldName(*medium, params, *lists)) continue;
            std::string failed;
            platform::FileVersion read;
            const bool versioned = platform::GetFileVersion(medium->Info->FileName, read);
            const ResultCode code = ReadIntoLists(*medium, *lists, failed);
            if (!params.SearchRemarks && code == ResultCode::Ok && versioned)
                KeepNameIndex(*medium, read, *lists);
            if (lists->Index.DirCount() > 0 || (lists->Remarks && lists->Remarks->Count() > 0)) {
                results.BeginMedium(*medium);
                end = WalkMedium(*medium, walkParams, *lists, results, outcome);
            }
            if (code != ResultCode::Ok) {
                outcome.Unreadable.push_back({medium, code, std::move(failed)});
            }
        } catch (const std::bad_alloc&) {
            // No memory for a path or a list entry: end like a row that cannot be added.
            outcome.RowFailed = true;
            end = WalkEnd::Stopped;
        }
        lists->Clear();
        if (end == WalkEnd::Stopped) break;
    }
    return outcome;
}
