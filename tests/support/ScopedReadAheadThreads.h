/*
 * Overrides one environment variable for a scope and puts the earlier state back on destruction,
 * keeping an unset variable apart from one set to an empty string.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

// VOLUTRAK_WALK_THREADS for the lifetime of the object; nullptr: unset.
class ScopedReadAheadThreads {
public:
    explicit ScopedReadAheadThreads(const char* threads) {
        // The value is copied before the change, because setenv and unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* was = std::getenv(kName)) m_previous = was;
        if (threads)
            ::setenv(kName, threads, 1);
        else
            ::unsetenv(kName);
    }
    ScopedReadAheadThreads(const ScopedReadAheadThreads&) = delete;
    ScopedReadAheadThreads& operator=(const ScopedReadAheadThreads&) = delete;
    ~ScopedReadAheadThreads() {
        if (m_previous)
            ::setenv(kName, m_previous->c_str(), 1);
        else
            ::unsetenv(kName);
    }

private:
    static constexpr const char* kName = "VOLUTRAK_WALK_THREADS";
    std::optional<std::string> m_previous;
};

} // namespace testsupport
