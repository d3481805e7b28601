/*
 * Walks a tree depth first by recursion on directory descriptors, adding to the caller's totals
 * without resetting them; the root itself is not counted.
 */
#include "bench/ReferenceWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace bench {

namespace {

// Takes ownership of dirFd: closedir closes it along with the stream, and the explicit close
// covers a failed fdopendir.
void WalkDirectory(int dirFd, dev_t device, WalkTotals& totals) {
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        struct stat st;
        if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            ++totals.Directories;
            // A mount point counts as a directory, but nothing below it does.
            if (st.st_dev != device) continue;
            const int childFd =
                openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0) WalkDirectory(childFd, device, totals);
        } else {
            ++totals.Files;
            // Apparent size, so sparse files count in full; a symlink adds the length of its
            // target path.
            totals.Bytes += static_cast<std::uint64_t>(st.st_size);
        }
    }
    closedir(dir);
}

} // namespace

bool WalkTree(const std::string& root, WalkTotals& totals) {
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    WalkDirectory(fd, st.st_dev, totals);
    return true;
}

} // namespace bench
