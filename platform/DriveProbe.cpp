/*
 * Turns the Linux mount table, sysfs and several label sources into the facts a drive table is
 * built from. Mountinfo text is split into lines and fields and becomes MountEntry values; a host
 * path is then matched to the entry that holds it, and that entry is classified by file system
 * type, device number and sysfs. Labels are looked up separately: by ioctl, among the by-label
 * links, or in an ISO 9660 volume descriptor. The functions keep no state between calls, and a
 * failed lookup gives an empty, null or Fixed result.
 */
#include "platform/DriveProbe.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/HostPath.h"

namespace platform {

namespace {

// Decodes the octal escapes (\040 space, \011 tab, \012 newline, \134 backslash) of a field.
std::string UnescapeOctal(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three more characters must follow the backslash, so an escape cut off at the end of the
        // field is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // The first digit stops at 3 so that the value fits a byte: \040 gives 0 * 64 + 4 * 8
            // + 0 = 32, a space, and \377 gives 255.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// A run of spaces separates like a single one, so no field is empty. The fields are views into
// line and must not outlive its text.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        if (pos >= line.size()) break;
        const std::size_t end = line.find(' ', pos);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        fields.push_back(line.substr(pos, stop - pos));
        pos = stop;
    }
    return fields;
}

// from_chars must stop exactly at the end of the text, so "8x" fails, as do an empty text and a
// number too large for unsigned.
bool ParseUnsigned(std::string_view text, unsigned& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<MountEntry> ParseMountLine(std::string_view line) {
    const std::vector<std::string_view> fields = SplitFields(line);
    // id, parent, MAJ:MIN, root, mount point, options, optional fields..., "-", type, source
    if (fields.size() < 9) return std::nullopt;
    // The number of optional fields varies, so "-" is searched from index 6, the first place it
    // can stand. In "36 35 8:1 / /mnt/data rw - ext4 /dev/sda1" it is at 6, with type and source
    // at 7 and 8.
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-")
        ++separator;
    // Without a "-" the search ends at fields.size(), so this check covers that case as well as a
    // missing type or source.
    if (separator + 2 >= fields.size()) return std::nullopt;
    const std::string_view majMin = fields[2];
    const std::size_t colon = majMin.find(':');
    MountEntry entry;
    if (colon == std::string_view::npos || !ParseUnsigned(majMin.substr(0, colon), entry.Major) ||
        !ParseUnsigned(majMin.substr(colon + 1), entry.Minor))
        return std::nullopt;
    entry.Root = UnescapeOctal(fields[3]);
    entry.MountPoint = UnescapeOctal(fields[4]);
    entry.FsType = std::string(fields[separator + 1]);
    entry.Source = UnescapeOctal(fields[separator + 2]);
    if (entry.MountPoint.empty() || entry.MountPoint[0] != '/') return std::nullopt;
    return entry;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A file that cannot be read gives an empty line, which ClassifyMount takes as not removable.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        if (std::optional<MountEntry> entry = ParseMountLine(text.substr(pos, end - pos)))
            mounts.push_back(std::move(*entry));
        // For a last line without a newline, end is text.size(), so pos passes the end and the
        // loop stops.
        pos = end + 1;
    }
    return mounts;
}

bool IsHiddenMount(const MountEntry& mount) {
    // The array size has to match the list: a larger one would add empty entries, which would hide
    // mounts with an empty type.
    static constexpr std::array<std::string_view, 28> kPseudoTypes = {
        "proc",       "sysfs",     "devtmpfs",   "devpts",  "tmpfs",       "ramfs",  "cgroup",
        "cgroup2",    "cpuset",    "securityfs", "debugfs", "tracefs",     "pstore", "bpf",
        "mqueue",     "hugetlbfs", "configfs",   "fusectl", "binfmt_misc", "autofs", "efivarfs",
        "rpc_pipefs", "nsfs",      "selinuxfs",  "overlay", "squashfs",    "erofs",  "fuse.lxcfs"};
    for (std::string_view type : kPseudoTypes)
        if (mount.FsType == type) return true;
    if (mount.FsType == "fuse.gvfsd-fuse" || mount.FsType == "fuse.portal") return true;
    const std::string& point = mount.MountPoint;
    return point == "/" || point == "/boot" || point == "/boot/efi" || StartsWith(point, "/snap/");
}

// The result points into mounts and is valid only while that vector stays alive and unchanged.
const MountEntry* MountOf(const std::vector<MountEntry>& mounts, std::string_view hostPath) {
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (!IsHostPathPrefix(mount.MountPoint, hostPath)) continue;
        // The comparison is >= because a later mount on the same point covers the earlier one.
        if (!best || mount.MountPoint.size() >= best->MountPoint.size()) best = &mount;
    }
    return best;
}

DriveType ClassifyMount(const MountEntry& mount, const std::string& sysfsRoot) {
    static constexpr std::array<std::string_view, 10> kRemoteTypes = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "ncpfs", "afs", "ceph", "davfs"};
    // Tested before the device number, because network mounts usually have major 0 and would end
    // up as Fixed below.
    for (std::string_view type : kRemoteTypes)
        if (mount.FsType == type) return DriveType::Remote;
    if (mount.FsType == "iso9660" || mount.FsType == "udf") return DriveType::CdRom;

    unsigned major = mount.Major, minor = mount.Minor;
    if (major == 0 && StartsWith(mount.Source, "/dev/")) {
        // btrfs and friends report an anonymous device; the source names the block device.
        struct stat st {};
        if (::stat(mount.Source.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
            major = ::major(st.st_rdev);
            minor = ::minor(st.st_rdev);
        }
    }
    if (major == 11) return DriveType::CdRom;
    // No block device was found behind the mount, so there is no sysfs entry to ask.
    if (major == 0) return DriveType::Fixed;

    const std::string link =
        sysfsRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char resolved[PATH_MAX];
    if (!::realpath(link.c_str(), resolved)) return DriveType::Fixed;
    std::string whole = resolved;
    // "removable" belongs to the whole disk, whose directory contains those of its partitions. If
    // 8:17 resolves to .../block/sdb/sdb1, the file "partition" exists there and the path is cut
    // to .../block/sdb.
    if (Exists(whole + "/partition")) whole = whole.substr(0, whole.rfind('/'));
    const std::string name = whole.substr(whole.rfind('/') + 1);
    if (StartsWith(name, "sr")) return DriveType::CdRom;
    if (FirstLine(whole + "/removable") == "1") return DriveType::Removable;
    return DriveType::Fixed;
}

std::string LabelFromFileSystem(const std::string& hostDir) {
    const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    // One byte longer than what the ioctl fills, so a label of full length still has its
    // terminator.
    char label[FSLABEL_MAX + 1] = {};
    // The request fails on file systems that do not support it; the result is then empty, just as
    // for a label that is not set.
    const bool ok = ::ioctl(fd, FS_IOC_GETFSLABEL, label) == 0;
    ::close(fd);
    label[FSLABEL_MAX] = '\0';
    return ok ? std::string(label) : std::string();
}

std::string DecodeLabelEscapes(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            unsigned value = 0;
            const auto [end, ec] =
                std::from_chars(name.data() + i + 2, name.data() + i + 4, value, 16);
            // Both digits must be used up: \x20 gives 2 * 16 + 0 = 32, a space, while \x2g is
            // copied unchanged.
            if (ec == std::errc() && end == name.data() + i + 4) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

std::string LabelFromByLabelDir(const std::string& byLabelDir, const std::vector<dev_t>& devices) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(byLabelDir.c_str()), ::closedir);
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // Flag 0 follows the link, so st describes the device node it points to. A dangling link
        // fails here and is skipped.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0) continue;
        if (!S_ISBLK(st.st_mode) && !S_ISCHR(st.st_mode)) continue;
        for (dev_t device : devices)
            if (st.st_rdev == device) return DecodeLabelEscapes(name);
    }
    return {};
}

std::optional<std::string> Iso9660VolumeId(std::string_view hostFile) {
    constexpr off_t kSectorSize = 2048;
    constexpr off_t kFirstDescriptor = 16;
    constexpr int kMaxDescriptors = 32;
    const std::string path(hostFile);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> volumeId;
    std::array<unsigned char, kSectorSize> sector{};
    for (int i = 0; i < kMaxDescriptors && !volumeId; ++i) {
        // The first descriptor is read at 16 * 2048 = 32768; without a terminator the search ends
        // after sector 47.
        const off_t offset = (kFirstDescriptor + i) * kSectorSize;
        if (::pread(fd, sector.data(), sector.size(), offset) !=
            static_cast<ssize_t>(sector.size()))
            break;
        if (sector[1] != 'C' || sector[2] != 'D' || sector[3] != '0' || sector[4] != '0' ||
            sector[5] != '1' || sector[6] != 1)
            break;
        if (sector[0] == 255) break; // set terminator
        // Other descriptors may precede the primary one, which has type 1.
        if (sector[0] != 1) continue;
        std::string id(reinterpret_cast<const char*>(sector.data()) + 40, 32);
        // An id of blanks becomes an empty string, not nullopt, and still ends the search because
        // volumeId then holds a value.
        while (!id.empty() && (id.back() == ' ' || id.back() == '\0'))
            id.pop_back();
        volumeId = std::move(id);
    }
    ::close(fd);
    return volumeId;
}

} // namespace platform
