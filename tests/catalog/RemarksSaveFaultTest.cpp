// Saving remarks over an existing remarks file with one of the save's file calls failing, or
// the process ending there: the file holds the old remarks or the new ones whole, nothing else
// is left in the directory, and the code is the one the save gives for that failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "catalog/CommentList.h"
#include "media/CatalogErrorText.h"
#include "platform/UnpublishedFile.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/TempDrive.h"

namespace {

namespace fs = std::filesystem;

class RemarksSaveFaultTest : public testing::TestWithParam<bool> {
protected:
    RemarksSaveFaultTest() {
        platform::AllowUnnamedFiles(GetParam());
        TFileCommentList old;
        old.SetComment(1, -1, "Wurzel");
        old.SetComment(2, 0, "alt");
        EXPECT_EQ(old.SaveToFile(Path()), ResultCode::Ok);
        m_old = m_drive.ReadFile("CD000001.CMT");
        m_list.SetComment(1, -1, "Wurzel, neu");
        m_list.SetComment(3, 4, std::string(5000, 'x')); // more than one write
        EXPECT_EQ(m_list.SaveToFile(Path()), ResultCode::Ok);
        m_new = m_drive.ReadFile("CD000001.CMT");
        PutBack();
    }
    ~RemarksSaveFaultTest() override { platform::AllowUnnamedFiles(true); }

    std::string Path() const { return m_drive.Dos("CD000001.CMT"); }
    void PutBack() const { m_drive.WriteFile("CD000001.CMT", m_old); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_drive.HostDir()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    testsupport::TempDrive m_drive{'K'};
    TFileCommentList m_list;
    std::string m_old, m_new;
};

TEST_P(RemarksSaveFaultTest, EveryFailingCallKeepsTheOldFileAndGivesItsCode) {
    const int calls =
        testsupport::CountFileCalls([&] { EXPECT_EQ(m_list.SaveToFile(Path()), ResultCode::Ok); });
    PutBack();
    ResultCode code = ResultCode::Ok;
    const auto save = [&] {
        m_list.SetModified(true);
        code = m_list.SaveToFile(Path());
    };
    testsupport::ForEachFailingFileCall(
        calls, save, [&](const testsupport::FileCallFailure& failure) {
            // A full disk and a failed write are a file that cannot be changed; any other failure
            // to store it one that cannot be stored.
            const bool cannotWrite =
                failure.Call == platform::FileCall::Write || failure.Error == ENOSPC;
            EXPECT_EQ(code, cannotWrite ? ResultCode::CannotWrite : ResultCode::CannotCreate);
            EXPECT_EQ(texts::CatalogErrorText(Path(), static_cast<int>(code)),
                      "Die Datei\r\n\"K:\\CD000001.CMT\"\r\n" +
                          std::string(cannotWrite ? "kann nicht geändert werden!"
                                                  : "kann nicht erzeugt/gespeichert werden!"));
            EXPECT_TRUE(m_list.Modified()) << "the remarks still wait to be saved";
            // Only the directory's sync comes after the new file took the old one's place.
            const bool last =
                failure.N == failure.Calls && failure.Call == platform::FileCall::Sync;
            EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), last ? m_new : m_old);
            EXPECT_EQ(Names(), std::vector<std::string>{"CD000001.CMT"});
            PutBack();
        });
}

TEST_P(RemarksSaveFaultTest, ACrashAtAnyCallLeavesTheOldRemarksOrTheNewOnes) {
    const int calls =
        testsupport::CountFileCalls([&] { EXPECT_EQ(m_list.SaveToFile(Path()), ResultCode::Ok); });
    PutBack();
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("crash at call " + std::to_string(n));
        EXPECT_TRUE(testsupport::CrashAtFileCall(n, [&] { m_list.SaveToFile(Path()); }));
        TFileCommentList loaded;
        EXPECT_EQ(loaded.LoadFromFile(Path()), ResultCode::Ok);
        const std::string now = m_drive.ReadFile("CD000001.CMT");
        EXPECT_TRUE(now == m_old || now == m_new);
        // What the crash can leave is a stand-in name, which a later run clears once it has
        // not changed for a while.
        for (const std::string& name : Names()) {
            if (name == "CD000001.CMT") continue;
            EXPECT_TRUE(name.starts_with("~VT") && name.ends_with(".TMP")) << name;
            const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, m_drive.Host(name).c_str(), old, 0), 0);
        }
        platform::ClearDeadUnpublishedFiles(m_drive.Dos());
        EXPECT_EQ(Names(), std::vector<std::string>{"CD000001.CMT"});
        PutBack();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RemarksSaveFaultTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "Unnamed" : "Named";
                         });

} // namespace
