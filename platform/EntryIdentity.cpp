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

} // namespace platform
