#pragma once

#include <string>

namespace platform {

// C:\VOLUTRAK\, the setup's installation directory, created on first use: the catalog of a
// program installed into the system and of volutrak-cli without -C.
std::string UserCatalogDirectory();

// The directory that holds the settings, the media and the lock of a program whose program
// directory (DOS form, trailing backslash) is programDir: the program directory itself,
// unless that lies on a fixed drive where the program must not write (a directory the user
// cannot write, or inside /usr or /opt, the system's read-only hierarchies); then
// UserCatalogDirectory(). A program on a removable medium or a CD keeps its own directory.
std::string CatalogDirectoryOf(const std::string& programDir);

// CatalogDirectoryOf(ProgramDirectory()).
std::string CatalogDirectory();

} // namespace platform
