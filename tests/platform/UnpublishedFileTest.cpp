#include "platform/UnpublishedFile.h"

#include <gtest/gtest.h>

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

// A data file and its remarks file: both new ones or both old ones, whichever step fails,
// also when there was no remarks file before.
TEST_P(UnpublishedFileTest, TwoFilesReplaceTheirOldOnesBothOrNeither) {
    for (const bool hadRemarks : {true, false}) {
        m_drive.WriteFile("CD000001.DAT", "old data");
        if (hadRemarks) m_drive.WriteFile("CD000001.CMT", "old remarks");
        const std::vector<std::string> before = Names();
        for (const int failAfter : {0, 1, -1}) {
            const HFILE data = Written("new data");
            const HFILE remarks = Written("new remarks");
            InjectPublishFailureAfter(failAfter);
            const bool published = PublishFilesReplacing(data, m_drive.Dos("CD000001.DAT"), remarks,
                                                         m_drive.Dos("CD000001.CMT"));
            InjectPublishFailureAfter(-1);
            EXPECT_EQ(published, failAfter < 0) << failAfter;
            EXPECT_EQ(_lclose(data), 0);
            EXPECT_EQ(_lclose(remarks), 0);
            if (!published) {
                EXPECT_EQ(Names(), before) << failAfter;
                EXPECT_EQ(m_drive.ReadFile("CD000001.DAT"), "old data");
                if (hadRemarks) {
                    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), "old remarks");
                }
            }
        }
        EXPECT_EQ(Names(), (std::vector<std::string>{"CD000001.CMT", "CD000001.DAT"}));
        EXPECT_EQ(m_drive.ReadFile("CD000001.DAT"), "new data");
        EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), "new remarks");
        fs::remove(m_drive.Host("CD000001.CMT"));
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

INSTANTIATE_TEST_SUITE_P(Forms, UnpublishedFileTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& form) {
                             return form.param ? "Unnamed" : "NamedStandIn";
                         });

} // namespace
