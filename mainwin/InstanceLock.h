#pragma once

#include <memory>
#include <string>

class QLockFile;

// The lock that lets one program run per program directory: a lock file in the program
// directory ("VOLUTRAK.LCK"), or in the user's runtime directory when the program directory
// cannot be written. A lock left behind by a program that crashed is taken over.
class InstanceLock {
public:
    // Tries to take the lock of a program directory (DOS path with its trailing backslash).
    explicit InstanceLock(const std::string& programDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another program holds the lock.
    bool Acquired() const { return m_acquired; }
    // The host path of the lock file in use.
    const std::string& LockFile() const { return m_lockFile; }

private:
    bool TryLock(const std::string& lockFile);

    std::unique_ptr<QLockFile> m_lock;
    std::string m_lockFile;
    bool m_acquired = false;
};
