#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/DirPathBuilder.h"

class TMediumIndex;

// Builds the path of each hit of a medium. Hits come in ascending directory order, so the
// directories' paths are built walking forward through them, and a whole medium costs no more
// than its directory names, however many hits it has.
class THitPaths {
public:
    THitPaths(char drive, const TMediumIndex& index)
        : m_drive(drive), m_index(index), m_dirPaths(drive) {}

    // The path of the hit; empty when its key names no entry of the medium (a remark of a
    // foreign or damaged remarks file).
    std::string_view PathOf(std::int32_t dirNo, std::int32_t fileNo);

private:
    char m_drive;
    const TMediumIndex& m_index;
    TDirPathBuilder m_dirPaths;
    std::string m_path;
    std::int32_t m_dirNo = 0; // the directory whose path m_dirPaths holds (0: none yet)
};
