#include "platform/ListingReadAhead.h"

#include <algorithm>
#include <atomic>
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
#include "platform/DosPathResolve.h"
#include "platform/ReadAheadThreads.h"

namespace platform {

namespace {

constexpr std::size_t kMaxAhead = 256;
constexpr std::size_t kMaxAheadEntries = 131'072;

// Where a directory comes in a depth-first walk from the walk's first directory: the indexes of
// the subdirectories taken on the way. Walk order is the lexicographic order of positions.
using Position = std::vector<std::uint32_t>;

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool IsUnchanged(const std::string& hostDir, const struct stat& was) {
    SimulateSearchLatency();
    struct stat now {};
    return ::stat(hostDir.c_str(), &now) == 0 && now.st_dev == was.st_dev &&
           now.st_ino == was.st_ino && SameTime(now.st_mtim, was.st_mtim) &&
           SameTime(now.st_ctim, was.st_ctim);
}

std::string ChildPath(const std::string& hostDir, std::string_view dosName) {
    std::string path = hostDir;
    if (path.empty() || path.back() != '/') path += '/';
    path += HostNameOf(dosName);
    return path;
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
        std::shared_ptr<DirectoryListing> Listing;
        struct stat DirStat {};
    };

    void Work(unsigned helper);
    bool MayRead(unsigned helper) const {
        return !m_queue.empty() && helper < m_threadsWanted && m_reading + m_ready < kMaxAhead &&
               m_readyEntries < kMaxAheadEntries;
    }
    std::shared_ptr<DirectoryListing> ReadHere(std::unique_lock<std::mutex>& lock,
                                               const std::string& hostDir, const Position& at);
    struct Child {
        std::string Path;
        Position At;
    };
    static std::vector<Child> ChildrenOf(const std::string& hostDir, const Position& at,
                                         const DirectoryListing& listing);
    void Queue(std::vector<Child>& children);
    void Restart();
    void Wake(std::size_t work);

    std::mutex m_mutex;
    std::condition_variable m_work; // a listing may be read ahead, or the pool stops
    std::condition_variable m_done; // a listing read ahead is ready or failed
    std::unordered_map<std::string, Node> m_nodes;
    std::map<Position, std::string> m_queue; // the nodes still to read, in walk order
    std::size_t m_reading = 0, m_ready = 0, m_readyEntries = 0;
    std::size_t m_idle = 0;    // threads of the pool waiting for work
    std::size_t m_waiting = 0; // callers waiting for a listing being read
    std::uint64_t m_generation = 0;
    std::atomic<unsigned> m_threadsWanted{1}; // read without the lock by ReadHere
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

std::shared_ptr<DirectoryListing> ReadAhead::List(const std::string& hostDir) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto found = m_nodes.find(hostDir);
        if (found == m_nodes.end()) {
            Restart();
            return ReadHere(lock, hostDir, {});
        }
        Node& node = found->second;
        switch (node.Is) {
        case State::Reading:
            ++m_waiting;
            m_done.wait(lock);
            --m_waiting;
            continue;
        case State::Queued: {
            const Position at = std::move(node.At);
            m_queue.erase(at);
            m_nodes.erase(found);
            return ReadHere(lock, hostDir, at);
        }
        case State::Failed: {
            // Read once more, so that the caller sees the error of its own read.
            const Position at = std::move(node.At);
            m_nodes.erase(found);
            return ReadHere(lock, hostDir, at);
        }
        case State::Ready: {
            std::shared_ptr<DirectoryListing> listing = std::move(node.Listing);
            const struct stat was = node.DirStat;
            --m_ready;
            m_readyEntries -= listing->Entries.size();
            m_nodes.erase(found);
            Wake(1);
            lock.unlock();
            if (IsUnchanged(hostDir, was)) return listing;
            // Changed since: what was foreseen below it may be wrong as well.
            lock.lock();
            Restart();
            return ReadHere(lock, hostDir, {});
        }
        }
    }
}

std::shared_ptr<DirectoryListing> ReadAhead::ReadHere(std::unique_lock<std::mutex>& lock,
                                                      const std::string& hostDir,
                                                      const Position& at) {
    lock.unlock();
    struct stat dirStat {};
    std::shared_ptr<DirectoryListing> listing = ReadDirectory(hostDir, dirStat);
    if (listing && m_threadsWanted > 1) {
        std::vector<Child> children = ChildrenOf(hostDir, at, *listing);
        lock.lock();
        Queue(children);
        lock.unlock();
    }
    return listing;
}

// The subdirectories of a listed directory that lie on its file system, in walk order. What
// cannot be foreseen for want of memory is read when the walk gets there.
std::vector<ReadAhead::Child> ReadAhead::ChildrenOf(const std::string& hostDir, const Position& at,
                                                    const DirectoryListing& listing) {
    std::vector<Child> children;
    if (listing.Entries.empty()) return children;
    const std::uint64_t device = listing.Entries.front().Device; // "."
    try {
        for (std::size_t i = listing.DotEntries; i < listing.Entries.size(); ++i) {
            const DirectoryListing::Entry& entry = listing.Entries[i];
            if (!(entry.Attr & faDirectory) || entry.Device != device) continue;
            Child& child = children.emplace_back();
            child.Path = ChildPath(hostDir, listing.NameOf(entry));
            child.At.reserve(at.size() + 1);
            child.At = at;
            child.At.push_back(static_cast<std::uint32_t>(i));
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
            const auto [node, added] = m_nodes.try_emplace(std::move(child.Path));
            if (!added) continue;
            try {
                node->second.At = child.At;
                m_queue.emplace(std::move(child.At), node->first);
                ++queued;
            } catch (const std::bad_alloc&) {
                m_nodes.erase(node);
                throw;
            }
        }
    } catch (const std::bad_alloc&) {
    }
    Wake(queued);
}

// Wakes as many idle threads as there is new work for (all when only some of them may read).
void ReadAhead::Wake(std::size_t work) {
    if (m_threadsWanted <= m_threads.size()) {
        m_work.notify_all();
        return;
    }
    for (std::size_t i = 0; i < std::min(work, m_idle); ++i)
        m_work.notify_one();
}

// Forgets every listing read or foreseen; reads still running are discarded when they end.
void ReadAhead::Restart() {
    ++m_generation;
    m_nodes.clear();
    m_queue.clear();
    m_ready = 0;
    m_readyEntries = 0;
    m_threadsWanted = ReadAheadThreads();
    m_done.notify_all();
}

void ReadAhead::Work(unsigned helper) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_work.wait(lock, [&] { return m_stop || MayRead(helper); });
        --m_idle;
        if (m_stop) return;
        const auto first = m_queue.begin();
        Position at;
        const std::string hostDir = std::move(first->second);
        const Position& queuedAt = first->first;
        try {
            at = queuedAt;
        } catch (const std::bad_alloc&) {
            // Left to the walk, which reads it itself.
            m_queue.erase(first);
            m_nodes.erase(hostDir);
            continue;
        }
        m_queue.erase(first);
        m_nodes.at(hostDir).Is = State::Reading;
        const std::uint64_t generation = m_generation;
        ++m_reading;
        lock.unlock();
        struct stat dirStat {};
        std::shared_ptr<DirectoryListing> listing;
        std::vector<Child> children;
        try {
            listing = ReadDirectory(hostDir, dirStat);
            if (listing) children = ChildrenOf(hostDir, at, *listing);
        } catch (const std::bad_alloc&) {
            listing = nullptr; // the walk reads it itself
        }
        lock.lock();
        --m_reading;
        const auto found = m_nodes.find(hostDir);
        if (generation == m_generation && found != m_nodes.end()) {
            Node& node = found->second;
            node.Is = listing ? State::Ready : State::Failed;
            if (listing) {
                ++m_ready;
                m_readyEntries += listing->Entries.size();
                node.DirStat = dirStat;
                node.Listing = std::move(listing);
                Queue(children);
            }
        }
        if (m_waiting > 0) m_done.notify_all();
    }
}

} // namespace

std::shared_ptr<DirectoryListing> ListDirectoryAhead(const std::string& hostDir, bool walking) {
    struct stat dirStat {};
    if (!walking || ReadAheadThreads() == 1) return ReadDirectory(hostDir, dirStat);
    // The pool of the process that made it: a forked child inherits its state, perhaps with the
    // lock held by a thread the child does not have, and lists on its own thread instead.
    struct Pool {
        pid_t Owner = ::getpid();
        ReadAhead Threads;
    };
    static Pool pool;
    if (pool.Owner != ::getpid()) return ReadDirectory(hostDir, dirStat);
    return pool.Threads.List(hostDir);
}

} // namespace platform
