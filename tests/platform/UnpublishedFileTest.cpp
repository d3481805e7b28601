#include "platform/UnpublishedFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "tests/support/TempDrive.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Runs every test with unnamed files and with the named stand-ins of file systems without them.
class UnpublishedFileTest : public testing::TestWithParam<bool> {
protected:
    UnpublishedFileTest() { AllowUnnamedFiles(GetParam()); }
    ~UnpublishedFileTest() override { AllowUnnamedFiles(true); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_drive.HostDir()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    HFILE Written(std::string_view contents) const {
        const HFILE file = CreateUnpublishedFile(m_drive.Dos());
        EXPECT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lwrite(file, contents.data(), contents.size()),
                  static_cast<long>(contents.size()));
        return file;
    }

    testsupport::TempDrive m_drive{'P'};
};

TEST_P(UnpublishedFileTest, APublishedFileHasItsNameAndNothingElseIsLeft) {
    const HFILE file = Written("new");
    EXPECT_TRUE(PublishFile(file, m_drive.Dos("CD000001.DAT")));
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"CD000001.DAT"});
    EXPECT_EQ(m_drive.ReadFile("CD000001.DAT"), "new");
}

TEST_P(UnpublishedFileTest, PublishingNeverReplacesAndClosingDiscards) {
    m_drive.WriteFile("CD000001.DAT", "old");
    m_drive.WriteFile("cd000002.dat", "other case");
    const HFILE file = Written("new");
    EXPECT_FALSE(PublishFile(file, m_drive.Dos("CD000001.DAT")));
    EXPECT_EQ(LastDosError(), kDosFileExists);
    EXPECT_FALSE(PublishFile(file, m_drive.Dos("CD000002.DAT")));
    EXPECT_EQ(LastDosError(), kDosFileExists);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"CD000001.DAT", "cd000002.dat"}));
    EXPECT_EQ(m_drive.ReadFile("CD000001.DAT"), "old");
}

TEST_P(UnpublishedFileTest, ReplacingPutsTheFileInPlaceOfTheOldOne) {
    m_drive.WriteFile("CD000001.CMT", "old");
    const HFILE file = Written("new");
    EXPECT_TRUE(PublishFileReplacing(file, m_drive.Dos("CD000001.CMT")));
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"CD000001.CMT"});
    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), "new");
}

TEST_P(UnpublishedFileTest, AMissingDirectoryOrDriveFails) {
    EXPECT_EQ(CreateUnpublishedFile(m_drive.Dos("NOWHERE")), HFILE_ERROR);
    EXPECT_EQ(CreateUnpublishedFile("Q:\\"), HFILE_ERROR);
    EXPECT_EQ(LastDosError(), kDosInvalidDrive);
    const HFILE file = Written("x");
    EXPECT_FALSE(PublishFile(file, m_drive.Dos("NOWHERE\\CD000001.DAT")));
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_TRUE(Names().empty());
}

// Only stand-ins that nobody holds and that have not changed for a while are cleared: a live
// one (its file still open), a fresh one, look-alikes and other files stay.
TEST(ClearDeadUnpublishedFilesTest, ClearsOnlyStandInsProvenDead) {
    AllowUnnamedFiles(false);
    const testsupport::TempDrive drive('P');
    const HFILE live = CreateUnpublishedFile(drive.Dos());
    ASSERT_NE(live, HFILE_ERROR);
    AllowUnnamedFiles(true);
    std::string liveName;
    for (const auto& entry : fs::directory_iterator(drive.HostDir()))
        liveName = entry.path().filename().string();
    ASSERT_TRUE(liveName.starts_with("~VT")) << liveName;
    const std::vector<std::string> left = {"~VT0123456789ABCDEF.TMP", "~VTFEDCBA9876543210.TMP"};
    const std::vector<std::string> others = {"~VT0123456789abcdef.TMP", "~VT0123.TMP",
                                             "CD000001.DAT", "~VT00000000000000001.TMP"};
    for (const std::string& name : left)
        drive.WriteFile(name, "left by a crash");
    for (const std::string& name : others)
        drive.WriteFile(name, "someone else's");
    fs::create_symlink("CD000001.DAT", drive.Host("~VT1111111111111111.TMP"));
    const std::string fresh = "~VT2222222222222222.TMP";
    drive.WriteFile(fresh, "just made");
    const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    for (const auto& entry : fs::directory_iterator(drive.HostDir())) {
        if (entry.path().filename() == fresh) continue;
        ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
    }

    ClearDeadUnpublishedFiles(drive.Dos());
    for (const std::string& name : left)
        EXPECT_FALSE(drive.Exists(name)) << name;
    for (const std::string& name : others)
        EXPECT_EQ(drive.ReadFile(name), "someone else's") << name;
    EXPECT_TRUE(drive.Exists("~VT1111111111111111.TMP")) << "a link is no stand-in";
    EXPECT_TRUE(drive.Exists(fresh));
    EXPECT_TRUE(drive.Exists(liveName)) << "its run still holds it";
    EXPECT_EQ(_lclose(live), 0);
    EXPECT_FALSE(drive.Exists(liveName));
}

INSTANTIATE_TEST_SUITE_P(Forms, UnpublishedFileTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& form) {
                             return form.param ? "Unnamed" : "NamedStandIn";
                         });

} // namespace
