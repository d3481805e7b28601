#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Values of the Win16 GetDriveType, plus the CD-ROM answer of the CD-ROM extension.
enum class DriveType : int { None = 0, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5 };

// One line of /proc/self/mountinfo, octal escapes decoded.
struct MountEntry {
    unsigned Major = 0, Minor = 0;
    std::string Root;       // root inside the file system
    std::string MountPoint; // where it is mounted
    std::string FsType;
    std::string Source;
};

// Parses mountinfo text; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// One letter of the drive table.
struct Drive {
    char Letter = 0;     // 'C' ... 'Z' (an explicit mapping may also name 'A', 'B'), upper case
    std::string HostDir; // absolute host directory, no trailing slash except "/"
    DriveType Type = DriveType::None;
    bool Explicit = false; // mapped by VOLUTRAK_DRIVES or DRIVES.INI
    std::string FsType;    // file system type of its mount, empty when unknown
    unsigned Major = 0, Minor = 0;
    std::string Source; // source of its mount ("/dev/sr0"), empty when unknown
};

// Where the table's inputs come from; the defaults read the running system. Tests pass fixtures.
struct DriveSources {
    std::string MountInfoText;      // empty: read /proc/self/mountinfo
    std::string SysfsRoot = "/sys"; // root of the sysfs tree consulted for removable / CD-ROM
    std::optional<std::string> EnvMappings; // empty: read $VOLUTRAK_DRIVES
    std::string DataDir; // empty: $XDG_DATA_HOME/volutrak (holds drive_c, DRIVES.INI)
};

// The letters C: .. Z: and the host directories they stand for.
class DriveTable {
public:
    static DriveTable Build(const DriveSources& sources);

    // The drive of a letter (either case); nullptr when the letter is not mapped.
    const Drive* Find(char letter) const;
    // All mapped drives in letter order.
    const std::vector<Drive>& Drives() const { return m_drives; }
    // The drive whose host directory is the longest prefix of an absolute, canonical host path.
    const Drive* DriveOfHostPath(std::string_view hostPath) const;
    // The layer's data folder (DRIVES.INI, drive_c).
    const std::string& DataDir() const { return m_dataDir; }
    // One line for each explicit mapping that cannot be used as given (no letter, a relative
    // path, "~", a directory that does not exist), for the programs to show at start. Items
    // without a letter or with a relative path are left out of the table.
    const std::vector<std::string>& Warnings() const { return m_warnings; }

private:
    std::vector<Drive> m_drives;
    std::string m_dataDir;
    std::vector<std::string> m_warnings;
};

// The process's drive table, built from the running system on first use.
const DriveTable& CurrentDrives();
// Rebuilds the process's drive table (after VOLUTRAK_DRIVES or DRIVES.INI changed) or installs a
// given one.
void ReloadDrives();
void SetCurrentDrives(DriveTable table);

// Win16 GetDriveType for a drive number (0 = A:, 2 = C:, ...): removable, fixed, remote or none.
// CD-ROM drives answer Remote as under Win16 with the CD-ROM extension loaded.
int GetDriveType(int driveNumber);
// The full classification of a letter, CD-ROM included.
DriveType DriveTypeOf(char letter);
// The first CD-ROM drive letter, else 'C'.
char FirstCdRomDrive();
// The volume label of a drive; empty when it has none or cannot be read.
std::string VolumeLabel(char letter);
// The volume id of an ISO 9660 image or device (primary volume descriptor), trailing blanks
// removed.
std::optional<std::string> Iso9660VolumeId(std::string_view hostFile);

} // namespace platform
