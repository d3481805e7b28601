/*
 * Takes the smaller of a fixed limit and the core count, then lets an environment variable lower
 * that number.
 */
#include "platform/ReadAheadThreads.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace platform {

namespace {

constexpr unsigned kMaxThreads = 4;

// Asked once: the system reads it from a file each time.
unsigned CoreCount() {
    // hardware_concurrency may return 0 when the count is unknown; that becomes one.
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
}

} // namespace

unsigned MaxReadAheadThreads() {
    return std::min(kMaxThreads, CoreCount());
}

unsigned ReadAheadThreads() {
    unsigned threads = MaxReadAheadThreads();
    if (const char* value = std::getenv("VOLUTRAK_WALK_THREADS")) {
        unsigned wanted = 0;
        const char* end = value + std::strlen(value);
        const auto [stop, error] = std::from_chars(value, end, wanted);
        // The whole value must parse: "2x", "0" or "-1" changes nothing, and "9" is held to the
        // maximum.
        if (error == std::errc{} && stop == end && wanted >= 1) threads = std::min(threads, wanted);
    }
    return threads;
}

} // namespace platform
