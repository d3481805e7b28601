#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DosDateTime.h"

namespace testsupport {

// A host tree as a walk of it must catalog it, worked out with std::filesystem and lstat alone.
struct ExpectedFile {
    std::string Name;
    std::uint64_t Size = 0;
    platform::DosStamp Time = 0;
    std::uint8_t Attr = 0;
};
struct ExpectedDir {
    std::uint8_t Level = 0; // 0 for the root
    std::string Name;       // "\" for the root
    std::vector<ExpectedFile> Files;
};

// Builds a deterministic tree of dirs directories (nested up to eight levels) and files files
// below hostRoot: names of mixed case and length, hidden and read-only files, sparse files of
// assorted sizes and modification times from 1985 to 2030.
void GenerateTree(const std::string& hostRoot, int dirs, int files, unsigned seed);

// The directories of a host tree in tree order, the root first; each directory's files and
// subdirectories sorted by name with a-z taken as A-Z, then byte order.
std::vector<ExpectedDir> DescribeTree(const std::string& hostRoot);

} // namespace testsupport
