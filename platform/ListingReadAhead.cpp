#include "platform/ListingReadAhead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/DosFind.h"
#include "platform/DosPath.h"
#include "platform/DosPathResolve.h"
#include "platform/ReadAheadThreads.h"

namespace platform {

namespace {

constexpr std::size_t kMaxAhead = 256;
constexpr std::size_t kMaxAheadEntries = 131'072;
// Once the listings read ahead reach a limit, reading ahead resumes only when a quarter of them
// has been handed out, so that the threads read in batches instead of waking for every listing.
constexpr std::size_t kResumeAhead = kMaxAhead * 3 / 4;
constexpr std::size_t kResumeAheadEntries = kMaxAheadEntries * 3 / 4;
// Directories read ahead stay open, for the freshness check and to open their subdirectories
// in; beyond this many open directories in the process they are closed after reading.
constexpr std::size_t kMaxOpenDirectories = 192;
// What a walk read ahead is dropped when it has asked for nothing this long.
using Clock = std::chrono::steady_clock;
constexpr Clock::duration kIdleRelease = std::chrono::seconds(1);

// Where a directory comes in a depth-first walk from the walk's first directory: the indexes of
// the subdirectories taken on the way. Walk order is the lexicographic order of positions.
using Position = std::vector<std::uint32_t>;

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameState(const struct stat& now, const struct stat& was) {
    return now.st_dev == was.st_dev && now.st_ino == was.st_ino &&
           SameTime(now.st_mtim, was.st_mtim) && SameTime(now.st_ctim, was.st_ctim);
}

// Whether the directory read ahead is as it was when read. Kept open, the directory itself is
// asked: whatever changes its entries, or moves it elsewhere, changes its modification or
// change time, and a removed one has no links left. Else its path is looked up again.
bool IsUnchanged(const std::string& hostDir, const OpenDirectory* dir, const struct stat& was) {
    struct stat now {};
    if (dir) return ::fstat(dir->Fd(), &now) == 0 && now.st_nlink != 0 && SameState(now, was);
    SimulateSearchLatency();
    return ::stat(hostDir.c_str(), &now) == 0 && SameState(now, was);
}

// One directory read: its listing, the stat data it had then and, while descriptors are to
// spare, the directory kept open.
struct Read {
    std::shared_ptr<DirectoryListing> Listing;
    std::shared_ptr<const OpenDirectory> Dir;
    struct stat DirStat {};
};

// Reads the directory name of parent, or at hostDir when there is no parent, into listing (a
// new one when there is none). listed, when given, is the directory's entry in the listing of
// parent: its stat data is taken from there (and read.DirStat left empty).
Read ReadAt(const std::string& hostDir, const OpenDirectory* parent, const std::string& name,
            const std::shared_ptr<DirectoryListing>& listing = nullptr,
            const DirectoryListing::Entry* listed = nullptr) {
    Read read;
    std::shared_ptr<const OpenDirectory> dir =
        parent ? OpenDirectory::OpenIn(*parent, name) : OpenDirectory::Open(hostDir);
    if (!dir) return read;
    if (listing && listed && parent) {
        ReadDirectoryInto(*dir, *listed, *listing);
        read.Listing = listing;
    } else if (listing) {
        if (ReadDirectoryInto(*dir, read.DirStat, *listing)) read.Listing = listing;
    } else {
        read.Listing = ReadDirectory(*dir, read.DirStat);
    }
    if (read.Listing && OpenDirectory::OpenCount() <= kMaxOpenDirectories)
        read.Dir = std::move(dir);
    return read;
}

// Takes the lock, trying for a moment first: it is only ever held briefly, and a thread that
// sleeps until it is free costs more than the moment it would have waited.
void Acquire(std::unique_lock<std::mutex>& lock) {
    for (int i = 0; i < 200; ++i) {
        if (lock.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    Acquire(lock);
}

class ReadAhead {
public:
    ReadAhead() {
        // Without a thread the walk reads everything itself.
        try {
            for (unsigned i = 1; i < MaxReadAheadThreads(); ++i)
                m_threads.emplace_back([this, i] { Work(i); });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }

    ~ReadAhead() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    std::shared_ptr<DirectoryListing> List(const std::string& hostDir);

private:
    enum class State { Queued, Reading, Ready, Failed };
    struct Node {
        Position At;
        State Is = State::Queued;
        // Queued: the directory it lies in (nullptr: opened by its path) and its name there.
        std::shared_ptr<const OpenDirectory> Parent;
        std::string Name;
        // Ready: what was read.
        Read Done;
    };
    // The nodes by their paths, and the nodes still to read, in walk order, by the position they
    // hold.
    using Nodes = std::unordered_map<std::string, Node>;
    struct ByPosition {
        bool operator()(const Position* a, const Position* b) const { return *a < *b; }
    };
    using Queued = std::map<const Position*, Nodes::value_type*, ByPosition>;
    // A directory foreseen, made outside the lock and put in place under it without allocating.
    struct Child {
        Nodes::node_type Node;
        Queued::node_type Entry;
    };

    void Work(unsigned helper);
    bool HasRoom() const {
        return m_reading + m_ready < kMaxAhead && m_readyEntries < kMaxAheadEntries;
    }
    bool MayRead(unsigned helper) const {
        return !m_queue.empty() && helper < m_threadsWanted && !m_full && HasRoom();
    }
    void ReadFirstQueued(std::unique_lock<std::mutex>& lock);
    std::shared_ptr<DirectoryListing> ReadHere(std::unique_lock<std::mutex>& lock,
                                               const std::string& hostDir, const Position& at,
                                               const OpenDirectory* parent,
                                               const std::string& name);
    static std::vector<Child> ChildrenOf(const std::string& hostDir, const Position& at,
                                         const Read& read);
    void Queue(std::vector<Child>& children);
    void HandedOut(std::size_t entries);
    void Forget();
    void Restart();
    void ReleaseIdle(std::unique_lock<std::mutex>& lock);
    void Wake(std::size_t work);

    std::mutex m_mutex;
    std::condition_variable m_work; // a listing may be read ahead, or the pool stops
    std::condition_variable m_done; // a listing read ahead is ready or failed
    Nodes m_nodes;
    Queued m_queue;
    // The directory of the listing handed out last, and those to be closed by the threads.
    std::shared_ptr<const OpenDirectory> m_checked;
    std::vector<std::shared_ptr<const OpenDirectory>> m_toClose;
    std::size_t m_reading = 0, m_ready = 0, m_readyEntries = 0;
    bool m_full = false;       // a limit was reached: reading waits for kResumeAhead
    std::size_t m_idle = 0;    // threads of the pool waiting for work
    std::size_t m_waiting = 0; // callers waiting for a listing being read
    std::uint64_t m_generation = 0;
    Clock::time_point m_lastAsked;            // the last listing the walk asked for
    std::atomic<unsigned> m_threadsWanted{1}; // read without the lock by ReadHere
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

std::shared_ptr<DirectoryListing> ReadAhead::List(const std::string& hostDir) {
    std::unique_lock lock(m_mutex, std::defer_lock);
    Acquire(lock);
    m_lastAsked = Clock::now();
    for (;;) {
        const auto found = m_nodes.find(hostDir);
        if (found == m_nodes.end()) {
            Restart();
            return ReadHere(lock, hostDir, {}, nullptr, {});
        }
        Node& node = found->second;
        switch (node.Is) {
        case State::Reading:
            // Rather than wait, the caller reads what comes next itself.
            if (!m_queue.empty() && HasRoom()) {
                ReadFirstQueued(lock);
            } else {
                ++m_waiting;
                m_done.wait(lock);
                --m_waiting;
            }
            continue;
        case State::Queued: {
            m_queue.erase(&node.At);
            // Freed once the lock is released, like every node taken.
            const auto taken = m_nodes.extract(found);
            const Node& queued = taken.mapped();
            return ReadHere(lock, hostDir, queued.At, queued.Parent.get(), queued.Name);
        }
        case State::Failed: {
            // Read once more by its path, so that the caller sees the error of its own read.
            const auto taken = m_nodes.extract(found);
            return ReadHere(lock, hostDir, taken.mapped().At, nullptr, {});
        }
        case State::Ready: {
            auto taken = m_nodes.extract(found);
            Read& done = taken.mapped().Done;
            HandedOut(done.Listing->Entries.size());
            // Closing a directory takes a while: the threads do it, once it has been checked.
            if (m_checked) m_toClose.push_back(std::move(m_checked));
            m_checked = done.Dir;
            lock.unlock();
            if (IsUnchanged(hostDir, done.Dir.get(), done.DirStat)) return std::move(done.Listing);
            // Changed since: what was foreseen below it may be wrong as well.
            Acquire(lock);
            Restart();
            return ReadHere(lock, hostDir, {}, nullptr, {});
        }
        }
    }
}

// Reads a directory on the caller's thread: relative to its parent when it has one, falling
// back to its path, so that the caller meets what a read of the path meets.
std::shared_ptr<DirectoryListing>
ReadAhead::ReadHere(std::unique_lock<std::mutex>& lock, const std::string& hostDir,
                    const Position& at, const OpenDirectory* parent, const std::string& name) {
    lock.unlock();
    Read read = ReadAt(hostDir, parent, name);
    if (!read.Listing && parent) read = ReadAt(hostDir, nullptr, {});
    if (read.Listing && m_threadsWanted > 1) {
        std::vector<Child> children = ChildrenOf(hostDir, at, read);
        Acquire(lock);
        Queue(children);
        lock.unlock();
    }
    return std::move(read.Listing);
}

// The subdirectories of a directory read that lie on its file system, in walk order, to be opened
// in it where it is kept open. What cannot be foreseen for want of memory is read when the walk
// gets there.
std::vector<ReadAhead::Child> ReadAhead::ChildrenOf(const std::string& hostDir, const Position& at,
                                                    const Read& read) {
    std::vector<Child> children;
    const DirectoryListing& listing = *read.Listing;
    if (listing.Entries.empty()) return children;
    const std::uint64_t device = listing.Entries.front().Device; // "."
    try {
        Nodes made;
        Queued entries;
        for (std::size_t i = listing.DotEntries; i < listing.Entries.size(); ++i) {
            const DirectoryListing::Entry& entry = listing.Entries[i];
            if (!(entry.Attr & faDirectory) || entry.Device != device) continue;
            std::string name = HostNameOf(listing.NameOf(entry));
            std::string path;
            path.reserve(hostDir.size() + 1 + name.size());
            path = hostDir;
            if (path.empty() || path.back() != '/') path += '/';
            path += name;
            const auto madeNode = made.try_emplace(std::move(path)).first;
            Node& node = madeNode->second;
            node.At.reserve(at.size() + 1);
            node.At = at;
            node.At.push_back(static_cast<std::uint32_t>(i));
            if (read.Dir) {
                node.Parent = read.Dir;
                node.Name = std::move(name);
            }
            const auto queuedEntry = entries.emplace(&node.At, &*madeNode).first;
            Child& child = children.emplace_back();
            child.Entry = entries.extract(queuedEntry);
            child.Node = made.extract(madeNode);
        }
    } catch (const std::bad_alloc&) {
        children.clear();
    }
    return children;
}

// Queues the directories that are not known yet.
void ReadAhead::Queue(std::vector<Child>& children) {
    std::size_t queued = 0;
    try {
        for (Child& child : children) {
            auto inserted = m_nodes.insert(std::move(child.Node));
            if (!inserted.inserted) {
                child.Node = std::move(inserted.node); // freed with the others, outside the lock
                continue;
            }
            m_queue.insert(std::move(child.Entry));
            ++queued;
        }
    } catch (const std::bad_alloc&) {
    }
    Wake(queued);
}

// Takes the first directory of the queue and reads it, the lock released meanwhile; what was
// read waits for the walk.
void ReadAhead::ReadFirstQueued(std::unique_lock<std::mutex>& lock) {
    const auto first = m_queue.begin();
    Node& node = first->second->second;
    std::string hostDir;
    try {
        hostDir = first->second->first;
    } catch (const std::bad_alloc&) {
        // Left to the walk, which reads it itself.
        m_queue.erase(first);
        node.Is = State::Failed;
        return;
    }
    m_queue.erase(first);
    node.Is = State::Reading;
    Position at = std::move(node.At);
    std::shared_ptr<const OpenDirectory> parent = std::move(node.Parent);
    const std::string name = std::move(node.Name);
    const std::uint64_t generation = m_generation;
    ++m_reading;
    std::vector<std::shared_ptr<const OpenDirectory>> closing;
    if (!m_toClose.empty()) closing.swap(m_toClose);
    lock.unlock();
    closing.clear();
    Read read;
    std::vector<Child> children;
    try {
        read = ReadAt(hostDir, parent.get(), name);
        if (read.Listing) children = ChildrenOf(hostDir, at, read);
    } catch (const std::bad_alloc&) {
        read = {}; // the walk reads it itself
    }
    parent.reset(); // closed here, should it be the last reference
    Acquire(lock);
    --m_reading;
    const auto found = m_nodes.find(hostDir);
    if (generation == m_generation && found != m_nodes.end()) {
        Node& done = found->second;
        done.Is = read.Listing ? State::Ready : State::Failed;
        done.At = std::move(at);
        if (read.Listing) {
            ++m_ready;
            m_readyEntries += read.Listing->Entries.size();
            if (!HasRoom()) m_full = true;
            Queue(children);
            done.Done = std::move(read);
        }
    }
    if (m_waiting > 0) m_done.notify_all();
}

// Accounts for a listing handed out; reading ahead resumes once enough of them were.
void ReadAhead::HandedOut(std::size_t entries) {
    --m_ready;
    m_readyEntries -= entries;
    if (m_full && m_reading + m_ready <= kResumeAhead && m_readyEntries <= kResumeAheadEntries) {
        m_full = false;
        Wake(m_queue.size());
    }
}

// Wakes as many idle threads as there is new work for (all when only some of them may read).
void ReadAhead::Wake(std::size_t work) {
    if (m_idle == 0 || work == 0 || m_full) return;
    if (m_threadsWanted <= m_threads.size()) {
        m_work.notify_all();
        return;
    }
    for (std::size_t i = 0; i < std::min(work, m_idle); ++i)
        m_work.notify_one();
}

// Forgets every listing read or foreseen; reads still running are discarded when they end.
void ReadAhead::Forget() {
    ++m_generation;
    m_nodes.clear();
    m_queue.clear();
    m_ready = 0;
    m_readyEntries = 0;
    m_full = false;
    m_done.notify_all();
}

// Starts foreseeing a walk anew, with the number of threads asked for now.
void ReadAhead::Restart() {
    Forget();
    m_threadsWanted = ReadAheadThreads();
}

void ReadAhead::Work(unsigned helper) {
    std::unique_lock lock(m_mutex, std::defer_lock);
    Acquire(lock);
    for (;;) {
        ++m_idle;
        const auto mayRead = [&] { return m_stop || MayRead(helper); };
        if (m_nodes.empty() && !m_checked)
            m_work.wait(lock, mayRead);
        else if (!m_work.wait_for(lock, kIdleRelease, mayRead) && helper == 1)
            ReleaseIdle(lock);
        --m_idle;
        if (m_stop) return;
        if (MayRead(helper)) ReadFirstQueued(lock);
    }
}

// Drops what a walk that ended or paused left read ahead, and closes its directories (which
// would keep a medium from being unmounted); a walk that goes on reads its next listings itself.
void ReadAhead::ReleaseIdle(std::unique_lock<std::mutex>& lock) {
    if (m_reading > 0 || Clock::now() - m_lastAsked < kIdleRelease) return;
    std::unordered_map<std::string, Node> nodes;
    nodes.swap(m_nodes);
    std::vector<std::shared_ptr<const OpenDirectory>> closing;
    closing.swap(m_toClose);
    closing.push_back(std::move(m_checked));
    Forget();
    lock.unlock();
    nodes.clear();
    closing.clear();
    Acquire(lock);
}

// Whether hostDir lies below dir.
bool IsBelow(std::string_view hostDir, std::string_view dir) {
    return hostDir.size() > dir.size() && hostDir.starts_with(dir) &&
           (dir.ends_with('/') || hostDir[dir.size()] == '/');
}

// A listing of the walk on the caller's thread comes back here once its search is done, and the
// next directory is read into it: a walk of many small directories would otherwise spend much of
// its time allocating and freeing their listings. One that grew large is freed instead.
std::atomic<DirectoryListing*> g_spareListing{nullptr};
constexpr std::size_t kMaxSpareEntries = 4096;
constexpr std::size_t kMaxSpareNames = 64 * 1024;

struct KeepSpare {
    void operator()(DirectoryListing* listing) const noexcept {
        listing->Dir.reset(); // the directory is closed with its search
        if (listing->Entries.capacity() > kMaxSpareEntries ||
            listing->Names.capacity() > kMaxSpareNames) {
            delete listing;
            return;
        }
        delete g_spareListing.exchange(listing, std::memory_order_acq_rel);
    }
};

// The spare listing, or a new one.
std::shared_ptr<DirectoryListing> SpareListing() {
    DirectoryListing* spare = g_spareListing.exchange(nullptr, std::memory_order_acq_rel);
    return std::shared_ptr<DirectoryListing>(spare ? spare : new DirectoryListing, KeepSpare{});
}

// The walk of the caller's thread alone: each directory opened in its parent when a search
// still keeps that open (KeepSearchDirectory), else by its path, and kept open itself for its
// own subdirectories while descriptors are to spare. A directory opened in its parent takes its
// own time and attributes from the parent's listing, which saves a stat call per directory.
class SerialWalk {
public:
    // Whether hostDir lies below a directory of the walk that is still open: the walk goes on,
    // with the number of threads it started with.
    bool Continues(const std::string& hostDir) {
        while (!m_open.empty() && (!IsBelow(hostDir, Innermost()) || m_open.back().Dir.expired()))
            DropInnermost();
        return !m_open.empty();
    }

    // Lists hostDir once Continues has been asked about it.
    std::shared_ptr<DirectoryListing> List(const std::string& hostDir) {
        std::shared_ptr<const OpenDirectory> parent =
            m_open.empty() ? nullptr : m_open.back().Dir.lock();
        const DirectoryListing::Entry* listed = nullptr;
        if (parent) {
            const std::string_view parentDir = Innermost();
            m_name.assign(hostDir, parentDir.size() + (parentDir.ends_with('/') ? 0 : 1));
            if (m_name.find('/') != std::string::npos)
                parent.reset();
            else
                listed = ListedSubdir(m_name);
        }
        const std::shared_ptr<DirectoryListing> listing = SpareListing();
        Read read = ReadAt(hostDir, parent.get(), m_name, listing, listed);
        if (!read.Listing && parent) read = ReadAt(hostDir, nullptr, {}, listing);
        if (!read.Listing) return nullptr;
        read.Listing->Dir = read.Dir;
        if (read.Dir) {
            // Below the innermost directory kept, whose path stays the beginning of m_path.
            m_path.assign(hostDir);
            m_open.push_back({hostDir.size(), read.Dir, m_subdirs.size(), m_subdirs.size(),
                              m_subdirNames.size()});
            KeepSubdirs(*read.Listing);
        }
        return std::move(read.Listing);
    }

private:
    struct Opened {
        std::size_t PathLength = 0; // of its path at the beginning of m_path
        std::weak_ptr<const OpenDirectory> Dir;
        // Its subdirectories as listed: [FirstSubdir, EndSubdir) of m_subdirs, their names from
        // FirstName on in m_subdirNames; the next one looked up is expected at NextSubdir.
        std::size_t FirstSubdir = 0, EndSubdir = 0, FirstName = 0;
        std::size_t NextSubdir = 0;
    };

    std::string_view Innermost() const {
        return std::string_view(m_path).substr(0, m_open.back().PathLength);
    }

    void DropInnermost() {
        m_subdirs.resize(m_open.back().FirstSubdir);
        m_subdirNames.resize(m_open.back().FirstName);
        m_open.pop_back();
    }

    // Keeps the subdirectories of the innermost directory's listing; without room for them,
    // its subdirectories are asked for their stat data themselves.
    void KeepSubdirs(const DirectoryListing& listing) {
        Opened& dir = m_open.back();
        dir.NextSubdir = dir.FirstSubdir;
        try {
            const auto end = listing.Entries.end();
            for (auto listed =
                     listing.Entries.begin() + static_cast<std::ptrdiff_t>(listing.DotEntries);
                 listed != end; ++listed) {
                if (!(listed->Attr & faDirectory)) continue;
                DirectoryListing::Entry& kept = m_subdirs.emplace_back(*listed);
                kept.NameOffset = static_cast<std::uint32_t>(m_subdirNames.size());
                m_subdirNames += listing.NameOf(*listed);
            }
        } catch (const std::bad_alloc&) {
            m_subdirs.resize(dir.FirstSubdir);
            m_subdirNames.resize(dir.FirstName);
        }
        dir.EndSubdir = m_subdirs.size();
    }

    // The entry of the subdirectory hostName in the innermost directory's listing, or nullptr.
    // A walk asks for them in listing order: the search starts behind the last one found.
    const DirectoryListing::Entry* ListedSubdir(std::string_view hostName) {
        if (!IsOwnDosName(hostName)) return nullptr;
        Opened& dir = m_open.back();
        const std::size_t count = dir.EndSubdir - dir.FirstSubdir;
        for (std::size_t step = 0; step < count; ++step) {
            std::size_t i = dir.NextSubdir + step;
            if (i >= dir.EndSubdir) i -= count;
            const DirectoryListing::Entry& entry = m_subdirs[i];
            if (std::string_view(m_subdirNames).substr(entry.NameOffset, entry.NameLength) ==
                hostName) {
                dir.NextSubdir = i + 1;
                return &entry;
            }
        }
        return nullptr;
    }

    // The directories listed on the way down to the last one, innermost last, and the path of
    // the last one; the paths of the others begin it.
    std::vector<Opened> m_open;
    std::string m_path;
    std::string m_name; // of the directory being opened in its parent
    // The subdirectories of the directories in m_open, outermost first.
    std::vector<DirectoryListing::Entry> m_subdirs;
    std::string m_subdirNames;
};

// The listing of a directory read on its own, outside a walk.
std::shared_ptr<DirectoryListing> ReadAlone(const std::string& hostDir) {
    struct stat dirStat {};
    return ReadDirectory(hostDir, dirStat);
}

} // namespace

std::shared_ptr<DirectoryListing> ListDirectoryAhead(const std::string& hostDir, bool walking,
                                                     bool& walkGoesOn) {
    walkGoesOn = false;
    if (!walking) return ReadAlone(hostDir);
    thread_local SerialWalk serial;
    walkGoesOn = serial.Continues(hostDir);
    if (walkGoesOn || ReadAheadThreads() == 1) return serial.List(hostDir);
    // The pool of the process that made it: a forked child inherits its state, perhaps with the
    // lock held by a thread the child does not have, and lists on its own thread instead.
    struct Pool {
        pid_t Owner = ::getpid();
        ReadAhead Threads;
    };
    static Pool pool;
    if (pool.Owner != ::getpid()) return ReadAlone(hostDir);
    return pool.Threads.List(hostDir);
}

} // namespace platform
