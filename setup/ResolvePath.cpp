/*
 * Expands a configuration entry to a full path by testing its prefix words in turn, with the
 * target directory as the fallback.
 */
#include "setup/ResolvePath.h"

#include "platform/DosPath.h"

namespace {

// Applies to the Windows and system directories, not to targetDir.
constexpr std::size_t kSystemDirLimit = 149;

std::string Limited(std::string dir) {
    if (dir.size() > kSystemDirLimit) dir.resize(kSystemDirLimit);
    return dir;
}

} // namespace

std::string ResolvePath(std::string_view entry, std::string_view targetDir) {
    // The prefix word is replaced; the backslash behind it stays.
    if (entry.starts_with("INSTDIR\\"))
        return std::string(targetDir) + std::string(entry.substr(7));
    if (entry.starts_with("WINDOWS\\"))
        return Limited(platform::GetWindowsDirectory()) + std::string(entry.substr(7));
    if (entry.starts_with("SYSTEM\\"))
        return Limited(platform::GetSystemDirectory()) + std::string(entry.substr(6));
    std::string path(targetDir);
    // "A.TXT" and "\A.TXT" both give "C:\APP\A.TXT" for target "C:\APP".
    if (!entry.starts_with('\\')) path += '\\';
    return path + std::string(entry);
}
