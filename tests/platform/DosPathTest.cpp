/*
 * Tests the translation between DOS paths and host paths in both directions, over real directories
 * supplied by a temporary drive E:. The fixture builds a fresh tree for each test and keeps its
 * symlink-free root, from which the expected host paths are formed. HostPathOf looks names up on
 * disk without regard to case, ExactDosPath gets a run of paths through one reused result, and
 * DosPathOf goes back from host to DOS. The last two tests do without the fixture and put up a
 * drive C: to see the Windows directories found or created.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/DosPath.h"
#include "platform/DosPathResolve.h"
#include "platform/DriveTable.h"
#include "tests/support/TempDrive.h"

namespace fs = std::filesystem;

namespace {

const std::string kStandIn = "\xEF\x81\x9C"; // U+F05C, the DOS form of a host backslash

// Resolves symlinks so that expected strings can equal resolved host directories; if realpath
// fails, for instance on a missing path, the argument comes back unchanged.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

class DosPathTest : public testing::Test {
protected:
    DosPathTest() : m_drive('e'), m_root(RealPath(m_drive.HostDir())) {
        m_drive.MakeDir("Tools/Sub");
        m_drive.WriteFile("Tools/Read Me.TXT", "x");
        // Two names that differ only in case tell an exact match from a case-blind one, so the
        // host file system must be case-sensitive.
        m_drive.MakeDir("Data");
        m_drive.MakeDir("DATA");
        m_drive.WriteFile("a\\b", "backslash");
        m_drive.WriteFile("\xC3\xA4rger.txt", "umlaut"); // "ärger.txt"
    }

    // Must stay declared before m_root: members are initialised in declaration order, and m_root
    // is computed from this drive's HostDir().
    testsupport::TempDrive m_drive;
    std::string m_root;
};

TEST_F(DosPathTest, MapsDosPathsToHostPathsComponentByComponent) {
    // In "E:\TOOLS\NEW\File.Txt", TOOLS finds the existing Tools and takes its spelling, while NEW
    // finds nothing, so it and File.Txt keep the case they were given.
    const std::pair<const char*, std::string> cases[] = {
        {"E:\\", m_root},
        {"e:", m_root},
        {"E:\\Tools\\Sub", m_root + "/Tools/Sub"},
        {"E:\\TOOLS\\SUB\\", m_root + "/Tools/Sub"},
        {"e:\\tools\\read me.txt", m_root + "/Tools/Read Me.TXT"},
        {"E:/Tools/Sub", m_root + "/Tools/Sub"},
        {"E:\\TOOLS\\NEW\\File.Txt", m_root + "/Tools/NEW/File.Txt"}, // new components as given
        {"E:\\Data", m_root + "/Data"},                               // the exact name first
        {"E:\\data", m_root + "/DATA"}, // else the first match in listing order
        {"E:\\\xC3\x84RGER.TXT", m_root + "/\xC3\xA4rger.txt"}, // "ÄRGER.TXT"
        {"E:\\..\\..\\x", m_root + "/x"},                       // ".." stops at the drive root
        {"E:\\Tools\\.\\..\\..\\Tools\\.", m_root + "/Tools"},
        {"E:\\Tools\\\\Sub", m_root + "/Tools/Sub"},
    };
    for (const auto& [dos, host] : cases) {
        SCOPED_TRACE(dos);
        EXPECT_EQ(platform::HostPathOf(dos), host);
    }
    EXPECT_EQ(platform::HostPathOf("E:\\a" + kStandIn + "b"), m_root + "/a\\b");
    // Without a drive letter there is no result: no current drive is assumed.
    EXPECT_EQ(platform::HostPathOf("\\Tools"), std::nullopt);
    EXPECT_EQ(platform::HostPathOf("Tools"), std::nullopt);
    EXPECT_EQ(platform::HostPathOf(""), std::nullopt);
}

// A walk converts paths one after the other that share their first components: each comes out
// as if converted alone, whatever came before it, also once its drive is mapped elsewhere.
TEST_F(DosPathTest, ConvertsPathsThatFollowEachOtherExactly) {
    const std::pair<std::string, std::string> cases[] = {
        {"E:\\Tools\\", "/Tools"},
        {"E:\\Tools\\Sub\\", "/Tools/Sub"},
        {"E:\\Tools\\Sub\\Deep\\", "/Tools/Sub/Deep"},
        {"E:\\Tools\\Other\\", "/Tools/Other"},
        {"E:\\Tools\\Oth", "/Tools/Oth"},
        {"E:\\Tools\\Sub\\..\\X\\", "/Tools/X"},
        {"E:\\Tools\\Sub\\..\\Y", "/Tools/Y"},
        {"E:\\Tools\\Sub\\Deep\\..\\..\\Z", "/Tools/Z"},
        {"E:\\Tools\\Sub\\Deep\\.\\W", "/Tools/Sub/Deep/W"},
        {"E:\\Tools/Sub\\Deep", "/Tools/Sub/Deep"},
        {"E:\\Tools\\\\Sub", "/Tools/Sub"},
        {"E:\\a" + kStandIn + "b\\c", "/a\\b/c"},
        {"E:\\a" + kStandIn + "b\\d", "/a\\b/d"},
        {"e:\\Tools", "/Tools"},
        {"E:\\Tools\\..", ""},
        {"E:", ""},
        {"E:\\Tools\\Sub", "/Tools/Sub"},
    };
    // One object serves all rows, so their order matters: "E:\Tools\Oth" follows "E:\Tools\Other\"
    // to show that shared text is not mistaken for a shared component.
    platform::ResolvedDosPath resolved;
    for (const auto& [dos, host] : cases) {
        SCOPED_TRACE(dos);
        ASSERT_TRUE(platform::ExactDosPath(dos, resolved));
        EXPECT_EQ(resolved.Host, m_root + host);
        EXPECT_EQ(resolved.IsRoot, host.empty());
    }
    {
        // Takes over E: while m_drive still exists; nothing creates Tools/Sub in it, yet the path
        // converts. When the scope ends, E: must lead to m_root again.
        const testsupport::TempDrive elsewhere('e');
        ASSERT_TRUE(platform::ExactDosPath("E:\\Tools\\Sub", resolved));
        EXPECT_EQ(resolved.Host, RealPath(elsewhere.HostDir()) + "/Tools/Sub");
    }
    ASSERT_TRUE(platform::ExactDosPath("E:\\Tools\\Sub", resolved));
    EXPECT_EQ(resolved.Host, m_root + "/Tools/Sub");
}

TEST_F(DosPathTest, HostPathsRoundTripThroughTheirDosForm) {
    const std::pair<std::string, std::string> cases[] = {
        {m_root, "E:\\"},
        {m_root + "/Tools/Read Me.TXT", "E:\\Tools\\Read Me.TXT"},
        {m_root + "/a\\b", "E:\\a" + kStandIn + "b"},
        {m_root + "/DATA", "E:\\DATA"},
        {m_root + "/Tools/not yet", "E:\\Tools\\not yet"},
    };
    for (const auto& [host, dos] : cases) {
        SCOPED_TRACE(host);
        EXPECT_EQ(platform::DosPathOf(host), dos);
        EXPECT_EQ(platform::HostPathOf(dos), host);
    }
    EXPECT_EQ(platform::DosPathOf("/"), "Z:\\");
    EXPECT_EQ(platform::DosPathOf(m_root + "/Tools/../Data"), "E:\\Data");
    // The argument is a single name, so even a trailing backslash is a character to replace and
    // not a separator.
    EXPECT_EQ(platform::DosNameOf("a\\b\\"), "a" + kStandIn + "b" + kStandIn);
    EXPECT_EQ(platform::DosNameOf("plain"), "plain");
}

TEST_F(DosPathTest, NamesTheRunningProgramInDosForm) {
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::string module = platform::GetModuleFileName();
    EXPECT_EQ(module, platform::DosPathOf(exe));
    // Stops the test before substr, which throws if the string is shorter than its start position.
    ASSERT_GE(module.size(), 3u);
    EXPECT_EQ(module.substr(1, 2), ":\\");
    EXPECT_TRUE(module.ends_with("\\tests_platform")) << module;
    EXPECT_EQ(platform::HostPathOf(module), RealPath(exe));

    const std::string dir = platform::ProgramDirectory();
    // The directory must end in a backslash, since the file name is appended without one.
    EXPECT_EQ(dir + "tests_platform", module);
}

TEST(DosPathWindowsTest, CreatesTheWindowsAndSystemDirectoriesInTheCRoot) {
    testsupport::TempDrive c('C');
    EXPECT_EQ(platform::GetSystemDirectory(), "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(platform::GetWindowsDirectory(), "C:\\WINDOWS");
    EXPECT_TRUE(fs::is_directory(c.Host("WINDOWS/SYSTEM")));
}

TEST(DosPathWindowsTest, FindsAnExistingWindowsDirectoryWhateverItsCase) {
    testsupport::TempDrive c('C');
    c.MakeDir("windows/system");
    // The DOS form stays upper case although the host directory is lower case; HostPathOf then
    // finds the real spelling, and no second WINDOWS directory appears.
    EXPECT_EQ(platform::GetSystemDirectory(), "C:\\WINDOWS\\SYSTEM");
    EXPECT_FALSE(c.Exists("WINDOWS"));
    EXPECT_EQ(platform::HostPathOf(platform::GetSystemDirectory()),
              RealPath(c.HostDir()) + "/windows/system");
}

} // namespace
