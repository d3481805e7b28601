#include "platform/UnpublishedFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "tests/platform/UnpublishedFileFixture.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TempDrive.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with non-empty contents also
// shows that the file exists.
std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class UnpublishedFileTest : public testsupport::UnpublishedFileFixture {
protected:
    // Hands back an open, still unpublished handle. The caller has to close it, after publishing
    // if the contents are to be kept.
    HFILE Written(std::string_view contents) const {
        const HFILE file = CreateUnpublishedFile(m_drive.Dos());
        EXPECT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lwrite(file, contents.data(), contents.size()),
                  static_cast<long>(contents.size()));
        return file;
    }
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
    // DOS names ignore case while host names may differ by it alone, so CD000002.DAT has to
    // collide with this file.
    m_drive.WriteFile("cd000002.dat", "other case");
    const HFILE file = Written("new");
    EXPECT_FALSE(PublishFile(file, m_drive.Dos("CD000001.DAT")));
    EXPECT_EQ(LastDosError(), kDosFileExists);
    // The same handle is used again: a failed publication leaves the file open and unpublished,
    // free to be tried under another name.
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
    // Read before the next file call, which might set another error.
    EXPECT_EQ(LastDosError(), kDosInvalidDrive);
    const HFILE file = Written("x");
    EXPECT_FALSE(PublishFile(file, m_drive.Dos("NOWHERE\\CD000001.DAT")));
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_TRUE(Names().empty());
}

// A host file outside the drives (the desktop menu's) is written whole or not at all: the old
// file stays unless the new one took its place, and no other name is left in its directory.
TEST_P(UnpublishedFileTest, AHostFileIsReplacedWholeOrNotAtAll) {
    const testsupport::ScratchDir menu;
    const std::string path = menu.Path("volutrak.menu");
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(menu.Path()))
            found.push_back(entry.path().filename().string());
        return found;
    };
    menu.Write("volutrak.menu", "old");
    const std::string contents(100000, 'n'); // more than one write
    // A first run without failures counts the file calls, so that the loop below can fail them one
    // after another. Both start from an existing old file, which keeps the sequence of calls the
    // same.
    const int calls =
        testsupport::CountFileCalls([&] { EXPECT_TRUE(ReplaceHostFile(path, contents)); });
    EXPECT_EQ(ReadHostFile(path), contents);
    menu.Write("volutrak.menu", "old");
    bool replaced = false;
    testsupport::ForEachFailingFileCall(
        calls, [&] { replaced = ReplaceHostFile(path, contents); },
        [&](const testsupport::FileCallFailure& failure) {
            // False does not promise that the old contents are still there: if the directory's
            // sync fails, the rename has already happened.
            EXPECT_FALSE(replaced);
            // Only the directory's sync comes after the new file took the old one's place.
            EXPECT_EQ(ReadHostFile(path), failure.SyncAfterRename() ? contents : "old");
            EXPECT_EQ(names(), std::vector<std::string>{"volutrak.menu"});
            menu.Write("volutrak.menu", "old");
        });
    EXPECT_FALSE(ReplaceHostFile(menu.Path("missing/volutrak.menu"), contents));
    // The listing includes directories, so it also shows that "missing" was not created along the
    // way.
    EXPECT_EQ(names(), std::vector<std::string>{"volutrak.menu"});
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
    // Unnamed files would leave nothing to find. The switch outlasts this test, so it is set back
    // before the first assertion that could return early.
    AllowUnnamedFiles(false);
    const std::vector<std::string> left = {newStandIn(crashWhileWriting),
                                           newStandIn(crashWhileWriting)};
    const std::string fresh = newStandIn(crashWhileWriting);
    HFILE live = HFILE_ERROR;
    const std::string liveName = newStandIn([&] { live = CreateUnpublishedFile(drive.Dos()); });
    AllowUnnamedFiles(true);
    ASSERT_NE(live, HFILE_ERROR);
    // Two left by crashes, one fresh and one live.
    ASSERT_EQ(standIns().size(), 4u);
    // With size 0 getxattr only asks for the length of the mark; a negative result means there is
    // none to be read.
    if (::getxattr(drive.Host(left[0]).c_str(), "user.volutrak.unpublished", nullptr, 0) < 0)
        GTEST_SKIP() << "the file system keeps no marks, so no stand-in can be proven a leftover";
    const std::vector<std::string> others = {"~VT0123456789abcdef.TMP", "~VT0123.TMP",
                                             "CD000001.DAT", "~VT00000000000000001.TMP",
                                             "~VT3333333333333333.TMP"}; // an old file
    for (const std::string& name : others)
        drive.WriteFile(name, "someone else's");
    // The target is relative and lies in the same directory, so clearing that followed the link
    // would reach CD000001.DAT, whose contents are checked below.
    fs::create_symlink("CD000001.DAT", drive.Host("~VT1111111111111111.TMP"));
    // The access time is left alone and the modification time set far into the past.
    const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    for (const auto& entry : fs::directory_iterator(drive.HostDir())) {
        // Only the fresh one keeps its recent time. The live one is aged as well, so its survival
        // has to come from being held open and not from its age.
        if (entry.path().filename() == fresh) continue;
        // Without following links, the link itself is aged and its youth cannot be what saves it.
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
                         UnpublishedFileTest::FormName);

} // namespace
