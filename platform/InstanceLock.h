#pragma once

#include <string>

namespace platform {

// The lock that lets one program run per program directory (which is also its catalog): a lock
// file in the program directory ("VOLUTRAK.LCK"), or in the user's runtime directory when the
// program directory cannot be written. The lock is an flock(2) on the open file, so the system
// drops the lock of a program that crashed and the next program takes it over; the file goes
// when its holder releases it. The command-line tool takes the same lock while it changes the
// catalog.
class InstanceLock {
public:
    // Tries to take the lock of a program directory (DOS path with its trailing backslash).
    explicit InstanceLock(const std::string& programDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another program holds the lock (or no lock file can be made at all).
    bool Acquired() const { return m_fd >= 0; }
    // The host path of the lock file in use (the one held by another program when the lock
    // could not be taken).
    const std::string& LockFile() const { return m_lockFile; }

private:
    // Takes the lock of lockFile; false when that fails, m_heldElsewhere tells whether another
    // program holds it.
    bool TryLock(const std::string& lockFile);

    int m_fd = -1;
    bool m_heldElsewhere = false;
    std::string m_lockFile;
};

} // namespace platform
