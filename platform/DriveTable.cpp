/*
 * Builds the table that maps drive letters to host directories and answers questions about its
 * drives. Build reads the mount table, then the mappings from DRIVES.INI and the environment, sets
 * up the defaults for C and Z, adds the explicit mappings and gives the free letters from D to Y
 * to the remaining mounts. The process shares one table, filled on first use and replaced by
 * ReloadDrives or SetCurrentDrives; the free functions at the end answer from it. Pointers and
 * references into that table must not be kept across a replacement.
 */
#include "platform/DriveTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/AsciiCase.h"
#include "platform/DriveProbe.h"
#include "platform/HostPath.h"
#include "platform/ProfileText.h"

namespace platform {

namespace {

// Searched by VolumeLabel when the file system itself reports no label.
constexpr std::string_view kByLabelDir = "/dev/disk/by-label";

bool IsLetter(char letter) {
    return AsciiUpper(letter) >= 'A' && AsciiUpper(letter) <= 'Z';
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The contents of a regular file (read without blocking on anything else); empty when it
// cannot be read.
std::string ReadRegularFile(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the S_ISREG test then
    // turns such a file away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[8192];
        // Reads until the end instead of relying on st_size, which is 0 for files under /proc such
        // as mountinfo. An error midway keeps what was read so far.
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return text;
}

// Relative values of either variable are passed over, so the result does not depend on the working
// directory. HOME is followed by the user's passwd entry and, if there is none, by /tmp.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/volutrak";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "/tmp";
    }
    return std::string(home) + "/.local/share/volutrak";
}

// The mappings read so far and the warnings about items that cannot be used.
struct Mappings {
    std::map<char, std::string> Dirs;
    std::vector<std::string> Warnings;
};

// Adds "L=/host/dir" from source to the mappings; an empty directory unmaps the letter. An item
// without a letter or with a relative path is not used, and a warning says why.
void AddMapping(Mappings& mappings, std::string_view source, std::string_view key,
                std::string_view value) {
    key = Trim(key);
    value = Trim(value);
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one. Blanks inside the quotes stay, since trimming came before.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    const std::string item = "Laufwerkszuordnung \"" + std::string(key) + "=" + std::string(value) +
                             "\" (" + std::string(source) + ")";
    const char* unusable = nullptr;
    if (key.size() != 1 || !IsLetter(key[0]))
        unusable = "kein Laufwerksbuchstabe";
    else if (!value.empty() && value[0] == '~')
        unusable = "\"~\" wird nicht ersetzt, der Pfad muss mit \"/\" beginnen";
    else if (!value.empty() && value[0] != '/')
        unusable = "der Pfad muss mit \"/\" beginnen";
    if (unusable) {
        mappings.Warnings.push_back(item + " nicht verwendet: " + unusable + ".");
        return;
    }
    struct stat st {};
    // A missing directory only earns a warning; the letter is still mapped below, so it works once
    // the directory appears.
    if (!value.empty() && (::stat(std::string(value).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        mappings.Warnings.push_back(item + ": das Verzeichnis ist nicht vorhanden.");
    // A later mapping of the same letter replaces the earlier one. An empty value is stored too,
    // as Build must tell an unmapped letter from one that was not mentioned.
    mappings.Dirs[AsciiUpper(key[0])] = std::string(value);
}

// The [Drives] section of DRIVES.INI: "E=/media/cd" lines.
void ReadIniMappings(const std::string& iniPath, Mappings& mappings) {
    const ProfileText ini(ReadRegularFile(iniPath));
    for (const std::string& key : ini.Keys("Drives"))
        AddMapping(mappings, iniPath, key, ini.Find("Drives", key).value_or(""));
}

// "E=/media/cd;F=/srv/old".
void ReadEnvMappings(std::string_view text, Mappings& mappings) {
    std::size_t pos = 0;
    // With <= an empty text makes one pass, which finds an empty item and adds nothing; pos then
    // becomes 1 and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = Trim(text.substr(pos, end - pos));
        // Splits at the first "=", so further ones belong to the path: "E=/srv/a=b" maps E to
        // /srv/a=b.
        const std::size_t equals = item.find('=');
        if (equals != std::string_view::npos)
            AddMapping(mappings, "VOLUTRAK_DRIVES", item.substr(0, equals),
                       item.substr(equals + 1));
        else if (!item.empty())
            mappings.Warnings.push_back(
                "Laufwerkszuordnung \"" + std::string(item) +
                "\" (VOLUTRAK_DRIVES) nicht verwendet: kein Laufwerksbuchstabe.");
        pos = end + 1;
    }
}

Drive MakeDrive(char letter, const std::string& dir, bool isExplicit,
                const std::vector<MountEntry>& mounts, const std::string& sysfsRoot) {
    Drive drive;
    drive.Letter = letter;
    // Made canonical first, because MountOf expects such a path. Without a matching mount the
    // drive stays Fixed, with empty type and source and device number 0:0.
    drive.HostDir = CanonicalHostPath(dir);
    drive.Explicit = isExplicit;
    drive.Type = DriveType::Fixed;
    if (const MountEntry* mount = MountOf(mounts, drive.HostDir)) {
        drive.FsType = mount->FsType;
        drive.Major = mount->Major;
        drive.Minor = mount->Minor;
        drive.Source = mount->Source;
        drive.Type = ClassifyMount(*mount, sysfsRoot);
    }
    return drive;
}

// Holds the one table of the process; it stays empty until CurrentDrives, ReloadDrives or
// SetCurrentDrives fills it.
std::optional<DriveTable>& CurrentTable() {
    static std::optional<DriveTable> table;
    return table;
}

// Actually opens the directory, so that missing permissions show up as well as a missing path.
bool IsReadableDirectory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace

DriveTable DriveTable::Build(const DriveSources& sources) {
    DriveTable table;
    // Settled first, since both DRIVES.INI and the default drive_c are found through it.
    table.m_dataDir = sources.DataDir.empty() ? DefaultDataDir() : sources.DataDir;

    const std::vector<MountEntry> mounts =
        ParseMountInfo(sources.MountInfoText.empty() ? ReadRegularFile("/proc/self/mountinfo")
                                                     : sources.MountInfoText);

    Mappings read;
    // The INI file is read before the environment, so a letter given in both takes its directory
    // from the environment.
    ReadIniMappings(table.m_dataDir + "/DRIVES.INI", read);
    if (sources.EnvMappings) {
        ReadEnvMappings(*sources.EnvMappings, read);
    } else if (const char* env = std::getenv("VOLUTRAK_DRIVES")) {
        ReadEnvMappings(env, read);
    }
    table.m_warnings = std::move(read.Warnings);
    const std::map<char, std::string>& mappings = read.Dirs;

    std::map<char, Drive> drives;
    const std::string driveC = table.m_dataDir + "/drive_c";
    // Counts an empty mapping too: "C=" leaves the letter out, and drive_c is then not created. Z
    // below follows the same rule.
    if (!mappings.count('C')) {
        MakeHostDirectories(driveC);
        drives['C'] = MakeDrive('C', driveC, false, mounts, sources.SysfsRoot);
    }
    if (!mappings.count('Z')) drives['Z'] = MakeDrive('Z', "/", false, mounts, sources.SysfsRoot);

    std::vector<std::string> explicitDirs;
    for (const auto& [letter, dir] : mappings) {
        // Unmapped letters get no drive but stay in mappings, which keeps the automatic assignment
        // below away from them.
        if (dir.empty()) continue;
        drives[letter] = MakeDrive(letter, dir, true, mounts, sources.SysfsRoot);
        explicitDirs.push_back(drives[letter].HostDir);
    }

    // The other mounts, one drive per mount point (a stacked mount covers the earlier one).
    std::map<std::string, const MountEntry*> visible;
    for (const MountEntry& mount : mounts) {
        // Erased even when the new mount is hidden, so that a hidden mount stacked on a visible
        // one removes it from the list.
        visible.erase(mount.MountPoint);
        if (!IsHiddenMount(mount)) visible[mount.MountPoint] = &mount;
    }
    char next = 'D';
    // The map is sorted by mount point, so letters follow path order and not mount order. With E
    // mapped explicitly, /media/a gets D and /media/b gets F.
    for (const auto& [point, mount] : visible) {
        // A mount point that already has an explicit letter gets no second one.
        if (std::find(explicitDirs.begin(), explicitDirs.end(), point) != explicitDirs.end())
            continue;
        struct stat st {};
        // If stat fails the mount keeps its letter; only one known not to be a directory is
        // skipped.
        if (::stat(point.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) continue; // a file bind
        while (next <= 'Y' && mappings.count(next))
            ++next;
        if (next > 'Y') break;
        drives[next] = MakeDrive(next, point, false, mounts, sources.SysfsRoot);
        ++next;
    }

    // The map yields the drives in letter order, on which Drives() and FirstCdRomDrive rely.
    for (auto& [letter, drive] : drives)
        table.m_drives.push_back(std::move(drive));
    return table;
}

const Drive* DriveTable::Find(char letter) const {
    const char upper = AsciiUpper(letter);
    for (const Drive& drive : m_drives)
        if (drive.Letter == upper) return &drive;
    return nullptr;
}

const Drive* DriveTable::DriveOfHostPath(std::string_view hostPath) const {
    const Drive* best = nullptr;
    for (const Drive& drive : m_drives) {
        if (!IsHostPathPrefix(drive.HostDir, hostPath)) continue;
        // The strict > keeps the lower letter when two drives share a directory. With Z at "/" and
        // D at /media/usb, the path /media/usb/x belongs to D.
        if (!best || drive.HostDir.size() > best->HostDir.size()) best = &drive;
    }
    return best;
}

const DriveTable& CurrentDrives() {
    std::optional<DriveTable>& table = CurrentTable();
    if (!table) table = DriveTable::Build(DriveSources{});
    return *table;
}

void ReloadDrives() {
    // The new table is built completely before it replaces the old one.
    CurrentTable() = DriveTable::Build(DriveSources{});
}

void SetCurrentDrives(DriveTable table) {
    // Once a table is installed, CurrentDrives returns it and does not build one from the system.
    CurrentTable() = std::move(table);
}

int GetDriveType(int driveNumber) {
    // Numbers outside 0 to 25 have no letter and answer 0, the same value as an unmapped letter.
    if (driveNumber < 0 || driveNumber >= 26) return 0;
    const DriveType type = DriveTypeOf(static_cast<char>('A' + driveNumber));
    return static_cast<int>(type == DriveType::CdRom ? DriveType::Remote : type);
}

DriveType DriveTypeOf(char letter) {
    const Drive* drive = CurrentDrives().Find(letter);
    return drive ? drive->Type : DriveType::None;
}

char FirstCdRomDrive() {
    for (const Drive& drive : CurrentDrives().Drives())
        if (drive.Type == DriveType::CdRom) return drive.Letter;
    return 'C';
}

std::string VolumeLabel(char letter) {
    const Drive* drive = CurrentDrives().Find(letter);
    // A drive whose directory cannot be opened has no label here, even if its device could be
    // found.
    if (!drive || !IsReadableDirectory(drive->HostDir)) return {};
    if (std::string label = LabelFromFileSystem(drive->HostDir); !label.empty()) return label;

    std::vector<dev_t> devices;
    // Major 0 is an anonymous number that matches no device node, so the device named by the
    // source is added below; for btrfs it is usually the one that matches.
    if (drive->Major != 0) devices.push_back(makedev(drive->Major, drive->Minor));
    struct stat st {};
    if (drive->Source.starts_with("/dev/") && ::stat(drive->Source.c_str(), &st) == 0 &&
        S_ISBLK(st.st_mode))
        devices.push_back(st.st_rdev);
    if (!devices.empty()) {
        if (std::string label = LabelFromByLabelDir(std::string(kByLabelDir), devices);
            !label.empty())
            return label;
    }
    // Last resort for optical file systems: reads the volume id from the device or image named as
    // the mount's source.
    if ((drive->FsType == "iso9660" || drive->FsType == "udf") && !drive->Source.empty()) {
        if (std::optional<std::string> id = Iso9660VolumeId(drive->Source)) return *id;
    }
    return {};
}

} // namespace platform
