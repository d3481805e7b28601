#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/DriveTable.h"

namespace platform {

// What the drive table learns from the running system: mount table, sysfs, labels.

// True for mounts that are no drive of their own: pseudo and system file systems, container
// layers, snap images, /boot and /boot/efi, and / itself (Z:).
bool IsHiddenMount(const MountEntry& mount);

// The mount holding a canonical host path: the longest mount-point prefix, the later line
// winning among equal mount points; nullptr when nothing matches.
const MountEntry* MountOf(const std::vector<MountEntry>& mounts, std::string_view hostPath);

// The kind of drive a mount makes: remote for network file systems, CD-ROM for iso9660/udf
// or an sr* device (major 11), removable when the whole disk's sysfs "removable" is 1.
DriveType ClassifyMount(const MountEntry& mount, const std::string& sysfsRoot);

// The label of the file system holding a directory (FS_IOC_GETFSLABEL); empty when unknown.
std::string LabelFromFileSystem(const std::string& hostDir);

// The label of the device among the links of a udev by-label directory ("MEINE\x20DATEN"),
// matched by the st_rdev of the link's target; empty when no link points to it.
std::string LabelFromByLabelDir(const std::string& byLabelDir, const std::vector<dev_t>& devices);

// Decodes the \xHH escapes of a udev label link name.
std::string DecodeLabelEscapes(std::string_view name);

} // namespace platform
