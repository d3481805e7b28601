#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "catalog/CommentList.h"
#include "catalog/MediumIndex.h"
#include "catalog/NameIndex.h"
#include "catalog/ResultCode.h"
#include "platform/EntryIdentity.h"
#include "search/SearchParams.h"

struct TMediumRecord;

// One medium of a search across media as read for its walk: its directories and files and, in
// a remark search, its remarks, or only the verdict of its name index.
struct TMediumRead {
    TMediumIndex Index;
    std::unique_ptr<TFileCommentList> Remarks; // in a remark search
    TNameIndex Names;                          // in a name search
    bool NamesCurrent = false; // Names was loaded, current and intact: no need to make it
    bool RuledOut = false;     // the name index tells that no name holds the term: nothing read
    bool OutOfMemory = false;  // no memory for what reading needed: the search ends
    ResultCode Code = ResultCode::Ok; // Ok, or the code of the first file that failed
    std::string Failed;               // that file
    // The versions of the data file and the remarks file before they were read; false for a
    // file that could not be examined (a missing remarks file).
    bool DataVersioned = false, RemarksVersioned = false;
    platform::FileVersion DataVersion, RemarksVersion;
};

// Reads the media of a search across media, one after the other, for the walk on the caller's
// thread. Unless platform::ReadAheadThreads() is 1, up to three more threads read the media that
// come next while the caller walks one: at most that many media wait read ahead, each in lists
// of its own that are reused medium after medium. The threads only read files into those
// lists; a medium read ahead is handed out only while its data file and remarks file are still
// the versions read (else it is read again), so the caller gets what reading it at that moment
// would give. The paths and the term are copied: the threads touch no object of the caller. The
// drive table must not change while the object lives. The threads live as long as the object, one
// search: a process forked later never meets them, and one that searches makes its own.
class TMediaReadAhead {
public:
    // Every entry of media must have its Info. Throws std::bad_alloc when not even the lists of
    // one medium can be made.
    TMediaReadAhead(std::span<const TMediumRecord* const> media, const TSearchParams& params);
    // Stops reading ahead and waits for the threads (each ends with the medium it is reading).
    ~TMediaReadAhead();
    TMediaReadAhead(const TMediaReadAhead&) = delete;
    TMediaReadAhead& operator=(const TMediaReadAhead&) = delete;

    // The next medium (the first at the first call), read; valid until the next call. Call at
    // most once per medium.
    TMediumRead& Next();

private:
    struct TThreads; // the lock, the signals and the threads

    void StartThreads(unsigned threads);
    void Work();
    bool CanStart() const; // with the lock held
    // Reads medium `medium` into read, emptied first; never throws.
    void Read(std::size_t medium, TMediumRead& read) const;
    // True while the files read into read are the versions it was read from.
    bool StillCurrent(std::size_t medium, const TMediumRead& read) const;

    std::vector<std::string> m_dataPaths;
    TSearchParams m_params;
    // Medium k is read into m_slots[k % m_slots.size()].
    std::vector<std::unique_ptr<TMediumRead>> m_slots;
    std::vector<std::size_t> m_readInSlot; // per slot: 1 + the medium read whole into it, or 0
    std::size_t m_taken = 0;               // media handed out; the last one is the caller's
    std::size_t m_started = 0;             // media whose reading has begun
    bool m_stop = false;
    std::unique_ptr<TThreads> m_threads;
};
