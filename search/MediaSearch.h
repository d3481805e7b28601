#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ResultCode.h"
#include "search/SearchParams.h"

struct TMediumRecord;

// Where a search across media puts its hits: the results window, a recorder in tests, the
// command-line tool.
class ISearchResults {
public:
    virtual ~ISearchResults() = default;
    // The medium whose hits follow, before its walk.
    virtual void BeginMedium(const TMediumRecord&) {}
    // Appends one hit: the medium's name, the hit's path with the medium's own drive, the
    // directory index, the file index (-1 for the directory itself) and, for a remark hit, the
    // byte position of the term in the remark (-1 otherwise). The texts are valid during the
    // call only. False when the row cannot be added: the search then ends.
    virtual bool AddResult(std::string_view mediumName, std::string_view path, std::int32_t dirNo,
                           std::int32_t fileNo, std::int32_t textPos) = 0;
    // The abort flag, tested before each medium.
    virtual bool AbortRequested() const = 0;
    // True once the receiver is gone (its window closed); tested after every pass of message
    // processing, the search then ends at once.
    virtual bool Closed() const = 0;
};

// A medium whose data file or remarks file could not be read whole: what could be read of it
// was searched.
struct TUnreadableMedium {
    const TMediumRecord* Medium = nullptr;
    ResultCode Code = ResultCode::Ok;
    std::string Path; // the file that failed
};

struct TMediaSearchOutcome {
    std::int32_t Hits = 0;    // rows added
    bool ListsCreated = true; // false: no memory for the temporary lists, nothing searched
    bool Aborted = false;     // ended by the abort flag or by the receiver closing
    bool RowFailed = false;   // ended because a row could not be built or added
    std::vector<TUnreadableMedium> Unreadable; // in search order, for the error report
};

// The loop of a search across media: reads each medium in order (data file; in remark mode its
// remarks file too, a missing one meaning no remarks), walks it under params without StopIndex,
// hands every hit to results, processes pending messages after every walk and tests the abort
// flag before each medium. A medium that can be read only in part is searched as far as it
// could be read and collected for the error report. The media that come next are read ahead
// by other threads meanwhile (see TMediaReadAhead); everything else, results and messages
// included, stays on the caller's thread. media and the drive table must not change while
// messages are processed. Never throws.
TMediaSearchOutcome RunMediaSearch(std::span<const TMediumRecord* const> media,
                                   const TSearchParams& params, ISearchResults& results);
