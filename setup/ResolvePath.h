#pragma once

#include <string>
#include <string_view>

// A path entry of the configuration resolved to a full path: a leading "INSTDIR\", "WINDOWS\"
// or "SYSTEM\" (upper case only) is replaced by the installation, Windows or system directory
// and keeps its backslash; any other entry is placed under the installation directory.
std::string ResolvePath(std::string_view entry, std::string_view targetDir);
