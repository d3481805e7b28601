/*
 * Handles host paths as text and makes or syncs directories. CanonicalHostPath starts from the
 * lexical form of NormalizeHostPath and then asks realpath. Directory creation and syncing go
 * through MkdirCall and FsyncCall, so a file call hook can make them fail.
 */
#include "platform/HostPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/FileCallFault.h"

namespace platform {

std::string NormalizeHostPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    // The final pass may see an empty part, which is skipped: "/a/../b/" splits into "", "a",
    // "..", "b" and "", giving "/b".
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(pos, end - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

std::string CanonicalHostPath(std::string_view path) {
    // ".." is removed before links are resolved, so "/link/../x" becomes "/x" wherever link
    // points.
    const std::string normal = NormalizeHostPath(path);
    char resolved[PATH_MAX];
    if (::realpath(normal.c_str(), resolved)) return resolved;
    const std::size_t slash = normal.rfind('/');
    const std::string parent = slash == 0 ? "/" : normal.substr(0, slash);
    if (normal != "/" && ::realpath(parent.c_str(), resolved))
        return JoinHostPath(resolved, std::string_view(normal).substr(slash + 1));
    return normal;
}

bool IsHostPathPrefix(std::string_view dir, std::string_view path) {
    // The general test below would look for a second slash after "/".
    if (dir == "/") return !path.empty() && path[0] == '/';
    // The character after the prefix must be a slash: "/a" covers "/a/b" but not "/ab".
    return path.substr(0, dir.size()) == dir &&
           (path.size() == dir.size() || path[dir.size()] == '/');
}

std::string JoinHostPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

bool MakeHostDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        // For "/a/b" this makes "/a", then the whole path. Results are ignored because mkdir fails
        // on a directory that already exists.
        MkdirCall(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) break;
    }
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool SyncHostDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = FsyncCall(fd) == 0;
    // close may overwrite errno, which the caller needs from the failed sync.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

} // namespace platform
