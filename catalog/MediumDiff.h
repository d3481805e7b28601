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

// Whether both readings hold the same directories at the same numbers with the same names and
// levels, and the same files in the same places with the same names: then a key names an entry
// of the same path in both. A changed attribute may also give false.
bool SameEntryPlaces(const TMediumIndex& before, const TMediumIndex& after);
