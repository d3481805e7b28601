/*
 * Checks how a table of DOS drives is built from a mount list, a sysfs tree, an environment string
 * and an INI file, and how it is then queried. The fixture supplies all four through DriveSources,
 * so the expected letters do not depend on the machine's own mounts. Parsing, mount lookup and
 * classification are tested alone first, then as combined by DriveTable::Build. Tests of the free
 * query functions first install a table with SetCurrentDrives, which is shared state that TearDown
 * reloads. Volume labels are read from small ISO images and from a directory of device links.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/DosError.h"
#include "platform/DosFind.h"
#include "platform/DriveProbe.h"
#include "platform/DriveTable.h"
#include "tests/platform/IsoImage.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;
using platform::Drive;
using platform::DriveSources;
using platform::DriveTable;
using platform::DriveType;
using platform::MountEntry;
using testsupport::ScratchDir;

namespace {

// Proc and tmpfs, the root, removable and CD media, a btrfs and a network mount, mounts that
// stay hidden, a stacked mount on /srv, escapes, and two malformed lines.
constexpr std::string_view kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "60 28 8:17 / /media/user/MEINE\\040DATEN rw,relatime shared:5 master:2 - vfat /dev/sdb1 rw\n"
    "61 28 11:0 / /media/user/CD ro,relatime - iso9660 /dev/sr0 ro\n"
    "62 28 8:2 / /srv rw - ext4 /dev/sda2 rw\n"
    "63 28 0:41 / /mnt/bt rw - btrfs /dev/volutrak-no-such-device rw,subvol=/\n"
    "64 28 0:50 / /mnt/share rw - nfs4 server:/export rw\n"
    "65 28 8:1 / /boot rw - ext4 /dev/sda1 rw\n"
    "66 65 8:3 / /boot/efi rw - vfat /dev/sda3 rw\n"
    "67 28 7:0 / /snap/core/17 ro - squashfs /dev/loop0 ro\n"
    "68 28 0:60 / /tmp rw - tmpfs tmpfs rw\n"
    "69 28 0:61 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
    "70 28 8:4 / /srv rw - xfs /dev/sda4 rw\n"
    "this line is malformed\n"
    "71 28 8:5 / /opt/no-separator rw ext4 /dev/sda5 rw\n"
    "72 28 8:6 /sub\\134dir /mnt/tab\\011x rw - ext4 /dev/sda6 rw";

// A sysfs tree: sdb a removable stick with partition sdb1, sda a fixed disk with partitions,
// sr1 an optical drive behind an unusual major number.
void MakeSysfs(const ScratchDir& sys) {
    // The "removable" file exists only in a disk's directory, so for a partition such as sdb1 the
    // answer has to come from its parent, sdb.
    sys.Write("devices/usb/block/sdb/removable", "1\n");
    sys.Write("devices/usb/block/sdb/sdb1/partition", "1\n");
    sys.Write("devices/ata/block/sda/removable", "0\n");
    sys.Write("devices/ata/block/sda/sda4/partition", "4\n");
    sys.Write("devices/ata/block/sda/sda6/partition", "6\n");
    sys.Write("devices/ata/block/sr1/removable", "1\n");
    // Creating a symlink does not create its parent directories, so dev/block has to exist before
    // the loop below.
    fs::create_directories(sys.Path("dev/block"));
    // The targets are relative to dev/block: two levels up is the root of the scratch tree, which
    // keeps the links inside it wherever it lies.
    const std::pair<const char*, const char*> links[] = {
        {"8:16", "../../devices/usb/block/sdb"},     {"8:17", "../../devices/usb/block/sdb/sdb1"},
        {"8:4", "../../devices/ata/block/sda/sda4"}, {"8:6", "../../devices/ata/block/sda/sda6"},
        {"259:9", "../../devices/ata/block/sr1"},
    };
    for (const auto& [name, target] : links)
        fs::create_directory_symlink(target, sys.Path(std::string("dev/block/") + name));
}

// Needed because a drive's HostDir is compared in resolved form, while a scratch directory's own
// path may lead through a symlink. A path that cannot be resolved is returned as it is.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

struct ExpectedDrive {
    char Letter;
    std::string HostDir;
    DriveType Type;
    // True for a drive that comes from the environment or the INI file, false for one derived from
    // a mount and for the default C:.
    bool Explicit;
    std::string FsType;
};

// Compares by position, so the expected drives must be listed in the table's own order, which is
// by letter.
void ExpectDrives(const DriveTable& table, const std::vector<ExpectedDrive>& expected) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(table.Drives().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Drive& drive = table.Drives()[i];
        SCOPED_TRACE(std::string(1, expected[i].Letter));
        EXPECT_EQ(drive.Letter, expected[i].Letter);
        EXPECT_EQ(drive.HostDir, expected[i].HostDir);
        // C: lies in the scratch directory, so the mount that covers it, and with it type and file
        // system, depends on where temporary files are kept.
        if (expected[i].Letter != 'C') {
            EXPECT_EQ(drive.Type, expected[i].Type);
            EXPECT_EQ(drive.FsType, expected[i].FsType);
        }
        EXPECT_EQ(drive.Explicit, expected[i].Explicit);
    }
}

class DriveTableTest : public testing::Test {
protected:
    void SetUp() override { MakeSysfs(m_sys); }
    // Some tests replace the process-wide table; reloading it keeps their made-up drives out of
    // the tests that follow.
    void TearDown() override { platform::ReloadDrives(); }

    // Returns a fresh value on each call, so a test can change one field, such as the mount list,
    // without affecting another build.
    DriveSources Sources(std::string env = {}) const {
        DriveSources sources;
        sources.MountInfoText = std::string(kMountInfo);
        sources.SysfsRoot = m_sys.Path();
        sources.EnvMappings = std::move(env);
        sources.DataDir = m_data.Path();
        return sources;
    }
    std::string DriveC() const { return RealPath(m_data.Path()) + "/drive_c"; }

    ScratchDir m_sys;
    ScratchDir m_data;
};

TEST_F(DriveTableTest, ParsesMountInfoFieldsAndSkipsMalformedLines) {
    const std::vector<MountEntry> mounts = platform::ParseMountInfo(kMountInfo);
    // Of the 16 lines, one is plain text and one lacks the " - " separator, which leaves 14. The
    // last line counts although it has no newline at its end. The ASSERT also protects the fixed
    // indexes below.
    ASSERT_EQ(mounts.size(), 14u);
    const MountEntry& stick = mounts[2];
    EXPECT_EQ(stick.Major, 8u);
    EXPECT_EQ(stick.Minor, 17u);
    EXPECT_EQ(stick.Root, "/");
    EXPECT_EQ(stick.MountPoint, "/media/user/MEINE DATEN");
    // This line carries two optional fields, shared:5 and master:2, so the type has to be found by
    // the separator and not by a fixed column.
    EXPECT_EQ(stick.FsType, "vfat");
    EXPECT_EQ(stick.Source, "/dev/sdb1");
    const MountEntry& escaped = mounts.back();
    // Mount info writes special characters as three octal digits: \134 is a backslash, \011 a tab
    // and \040 a space.
    EXPECT_EQ(escaped.Root, "/sub\\dir");
    EXPECT_EQ(escaped.MountPoint, "/mnt/tab\tx");
    EXPECT_EQ(mounts[6].Source, "server:/export");
}

TEST_F(DriveTableTest, FindsTheMountOfAPathByTheLongestMountPointPrefix) {
    const std::vector<MountEntry> mounts = platform::ParseMountInfo(kMountInfo);
    struct Case {
        const char* Path;
        const char* MountPoint;
        const char* FsType;
    };
    // For "/mnt/btrfs-other" the text "/mnt/bt" is a prefix, but no slash follows it, so only "/"
    // matches. Of two mounts at the same point, the later line wins.
    const Case cases[] = {
        {"/mnt/bt/deep/dir", "/mnt/bt", "btrfs"}, // btrfs: st_dev would not match 0:41
        {"/mnt/bt", "/mnt/bt", "btrfs"},
        {"/mnt/btrfs-other", "/", "ext4"}, // a prefix of the text, not of the path
        {"/srv/old", "/srv", "xfs"},       // the stacked mount covers the first one
        {"/media/user/MEINE DATEN/x", "/media/user/MEINE DATEN", "vfat"},
        {"/home/user", "/", "ext4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        const MountEntry* mount = platform::MountOf(mounts, c.Path);
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(mount->MountPoint, c.MountPoint);
        EXPECT_EQ(mount->FsType, c.FsType);
    }
}

TEST_F(DriveTableTest, ClassifiesMountsFromTheirTypeAndSysfs) {
    struct Case {
        unsigned Major, Minor;
        const char* FsType;
        DriveType Expected;
    };
    // Device 259:9 leads to sr1, whose "removable" file says 1, and is still a CD-ROM: the optical
    // test has to come before the removable one. Type names alone settle iso9660, udf and the
    // network file systems, which have no entry in the sysfs tree.
    const Case cases[] = {
        {8, 17, "vfat", DriveType::Removable}, // partition: the whole disk is removable
        {8, 16, "vfat", DriveType::Removable}, // the whole disk itself
        {8, 4, "xfs", DriveType::Fixed},       // partition of a fixed disk
        {8, 99, "ext4", DriveType::Fixed},     // unknown to sysfs
        {259, 9, "ext4", DriveType::CdRom},    // an sr device
        {11, 0, "ext4", DriveType::CdRom},     // the SCSI CD-ROM major
        {7, 0, "iso9660", DriveType::CdRom},   // a mounted image
        {7, 1, "udf", DriveType::CdRom},          {0, 41, "btrfs", DriveType::Fixed},
        {0, 50, "nfs4", DriveType::Remote},       {0, 51, "cifs", DriveType::Remote},
        {0, 52, "fuse.sshfs", DriveType::Remote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Major << ":" << c.Minor << " " << c.FsType);
        MountEntry mount;
        mount.Major = c.Major;
        mount.Minor = c.Minor;
        mount.FsType = c.FsType;
        mount.MountPoint = "/mnt/x";
        EXPECT_EQ(platform::ClassifyMount(mount, m_sys.Path()), c.Expected);
    }
}

TEST_F(DriveTableTest, AssignsLettersToVisibleMountsInMountPointOrder) {
    const DriveTable table = DriveTable::Build(Sources());
    // Letters are handed out from D on in the order of the mount points, and "/" gets Z. /srv
    // appears once, with the type of the mount stacked on top. Mounts such as /proc, /boot and
    // /tmp use up no letter.
    ExpectDrives(table, {
                            {'C', DriveC(), DriveType::Fixed, false, ""},
                            {'D', "/media/user/CD", DriveType::CdRom, false, "iso9660"},
                            {'E', "/media/user/MEINE DATEN", DriveType::Removable, false, "vfat"},
                            {'F', "/mnt/bt", DriveType::Fixed, false, "btrfs"},
                            {'G', "/mnt/share", DriveType::Remote, false, "nfs4"},
                            {'H', "/mnt/tab\tx", DriveType::Fixed, false, "ext4"},
                            {'I', "/srv", DriveType::Fixed, false, "xfs"},
                            {'Z', "/", DriveType::Fixed, false, "ext4"},
                        });
    // Building the table creates the directory for C:, as the scratch directory starts without
    // one.
    EXPECT_TRUE(fs::is_directory(DriveC()));
    EXPECT_EQ(table.DataDir(), m_data.Path());
    // Lookup ignores the case of the letter; index 2 is E because C and D come before it.
    EXPECT_EQ(table.Find('e'), &table.Drives()[2]);
    EXPECT_EQ(table.Find('J'), nullptr);
}

TEST_F(DriveTableTest, ExplicitMappingsOverrideTheMountsAndTheEnvironmentOverridesTheIniFile) {
    // Only the drives section counts, whatever its case, so the G line under [Other] has no
    // effect. Blanks around the equals sign and quotes around the path are dropped.
    m_data.Write("DRIVES.INI", "; my drives\r\n"
                               "[Other]\r\n"
                               "G=/should/not/count\r\n"
                               "[drives]\r\n"
                               "e = /srv/old\r\n"
                               "f=\"/media/quoted dir\"\r\n"
                               "D=/from/ini\r\n"
                               "QQ=/not/a/letter\r\n");
    const DriveTable table =
        DriveTable::Build(Sources("d=/from/env;H=;n=/mnt/share/;nonsense;J=/mnt/bt/sub/dir"));
    // D is set in both places and the environment wins. The mounts then fill the gaps: CD takes G,
    // the stick skips H and takes I, and /mnt/bt skips J and takes K. A mapping to a directory
    // below /mnt/bt does not use up the mount itself, whereas /mnt/share, mapped exactly, gets no
    // second letter. Explicit drives take type and file system from the mount that holds their
    // path, so /srv/old is xfs.
    ExpectDrives(table, {
                            {'C', DriveC(), DriveType::Fixed, false, ""},
                            {'D', "/from/env", DriveType::Fixed, true, "ext4"},
                            {'E', "/srv/old", DriveType::Fixed, true, "xfs"},
                            {'F', "/media/quoted dir", DriveType::Fixed, true, "ext4"},
                            {'G', "/media/user/CD", DriveType::CdRom, false, "iso9660"},
                            // H is unmapped on purpose and stays free
                            {'I', "/media/user/MEINE DATEN", DriveType::Removable, false, "vfat"},
                            {'J', "/mnt/bt/sub/dir", DriveType::Fixed, true, "btrfs"},
                            {'K', "/mnt/bt", DriveType::Fixed, false, "btrfs"},
                            // /mnt/share is N: only
                            {'L', "/mnt/tab\tx", DriveType::Fixed, false, "ext4"},
                            {'M', "/srv", DriveType::Fixed, false, "xfs"},
                            {'N', "/mnt/share", DriveType::Remote, true, "nfs4"},
                            {'Z', "/", DriveType::Fixed, false, "ext4"},
                        });
}

// Each explicit item that cannot be used as given gets one warning line; the rest is used.
TEST_F(DriveTableTest, UnusableMappingsAreReportedOneLineEach) {
    const std::string real = m_data.Path();
    m_data.Write("DRIVES.INI", "[Drives]\r\nXY=" + real + "\r\nE=" + real + "\r\n");
    const DriveTable table = DriveTable::Build(
        Sources("F=media/cd;G=~/cd;H=" + real + "/missing;nonsense;I=" + real + ";;"));
    const std::string ini = m_data.Path() + "/DRIVES.INI";
    // INI warnings come before those of the environment, each group in the order of its items, and
    // each quotes the item as written. The empty items after the last semicolons give no warning.
    EXPECT_EQ(table.Warnings(),
              (std::vector<std::string>{
                  "Laufwerkszuordnung \"XY=" + real + "\" (" + ini +
                      ") nicht verwendet: kein Laufwerksbuchstabe.",
                  "Laufwerkszuordnung \"F=media/cd\" (VOLUTRAK_DRIVES) nicht verwendet: der "
                  "Pfad muss mit \"/\" beginnen.",
                  "Laufwerkszuordnung \"G=~/cd\" (VOLUTRAK_DRIVES) nicht verwendet: \"~\" wird "
                  "nicht ersetzt, der Pfad muss mit \"/\" beginnen.",
                  "Laufwerkszuordnung \"H=" + real +
                      "/missing\" (VOLUTRAK_DRIVES): das Verzeichnis ist nicht vorhanden.",
                  "Laufwerkszuordnung \"nonsense\" (VOLUTRAK_DRIVES) nicht verwendet: kein "
                  "Laufwerksbuchstabe.",
              }));
    // A rejected mapping does not reserve its letter, so F and G may still belong to mounts, but
    // not as explicit drives.
    for (const char unused : {'F', 'G'}) // left to the mounts
        EXPECT_FALSE(table.Find(unused) && table.Find(unused)->Explicit) << unused;
    ASSERT_NE(table.Find('E'), nullptr);
    // The stored directory is resolved, though the warnings quote the path as given. I: names the
    // same directory, and both drives are kept.
    EXPECT_EQ(table.Find('E')->HostDir, RealPath(real));
    ASSERT_NE(table.Find('I'), nullptr); // the rest of the table is used
    ASSERT_NE(table.Find('H'), nullptr); // a medium not inserted yet: an unreadable drive
}

TEST_F(DriveTableTest, GivesAHostPathTheDriveWithTheLongestHostPrefix) {
    const DriveTable table = DriveTable::Build(Sources());
    // Every path lies below "/", so Z is the answer when nothing longer fits: "/mnt/btx" is not
    // inside "/mnt/bt" and goes to Z.
    const std::pair<std::string, char> cases[] = {
        {"/mnt/bt/sub/x", 'F'},           {"/mnt/btx", 'Z'},
        {"/media/user/MEINE DATEN", 'E'}, {"/", 'Z'},
        {DriveC() + "/WINDOWS", 'C'},     {DriveC(), 'C'},
    };
    for (const auto& [path, letter] : cases) {
        SCOPED_TRACE(path);
        const Drive* drive = table.DriveOfHostPath(path);
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->Letter, letter);
    }
}

TEST_F(DriveTableTest, AnswersDriveTypesAndTheFirstCdRomFromTheCurrentTable) {
    platform::SetCurrentDrives(DriveTable::Build(Sources()));
    // The argument counts from 0 for A, so 3 is D. The results are 2 for removable, 3 for fixed
    // and 4 for remote; DriveTypeOf takes a letter and does tell a CD-ROM from a network drive.
    EXPECT_EQ(platform::GetDriveType(3), 4); // the CD-ROM answers "remote"
    EXPECT_EQ(platform::DriveTypeOf('d'), DriveType::CdRom);
    EXPECT_EQ(platform::GetDriveType(4), 2);
    EXPECT_EQ(platform::GetDriveType(6), 4);
    EXPECT_EQ(platform::GetDriveType(25), 3);
    // Zero stands both for a letter without a drive, here B, and for numbers outside 0 to 25.
    EXPECT_EQ(platform::GetDriveType(1), 0);
    EXPECT_EQ(platform::GetDriveType(26), 0);
    EXPECT_EQ(platform::GetDriveType(-1), 0);
    EXPECT_EQ(platform::DriveTypeOf('B'), DriveType::None);
    EXPECT_EQ(platform::FirstCdRomDrive(), 'D');

    DriveSources noCd = Sources();
    noCd.MountInfoText = "28 1 254:0 / / rw - ext4 /dev/vda rw\n";
    platform::SetCurrentDrives(DriveTable::Build(noCd));
    // Without a CD-ROM the answer falls back to C, so the letter alone does not prove that there
    // is one.
    EXPECT_EQ(platform::FirstCdRomDrive(), 'C');
}

TEST_F(DriveTableTest, AMappingToAMissingDirectoryIsAnUnreadableDrive) {
    const std::string missing = m_data.Path("not-mounted");
    platform::SetCurrentDrives(DriveTable::Build(Sources("E=" + missing)));
    const Drive* drive = platform::CurrentDrives().Find('E');
    ASSERT_NE(drive, nullptr);
    // realpath fails on a missing directory, so the expected value joins the resolved parent and
    // the last name.
    EXPECT_EQ(drive->HostDir, RealPath(m_data.Path()) + "/not-mounted");
    EXPECT_EQ(platform::VolumeLabel('E'), "");
    platform::TSearchRec rec;
    // A drive whose directory is missing reports "path not found" rather than an empty listing,
    // and a search for the volume label does the same.
    EXPECT_EQ(platform::FindFirst("E:\\*.*", platform::faAnyFile, rec), platform::kDosPathNotFound);
    EXPECT_EQ(platform::FindFirst("E:\\*.*", platform::faVolumeID, rec),
              platform::kDosPathNotFound);
}

TEST_F(DriveTableTest, ReadsTheIso9660VolumeId) {
    m_data.Write("plain.iso", MakeIsoImage("MEINE CD"));
    m_data.Write("boot.iso", MakeIsoImage("BOOTABLE_2024", true));
    m_data.Write("blank.iso", MakeIsoImage(""));
    // Exactly 32 characters fill the whole volume identifier field, so the reader cannot count on
    // padding or a terminator after it.
    m_data.Write("full.iso", MakeIsoImage("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    std::string damaged = MakeIsoImage("X");
    // Volume descriptors start at sector 16, and 16 * 2048 is 32768. Byte 3 falls within the
    // "CD001" signature, so the image no longer counts as ISO 9660.
    damaged[32768 + 3] = 'X';
    m_data.Write("damaged.iso", damaged);
    // Ends 100 bytes into the first descriptor, which is too short for a complete one.
    m_data.Write("short.iso", std::string(32768 + 100, '\0'));
    EXPECT_EQ(platform::Iso9660VolumeId(m_data.Path("plain.iso")), "MEINE CD");
    EXPECT_EQ(platform::Iso9660VolumeId(m_data.Path("boot.iso")), "BOOTABLE_2024");
    // An empty identifier in a valid image gives an empty string; nullopt is kept for files that
    // are missing or are no valid image.
    EXPECT_EQ(platform::Iso9660VolumeId(m_data.Path("blank.iso")), "");
    EXPECT_EQ(platform::Iso9660VolumeId(m_data.Path("full.iso")),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(platform::Iso9660VolumeId(m_data.Path("damaged.iso")), std::nullopt);
    EXPECT_EQ(platform::Iso9660VolumeId(m_data.Path("short.iso")), std::nullopt);
    EXPECT_EQ(platform::Iso9660VolumeId(m_data.Path("missing.iso")), std::nullopt);
}

TEST_F(DriveTableTest, DecodesUdevLabelLinksAndMatchesThemByDevice) {
    // Each \x with two hex digits becomes one byte, as \x2f becomes a slash. Sequences with wrong
    // or too few digits stay as they are, and UTF-8 bytes pass through.
    const std::pair<const char*, const char*> names[] = {
        {"MEINE\\x20DATEN", "MEINE DATEN"},
        {"\xC3\x84\\x2f\xC3\xB6\\x20x#\\x5c", "\xC3\x84/\xC3\xB6 x#\\"},
        {"broken\\xZZ\\x4", "broken\\xZZ\\x4"},
    };
    for (const auto& [name, label] : names)
        EXPECT_EQ(platform::DecodeLabelEscapes(name), label);

    // /dev/null and /dev/zero stand in for two block devices.
    fs::create_directories(m_data.Path("by-label"));
    fs::create_symlink("/dev/zero", m_data.Path("by-label/OTHER"));
    fs::create_symlink("/dev/null", m_data.Path("by-label/MEINE\\x20DATEN"));
    // A link whose target does not exist must be passed over without ending the search.
    fs::create_symlink(m_data.Path("nothing"), m_data.Path("by-label/DANGLING"));
    // Links are matched by st_rdev, the number of the device a node stands for; st_dev would name
    // the file system that holds the node.
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    // Several device numbers may be offered and one match is enough: 99:99 fits no link, /dev/null
    // fits the second.
    EXPECT_EQ(
        platform::LabelFromByLabelDir(m_data.Path("by-label"), {makedev(99, 99), null.st_rdev}),
        "MEINE DATEN");
    EXPECT_EQ(platform::LabelFromByLabelDir(m_data.Path("by-label"), {makedev(99, 99)}), "");
    EXPECT_EQ(platform::LabelFromByLabelDir(m_data.Path("no-such-dir"), {null.st_rdev}), "");
}

TEST_F(DriveTableTest, TakesTheLabelOfAnIsoMountFromItsImage) {
    // tmpfs has no label of its own, so the volume descriptor of the mount's source answers.
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    ScratchDir shm("/dev/shm");
    fs::create_directories(shm.Path("cd"));
    // A label from the file system itself would hide the one from the image, so the test makes
    // sense only where there is none.
    if (!platform::LabelFromFileSystem(shm.Path("cd")).empty())
        GTEST_SKIP() << "/dev/shm has a label";
    shm.Write("image.iso", MakeIsoImage("MEINE CD"));
    DriveSources sources = Sources("E=" + shm.Path("cd"));
    // The leading newline is needed because the mount list ends without one. The mount point is
    // given resolved, since it is compared with the resolved directory of E:.
    sources.MountInfoText = std::string(kMountInfo) + "\n80 28 0:99 / " + RealPath(shm.Path("cd")) +
                            " ro - iso9660 " + shm.Path("image.iso") + " ro\n";
    platform::SetCurrentDrives(DriveTable::Build(sources));
    // The type comes from the added iso9660 line, the longest mount point that covers E:. That
    // line's source field also names the image from which the label is read.
    EXPECT_EQ(platform::DriveTypeOf('E'), DriveType::CdRom);
    EXPECT_EQ(platform::VolumeLabel('E'), "MEINE CD");
    // A letter without a drive gives an empty label, the same answer as a drive that has none.
    EXPECT_EQ(platform::VolumeLabel('Q'), "");
}

} // namespace
