/*
 * Looks up files with stat or fstat and reduces the result to plain numbers, either device and
 * inode alone or a whole FileVersion. Paths first pass through HostPathOf. GetEntryIdentity also
 * records a DOS error when it fails, while the GetFileVersion overloads only return false. Output
 * parameters are written on success alone.
 */
#include "platform/EntryIdentity.h"

#include <cerrno>

#include <sys/stat.h>

#include "platform/DosError.h"
#include "platform/DosPath.h"

namespace platform {

bool GetEntryIdentity(std::string_view path, std::uint64_t& device, std::uint64_t& inode) {
    const auto host = HostPathOf(path);
    if (!host) {
        SetLastDosError(kDosPathNotFound);
        return false;
    }
    struct stat st {};
    if (stat(host->c_str(), &st) != 0) {
        SetLastDosError(DosErrorFromErrno(errno));
        return false;
    }
    device = static_cast<std::uint64_t>(st.st_dev);
    inode = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

namespace {

FileVersion VersionOf(const struct stat& st) {
    FileVersion version;
    version.Device = static_cast<std::uint64_t>(st.st_dev);
    version.Inode = static_cast<std::uint64_t>(st.st_ino);
    version.Size = static_cast<std::uint64_t>(st.st_size);
    version.ModifiedSeconds = st.st_mtim.tv_sec;
    version.ModifiedNanoseconds = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
    return version;
}

} // namespace

bool GetFileVersion(std::string_view path, FileVersion& version) {
    const auto host = HostPathOf(path);
    struct stat st {};
    // The order matters: host is tested before it is dereferenced.
    if (!host || stat(host->c_str(), &st) != 0) return false;
    version = VersionOf(st);
    return true;
}

// fstat examines the descriptor, so the answer stays with the opened file even after its name was
// renamed or given to another file.
bool GetFileVersion(HFILE file, FileVersion& version) {
    struct stat st {};
    if (fstat(file, &st) != 0) return false;
    version = VersionOf(st);
    return true;
}

} // namespace platform
