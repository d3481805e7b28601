#include "search/MediaSearch.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "catalog/MediaList.h"
#include "platform/EntryIdentity.h"
#include "platform/Messages.h"
#include "search/HitPaths.h"
#include "search/MediaReadAhead.h"
#include "search/SearchWalks.h"

namespace {

enum class WalkEnd { Done, Stopped };

// Makes the name index of a medium just read whole, unless it is current or the data file changed
// while it was read; an index that cannot be written is not missed.
void KeepNameIndex(const TMediumRecord& medium, TMediumRead& read) {
    const std::string& dataPath = medium.Info->FileName;
    platform::FileVersion now;
    if (read.NamesCurrent || !platform::GetFileVersion(dataPath, now) || !(now == read.DataVersion))
        return;
    try {
        read.Names.Build(read.Index);
        read.Names.Save(dataPath, read.DataVersion);
    } catch (const std::bad_alloc&) {
        // Made by a later search.
    }
}

// Walks one medium that has been read, from its first directory or remark to its last hit.
WalkEnd WalkMedium(const TMediumRecord& medium, const TSearchParams& params,
                   const TMediumRead& lists, ISearchResults& results,
                   TMediaSearchOutcome& outcome) {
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

    std::vector<const TMediumRecord*> searched;
    std::unique_ptr<TMediaReadAhead> reader;
    try {
        for (const TMediumRecord* medium : media)
            if (medium != nullptr && medium->Info) searched.push_back(medium);
        reader = std::make_unique<TMediaReadAhead>(searched, params);
    } catch (const std::bad_alloc&) {
        outcome.ListsCreated = false;
        return outcome;
    }

    for (const TMediumRecord* medium : searched) {
        if (results.AbortRequested()) {
            outcome.Aborted = true;
            break;
        }
        WalkEnd end = WalkEnd::Done;
        try {
            TMediumRead& read = reader->Next();
            if (read.OutOfMemory) {
                outcome.RowFailed = true; // as when no memory is left for a row
                break;
            }
            if (read.RuledOut) continue;
            if (!params.SearchRemarks && read.Code == ResultCode::Ok && read.DataVersioned)
                KeepNameIndex(*medium, read);
            if (read.Index.DirCount() > 0 || (read.Remarks && read.Remarks->Count() > 0)) {
                results.BeginMedium(*medium);
                end = WalkMedium(*medium, walkParams, read, results, outcome);
            }
            if (read.Code != ResultCode::Ok)
                outcome.Unreadable.push_back({medium, read.Code, read.Failed});
        } catch (const std::bad_alloc&) {
            // No memory for a path or a list entry: end like a row that cannot be added.
            outcome.RowFailed = true;
            end = WalkEnd::Stopped;
        }
        if (end == WalkEnd::Stopped) break;
    }
    return outcome;
}
