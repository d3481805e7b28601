#pragma once

#include <cstdint>

class TMediumIndex;

// What changed between two readings of a medium: directories and files that are new or gone
// (an entry is known by its path, names compared exactly), and files whose size or date and
// time differ. A moved or renamed entry counts as gone in one place and new in the other.
struct TMediumChanges {
    std::int32_t DirsAdded = 0;
    std::int32_t DirsRemoved = 0;
    std::int32_t FilesAdded = 0;
    std::int32_t FilesRemoved = 0;
    std::int32_t FilesChanged = 0;
    bool operator==(const TMediumChanges&) const = default;
};

// Compares the trees of two readings of a medium directory by directory.
TMediumChanges CompareMediumTrees(const TMediumIndex& before, const TMediumIndex& after);
