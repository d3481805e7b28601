#include "platform/UnpublishedFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "tests/support/FileCallFaults.h"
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

// A data file and its remarks file: both new ones or both old ones, whichever file call fails,
// also when there was no remarks file before. Only the directories' syncs come after both new
// files are in place.
TEST_P(UnpublishedFileTest, TwoFilesReplaceTheirOldOnesBothOrNeither) {
    for (const bool hadRemarks : {true, false}) {
        SCOPED_TRACE(hadRemarks ? "with remarks before" : "without remarks before");
        const auto putBack = [&] {
            m_drive.WriteFile("CD000001.DAT", "old data");
            if (hadRemarks) m_drive.WriteFile("CD000001.CMT", "old remarks");
            if (!hadRemarks) fs::remove(m_drive.Host("CD000001.CMT"));
        };
        putBack();
        const std::vector<std::string> before = Names();
        // Each run publishes a pair written before it.
        HFILE data = HFILE_ERROR, remarks = HFILE_ERROR;
        const auto prepare = [&] {
            data = Written("new data");
            remarks = Written("new remarks");
        };
        const auto discard = [&] {
            EXPECT_EQ(_lclose(data), 0);
            EXPECT_EQ(_lclose(remarks), 0);
        };
        bool published = false;
        const auto publish = [&] {
            published = PublishFilesReplacing(data, m_drive.Dos("CD000001.DAT"), remarks,
                                              m_drive.Dos("CD000001.CMT"));
        };
        prepare();
        const int calls = testsupport::CountFileCalls(publish);
        discard();
        ASSERT_TRUE(published);
        EXPECT_EQ(Names(), (std::vector<std::string>{"CD000001.CMT", "CD000001.DAT"}));
        EXPECT_EQ(m_drive.ReadFile("CD000001.DAT"), "new data");
        EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), "new remarks");
        putBack();
        prepare();
        testsupport::ForEachFailingFileCall(
            calls, publish, [&](const testsupport::FileCallFailure& failure) {
                discard();
                EXPECT_FALSE(published);
                // The last two calls force the two directories to the medium.
                if (failure.N > calls - 2) {
                    EXPECT_EQ(failure.Call, platform::FileCall::Sync);
                    EXPECT_EQ(m_drive.ReadFile("CD000001.DAT"), "new data");
                    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), "new remarks");
                } else {
                    EXPECT_EQ(Names(), before);
                    EXPECT_EQ(m_drive.ReadFile("CD000001.DAT"), "old data");
                    if (hadRemarks) {
                        EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), "old remarks");
                    }
                }
                putBack();
                prepare();
            });
        discard();
    }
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

// Only stand-ins that were never published, that nobody holds and that have not changed for a
// while are cleared: a live one (its file still open), a fresh one, an old file left under a
// stand-in name, look-alikes and other files stay.
TEST(ClearDeadUnpublishedFilesTest, ClearsOnlyStandInsProvenDead) {
    const testsupport::TempDrive drive('P');
    const auto standIns = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(drive.HostDir()))
            if (entry.path().filename().string().starts_with("~VT"))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // The stand-in name that appears while create runs.
    const auto newStandIn = [&](const std::function<void()>& create) {
        const std::vector<std::string> before = standIns();
        create();
        for (const std::string& name : standIns())
            if (std::find(before.begin(), before.end(), name) == before.end()) return name;
        return std::string();
    };
    const auto crashWhileWriting = [&] {
        EXPECT_TRUE(testsupport::CrashAtFileCall(1, [&] {
            const HFILE file = CreateUnpublishedFile(drive.Dos());
            _lwrite(file, "partial", 7);
        }));
    };
    AllowUnnamedFiles(false);
    const std::vector<std::string> left = {newStandIn(crashWhileWriting),
                                           newStandIn(crashWhileWriting)};
    const std::string fresh = newStandIn(crashWhileWriting);
    HFILE live = HFILE_ERROR;
    const std::string liveName = newStandIn([&] { live = CreateUnpublishedFile(drive.Dos()); });
    AllowUnnamedFiles(true);
    ASSERT_NE(live, HFILE_ERROR);
    ASSERT_EQ(standIns().size(), 4u);
    if (::getxattr(drive.Host(left[0]).c_str(), "user.volutrak.unpublished", nullptr, 0) < 0)
        GTEST_SKIP() << "the file system keeps no marks, so no stand-in can be proven a leftover";
    const std::vector<std::string> others = {"~VT0123456789abcdef.TMP", "~VT0123.TMP",
                                             "CD000001.DAT", "~VT00000000000000001.TMP",
                                             "~VT3333333333333333.TMP"}; // an old file
    for (const std::string& name : others)
        drive.WriteFile(name, "someone else's");
    fs::create_symlink("CD000001.DAT", drive.Host("~VT1111111111111111.TMP"));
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
    EXPECT_TRUE(drive.Exists(fresh)) << "too fresh to be proven dead";
    EXPECT_TRUE(drive.Exists(liveName)) << "its run still holds it";
    EXPECT_EQ(_lclose(live), 0);
    EXPECT_FALSE(drive.Exists(liveName));
}

INSTANTIATE_TEST_SUITE_P(Forms, UnpublishedFileTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& form) {
                             return form.param ? "Unnamed" : "NamedStandIn";
                         });

} // namespace
