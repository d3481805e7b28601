/*
 * Builds a name from eight bytes written as hexadecimal digits, and recognises such names again by
 * their shape alone; both functions must agree on prefix, digits and suffix.
 */
#include "platform/StandInName.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

namespace platform {

std::string StandInName() {
    unsigned char bytes[8] = {};
    // Without a full set of random bytes, process id, time and a counter stand in; the counter
    // separates calls within one second.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned> counter{0};
        const unsigned long long seed = (static_cast<unsigned long long>(::getpid()) << 32) ^
                                        counter++ ^
                                        static_cast<unsigned long long>(::time(nullptr));
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
    std::string name = "~VT";
    char hex[3];
    for (const unsigned char byte : bytes) {
        // Two digits even for small bytes, 0x0A as "0A", so that the length stays fixed.
        std::snprintf(hex, sizeof hex, "%02X", byte);
        name += hex;
    }
    return name + ".TMP";
}

bool IsStandInName(std::string_view name) {
    constexpr std::string_view kPrefix = "~VT", kSuffix = ".TMP";
    constexpr std::size_t kDigits = 16;
    if (name.size() != kPrefix.size() + kDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return false;
    for (const char c : name.substr(kPrefix.size(), kDigits))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

} // namespace platform
