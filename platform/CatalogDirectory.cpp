/*
 * Chooses the directory that holds the catalog: CatalogDirectoryOf tests the program directory
 * step by step and turns to UserCatalogDirectory when the path is empty, has no host path or lies
 * where the program must not write.
 */
#include "platform/CatalogDirectory.h"

#include <unistd.h>

#include <optional>

#include "platform/DosFile.h"
#include "platform/DosPath.h"
#include "platform/DriveTable.h"
#include "platform/HostPath.h"

namespace platform {

namespace {

bool IsSystemHierarchy(const std::string& hostDir) {
    return IsHostPathPrefix("/usr", hostDir) || IsHostPathPrefix("/opt", hostDir);
}

} // namespace

std::string UserCatalogDirectory() {
    const std::string dir = "C:\\VOLUTRAK";
    CreateDirectory(dir);
    return dir + "\\";
}

std::string CatalogDirectoryOf(const std::string& programDir) {
    if (programDir.empty()) return UserCatalogDirectory();
    const DriveType type = DriveTypeOf(programDir[0]);
    // Decided before the write test, so a program on a CD keeps its directory although nothing can
    // be written there.
    if (type == DriveType::Removable || type == DriveType::CdRom) return programDir;
    const std::optional<std::string> host = HostPathOf(programDir);
    if (!host) return UserCatalogDirectory();
    const std::string real = CanonicalHostPath(*host);
    // The system hierarchies count as read-only even for root, who may write anywhere.
    if (IsSystemHierarchy(real) || ::eaccess(real.c_str(), W_OK) != 0)
        return UserCatalogDirectory();
    return programDir;
}

std::string CatalogDirectory() {
    return CatalogDirectoryOf(ProgramDirectory());
}

} // namespace platform
