#include "search/MediaReadAhead.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

#include "catalog/CatalogFiles.h"
#include "catalog/MediaList.h"
#include "platform/DriveTable.h"
#include "platform/ReadAheadThreads.h"
#include "platform/UnpublishedFile.h"

namespace {

// True while the file at path is the version examined before (or still cannot be examined).
bool SameVersion(std::string_view path, bool versioned, const platform::FileVersion& version) {
    platform::FileVersion now;
    const bool examined = platform::GetFileVersion(path, now);
    return examined == versioned && (!examined || now == version);
}

} // namespace

struct TMediaReadAhead::TThreads {
    std::mutex Lock;
    std::condition_variable Work;  // for the threads: a medium may be started, or stop
    std::condition_variable Ready; // for the caller: a medium has been read
    std::vector<std::thread> Running;
};

TMediaReadAhead::TMediaReadAhead(std::span<const TMediumRecord* const> media,
                                 const TSearchParams& params)
    : m_params(params) {
    m_dataPaths.reserve(media.size());
    for (const TMediumRecord* medium : media)
        m_dataPaths.push_back(medium->Info->FileName);
    const auto addSlot = [this] {
        auto read = std::make_unique<TMediumRead>();
        if (m_params.SearchRemarks) read->Remarks = std::make_unique<TFileCommentList>();
        m_slots.push_back(std::move(read));
        m_readInSlot.push_back(0);
    };
    addSlot();
    // One set of lists per thread: the caller's, and one for each medium read ahead.
    const std::size_t threads =
        std::min<std::size_t>(platform::ReadAheadThreads(), std::max<std::size_t>(media.size(), 1));
    try {
        while (m_slots.size() < threads)
            addSlot();
    } catch (const std::bad_alloc&) {
        // Fewer media read ahead.
    }
    m_readInSlot.resize(m_slots.size());
    m_threads = std::make_unique<TThreads>();
    if (m_slots.size() > 1) StartThreads(static_cast<unsigned>(m_slots.size() - 1));
}

TMediaReadAhead::~TMediaReadAhead() {
    {
        const std::lock_guard lock(m_threads->Lock);
        m_stop = true;
    }
    m_threads->Work.notify_all();
    for (std::thread& thread : m_threads->Running)
        thread.join();
}

void TMediaReadAhead::StartThreads(unsigned threads) {
    // The threads look paths up in the drive table: it is made here, before they start.
    platform::CurrentDrives();
    // An update of a medium that a crash cut short is settled by whoever reads the medium
    // first: here, on the caller's thread, rather than by a thread that reads ahead, whose read
    // then finds nothing left to do.
    for (const std::string& dataPath : m_dataPaths) {
        try {
            platform::SettleFilePair(dataPath);
        } catch (const std::bad_alloc&) {
            // The read settles it.
        }
    }
    try {
        m_threads->Running.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            m_threads->Running.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // The threads that could be started read ahead; without one the caller reads all.
    } catch (const std::bad_alloc&) {
    }
}

bool TMediaReadAhead::CanStart() const {
    // The slots of the caller's medium and of those after it, up to the last slot.
    const std::size_t firstInUse = m_taken == 0 ? 0 : m_taken - 1;
    return m_started < m_dataPaths.size() && m_started < firstInUse + m_slots.size();
}

void TMediaReadAhead::Work() {
    std::unique_lock lock(m_threads->Lock);
    for (;;) {
        m_threads->Work.wait(lock, [this] { return m_stop || CanStart(); });
        if (m_stop) return;
        const std::size_t medium = m_started++;
        const std::size_t slot = medium % m_slots.size();
        lock.unlock();
        Read(medium, *m_slots[slot]);
        lock.lock();
        m_readInSlot[slot] = medium + 1;
        m_threads->Ready.notify_one();
    }
}

TMediumRead& TMediaReadAhead::Next() {
    std::unique_lock lock(m_threads->Lock);
    const std::size_t medium = m_taken++;
    const std::size_t slot = medium % m_slots.size();
    TMediumRead& read = *m_slots[slot];
    if (medium > 0) m_threads->Work.notify_one(); // the slot of the medium before is free again
    if (m_started == medium) {                    // not begun by a thread: read here
        ++m_started;
        lock.unlock();
        Read(medium, read);
        return read;
    }
    m_threads->Ready.wait(lock, [&] { return m_readInSlot[slot] == medium + 1; });
    lock.unlock();
    // Changed since it was read ahead, or read ahead without the memory for it: read again.
    if (read.OutOfMemory || !StillCurrent(medium, read)) Read(medium, read);
    return read;
}

void TMediaReadAhead::Read(std::size_t medium, TMediumRead& read) const {
    const std::string& dataPath = m_dataPaths[medium];
    read.Index.Clear();
    if (read.Remarks) read.Remarks->Clear();
    read.NamesCurrent = read.RuledOut = read.OutOfMemory = false;
    read.Code = ResultCode::Ok;
    read.Failed.clear();
    read.RemarksVersioned = false;
    try {
        read.DataVersioned = platform::GetFileVersion(dataPath, read.DataVersion);
        if (!read.Remarks) {
            // A missing or outdated name index tells nothing.
            try {
                read.NamesCurrent = read.Names.Load(dataPath);
            } catch (const std::bad_alloc&) {
                read.NamesCurrent = false;
            }
            read.RuledOut = read.NamesCurrent && !read.Names.MayHold(m_params.SearchText);
            if (read.RuledOut) return;
        }
        // What could be read stays: a data file up to its damage, a remarks file up to its
        // first broken record.
        read.Code = ReadMediumIndex(dataPath, read.Index);
        if (read.Code != ResultCode::Ok) read.Failed = dataPath;
        if (!read.Remarks) return;
        const std::string remarksPath = RemarksPathOf(dataPath);
        read.RemarksVersioned = platform::GetFileVersion(remarksPath, read.RemarksVersion);
        const ResultCode remarks = read.Remarks->LoadMediumRemarks(remarksPath);
        if (read.Code == ResultCode::Ok && remarks != ResultCode::Ok) {
            read.Code = remarks;
            read.Failed = remarksPath;
        }
    } catch (const std::bad_alloc&) {
        read.OutOfMemory = true;
    }
}

bool TMediaReadAhead::StillCurrent(std::size_t medium, const TMediumRead& read) const {
    const std::string& dataPath = m_dataPaths[medium];
    if (!SameVersion(dataPath, read.DataVersioned, read.DataVersion)) return false;
    return !read.Remarks ||
           SameVersion(RemarksPathOf(dataPath), read.RemarksVersioned, read.RemarksVersion);
}
