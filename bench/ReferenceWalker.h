#pragma once

#include <cstdint>
#include <string>

namespace bench {

// What the minimal walker saw: entries below the root and the sum of the file sizes.
struct WalkTotals {
    std::uint64_t Files = 0;
    std::uint64_t Directories = 0;
    std::uint64_t Bytes = 0;
};

// The reference for walking a medium: one single-threaded pass with readdir and one
// fstatat(AT_SYMLINK_NOFOLLOW) per entry, descending into directories of the same file
// system. It keeps nothing but the totals. Returns false when the root cannot be opened.
bool WalkTree(const std::string& root, WalkTotals& totals);

} // namespace bench
