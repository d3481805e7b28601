/*
 * Checks searches for files by DOS pattern and attributes: which entries are delivered, in which
 * order, and with which name, time and size. Two helpers run a search from FindFirst over FindNext
 * to FindClose and collect the results; tests that need to change the disk or start another search
 * in between hold a TSearchRec themselves. The fixture fills drive G with entries that are awkward
 * for DOS, such as names differing only in case, a backslash in a name, a link and a pipe. Later
 * tests change directories between listings, since directories may be read ahead while their
 * parent is being walked, and watch that the directories opened for it are closed again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/DirectoryListing.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/DosPath.h"
#include "platform/DriveProbe.h"
#include "platform/DriveTable.h"
#include "platform/HostEntry.h"
#include "tests/platform/IsoImage.h"
#include "tests/support/ScopedReadAheadThreads.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TempDrive.h"
#include "tests/support/Unprivileged.h"

namespace fs = std::filesystem;
using namespace platform;
using testsupport::RunUnprivileged;
using testsupport::ScopedTimeZone;
using testsupport::ScratchDir;
using testsupport::UnprivilegedOutcome;

namespace {

// Stands for a backslash in a host name. On the host that is an ordinary character, but in a DOS
// path it would split the name in two.
const std::string kStandIn = "\xEF\x81\x9C"; // U+F05C

// What the searches are compared by. The time is left out because the fixture's files carry the
// time of the test run; tests that care about it read the TSearchRec directly.
struct Found {
    std::string Name;
    int Attr;
    std::uint64_t Size;
    bool operator==(const Found&) const = default;
};

// Lets GoogleTest print the entries of a failed comparison. It has to be in the namespace of Found
// to be looked up there.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "{" << f.Name << ", 0x" << std::hex << f.Attr << std::dec << ", " << f.Size
               << "}";
}

// Every entry a search delivers, in order.
std::vector<Found> Search(std::string_view pattern, int attr) {
    std::vector<Found> found;
    TSearchRec rec;
    // FindFirst already delivers the first entry, so the loop stores before it steps on. A nonzero
    // result is a DOS error code and ends the loop.
    for (int result = FindFirst(pattern, attr, rec); result == 0; result = FindNext(rec))
        found.push_back({rec.Name, rec.Attr, rec.Size});
    // The end of the entries is itself reported as an error code. A search that broke off for
    // another reason, such as a missing directory, therefore fails here and is not taken for an
    // empty result.
    EXPECT_EQ(LastDosError(), kDosNoMoreFiles);
    FindClose(rec);
    return found;
}

std::vector<std::string> Names(std::string_view pattern, int attr) {
    std::vector<std::string> names;
    for (const Found& f : Search(pattern, attr))
        names.push_back(f.Name);
    return names;
}

// Leaves the access time alone and stamps a link itself, not its target. The assertion returns
// only from this helper, so the calling test goes on after a failure.
void SetModified(const std::string& host, std::time_t t) {
    const timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(DosPatternTest, MatchesDosWildcardsIgnoringCase) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", ".", true},
        {"*.*", "a.b.c", true},
        {"*", "anything.at.all", true},
        {"CD*.DAT", "cd000001.dat", true},
        {"CD*.DAT", "CD000001.DAT.tmp", false},
        {"CD*.DAT", "XCD1.DAT", false},
        {"*.TXT", "notes.old.txt", true},
        {"*.TXT", "txt", false},
        {"README.*", "README", true},
        {"README.*", "readme.md", true},
        {"README.*", "READMEX", false},
        {"*A.*", "B.A", false},
        {"?.TXT", "A.TXT", true},
        {"?.TXT", "AB.TXT", false},
        {"A?C", "A.C", false},
        {"A?C", "ABC", true},
        {"FILE????.TXT", "FILE.TXT", true},
        {"FILE????.TXT", "FILE12.TXT", true},
        {"FILE????.TXT", "FILE12345.TXT", false},
        {"FILE????", "FILE", true},
        {"FILE????", "FILE.X", false},
        {"EDIT.COM", "edit.com", true},
        {"EDIT.COM", "edit.co", false},
        {"\xC3\x84*", "\xC3\xA4rger", true}, // "Ä*" matches "ärger"
        {"?RGER", "\xC3\xA4rger", true},     // '?' is one character, not one byte
        {"*b",
         "a"
         "\xEF\x81\x9C"
         "b",
         true},
        {"", "x", false},
        {"*x*y*z*", "aaxbbyccz", true},
        {"*x*y*z*", "aaxbbzccy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pattern << " ~ " << c.Name);
        EXPECT_EQ(MatchDosPattern(c.Pattern, c.Name), c.Matches);
    }
}

class DosFindTest : public testing::Test {
protected:
    // The file TOOLS and the directory Tools need a host file system that tells case apart. The
    // link's target is given relative to the link, and its five letters are the size the listing
    // shows for it.
    DosFindTest() : m_drive('G') {
        m_drive.MakeDir("Tools/inner");
        m_drive.WriteFile("Tools/x.txt", "12345");
        m_drive.WriteFile("TOOLS", "1");
        m_drive.WriteFile("tools.txt", "12");
        m_drive.WriteFile(".hidden", "123");
        m_drive.WriteFile("alpha", "1234");
        m_drive.WriteFile("Zeta", "");
        m_drive.WriteFile("_under", "1");
        m_drive.WriteFile("a\\b", "1");
        m_drive.WriteFile("ro.txt", "ro");
        ::chmod(m_drive.Host("ro.txt").c_str(), 0444);
        fs::create_directory_symlink("Tools", m_drive.Host("LinkDir"));
        ::mkfifo(m_drive.Host("pipe").c_str(), 0644);
    }

    testsupport::TempDrive m_drive;
};

TEST_F(DosFindTest, ListsEntriesSortedWithTheirDosAttributes) {
    // The order compares upper-cased bytes. '_' (0x5F) comes after 'Z' (0x5A), so _under is last;
    // folded to lower case it would come before alpha. TOOLS and Tools are equal when folded, so
    // their own bytes decide, 'O' (0x4F) before 'o' (0x6F).
    const std::vector<Found> expected = {
        {".hidden", faHidden | faArchive, 3},
        {"alpha", faArchive, 4},
        {"a" + kStandIn + "b", faArchive, 1},
        {"LinkDir", faArchive, 5}, // the link itself, never its target
        {"pipe", faSysFile, 0},
        {"ro.txt", faReadOnly | faArchive, 2},
        {"TOOLS", faArchive, 1},
        {"Tools", faDirectory, 0},
        {"tools.txt", faArchive, 2},
        {"Zeta", faArchive, 0},
        {"_under", faArchive, 1},
    };
    // The label bit is taken out because the file system holding the temporary directory might
    // have a label of its own, which would add an entry.
    EXPECT_EQ(Search("G:\\*.*", faAnyFile & ~faVolumeID), expected);
}

// Only a-z count as A-Z: neighbours of both ranges, bytes above 0x7F whose low seven bits
// spell a lower-case letter, names that begin with others, and names that differ only beyond
// their sixteenth byte.
TEST(DosFindOrderTest, SortsByUpperCaseBytesThenByByteOrder) {
    testsupport::TempDrive drive('H');
    // The pair that starts with the same sixteen letters needs the seventeenth byte, Q before R.
    // If the comparison stopped at sixteen, the two would tie and the byte order would put the one
    // beginning with a capital A first.
    const std::vector<std::string> sorted = {
        "@x",
        "a",
        "abcdefg",
        "abcdefgh",
        "abcdefghi",
        "abcdefghijklmnop",
        "abcdefghijklmnopQ",
        "ABCDEFGHIJKLMNOPr",
        "Ax",
        "ax",
        "[x",
        "_x",
        "`x",
        "{x",
        "\xC3\xA4rger",
        "\xE1\x88\xB4",
        "\xFAz.z",
    };
    // Created in reverse, so that a listing in order of creation cannot pass for a sorted one.
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name)
        drive.WriteFile(*name, "");
    EXPECT_EQ(Names("H:\\*.*", 0), sorted);
}

TEST_F(DosFindTest, SelectsEntriesByTheDosAttributeRules) {
    const std::string ab = "a" + kStandIn + "b";
    // Delivered whatever the mask is, as the first two cases show: read-only and archive files
    // need not be asked for. Directories, hidden files and system files each come only with their
    // own bit, and are then added to these.
    const std::vector<std::string> plain = {"alpha", ab,          "LinkDir", "ro.txt",
                                            "TOOLS", "tools.txt", "Zeta",    "_under"};
    struct Case {
        int Attr;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {0, plain},
        {faReadOnly | faArchive, plain},
        // no "." and ".." in a root
        {faDirectory,
         {"alpha", ab, "LinkDir", "ro.txt", "TOOLS", "Tools", "tools.txt", "Zeta", "_under"}},
        {faHidden,
         {".hidden", "alpha", ab, "LinkDir", "ro.txt", "TOOLS", "tools.txt", "Zeta", "_under"}},
        {faSysFile,
         {"alpha", ab, "LinkDir", "pipe", "ro.txt", "TOOLS", "tools.txt", "Zeta", "_under"}},
        {faReadOnly | faHidden | faSysFile | faArchive,
         {".hidden", "alpha", ab, "LinkDir", "pipe", "ro.txt", "TOOLS", "tools.txt", "Zeta",
          "_under"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Attr);
        EXPECT_EQ(Names("G:\\*.*", c.Attr), c.Expected);
    }
}

TEST_F(DosFindTest, ReportsLocalDosTimesLargeSizesAndHostIdentity) {
    ScopedTimeZone utc("UTC");
    // 1975 and 2110 lie outside the years 1980 to 2107 that a stamp can hold. Such files must
    // still be found, with time 0.
    SetModified(m_drive.Host("alpha"), 981173106);   // 2001-02-03 04:05:06 UTC
    SetModified(m_drive.Host("Zeta"), 157766400);    // 1975
    SetModified(m_drive.Host("_under"), 4417977600); // 2110
    {
        const HFILE big = _lcreat("G:\\BIG.BIN", 0);
        ASSERT_NE(big, HFILE_ERROR);
        // Seeking to one byte before 5 GiB and writing the null byte that ends the empty literal
        // makes the size exactly 5 * 2^30. That is more than 32 bits hold, so a size cut short
        // would show.
        ASSERT_EQ(_llseek(big, (std::int64_t{5} << 30) - 1, SEEK_BEGIN),
                  (std::int64_t{5} << 30) - 1);
        ASSERT_EQ(_lwrite(big, "", 1), 1);
        ASSERT_EQ(_lclose(big), 0);
    }
    struct Case {
        const char* Name;
        DosStamp Time;
        std::uint64_t Size;
    };
    const Case cases[] = {
        {"alpha", PackDosDateTime({2001, 2, 3, 4, 5, 6}), 4},
        {"Zeta", 0, 0},
        {"_under", 0, 1},
        {"BIG.BIN", 0xFFFFFFFF, std::uint64_t{5} << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSearchRec rec;
        ASSERT_EQ(FindFirst(std::string("G:\\") + c.Name, 0, rec), 0);
        EXPECT_EQ(rec.Name, c.Name);
        if (c.Time != 0xFFFFFFFF) {
            EXPECT_EQ(rec.Time, c.Time);
        }
        EXPECT_EQ(rec.Size, c.Size);
        // Device and inode come from lstat, so the search has to report the entry itself. They let
        // a caller recognise the same file under another path.
        struct stat st {};
        ASSERT_EQ(::lstat(m_drive.Host(c.Name).c_str(), &st), 0);
        EXPECT_EQ(rec.Device, st.st_dev);
        EXPECT_EQ(rec.Inode, st.st_ino);
        FindClose(rec);
    }
}

TEST_F(DosFindTest, StampsEveryEntryInTheLocalTimeOfTheZoneInForce) {
    struct Case {
        const char* Name;
        std::time_t Unix;
        DosDateTime Berlin;
        DosDateTime Kathmandu; // +05:45, and +05:30 before 1986
    };
    // The names begin with a to h so that the sorted listing meets the table in its own order. The
    // first two times are one second apart, yet 01:59:58 and 03:00:00 in Berlin, where the clock
    // jumps an hour; Kathmandu goes on evenly. The file f-1979 is still in 1979 in Berlin and
    // already in 1980 in Kathmandu. Where the fields are left empty the time is outside the DOS
    // range, and the expected stamp has to be 0.
    const Case cases[] = {
        {"a-before-dst", 1711846799, {2024, 3, 31, 1, 59, 58}, {2024, 3, 31, 6, 44, 58}},
        {"b-after-dst", 1711846800, {2024, 3, 31, 3, 0, 0}, {2024, 3, 31, 6, 45, 0}},
        {"c-second-01", 1719835201, {2024, 7, 1, 14, 0, 0}, {2024, 7, 1, 17, 45, 0}},
        {"d-second-03", 1719835203, {2024, 7, 1, 14, 0, 2}, {2024, 7, 1, 17, 45, 2}},
        {"e-second-59", 1719835259, {2024, 7, 1, 14, 0, 58}, {2024, 7, 1, 17, 45, 58}},
        {"f-1979", 315529199, {}, {1980, 1, 1, 4, 29, 58}},
        {"g-1980", 315529200, {1980, 1, 1, 0, 0, 0}, {1980, 1, 1, 4, 30, 0}},
        {"h-1969", -1, {}, {}},
    };
    for (const Case& c : cases) {
        // No test step makes the directory times, so WriteFile has to create the missing parents.
        // The time is set after the content, because writing would change it again.
        m_drive.WriteFile(std::string("times/") + c.Name, "");
        SetModified(m_drive.Host(std::string("times/") + c.Name), c.Unix);
    }
    // The same files are listed again in the second zone. Offsets remembered from the first would
    // give stamps hours off.
    for (const char* zone : {"Europe/Berlin", "Asia/Kathmandu"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone scoped(zone);
        TSearchRec rec;
        std::size_t i = 0;
        for (int result = FindFirst("G:\\times\\*.*", 0, rec); result == 0;
             result = FindNext(rec), ++i) {
            // Stops before reading past the table if the listing has an entry too many; the count
            // after the loop catches one too few.
            ASSERT_LT(i, std::size(cases));
            EXPECT_EQ(rec.Name, cases[i].Name);
            const DosDateTime& local =
                std::string_view(zone) == "Europe/Berlin" ? cases[i].Berlin : cases[i].Kathmandu;
            EXPECT_EQ(rec.Time, PackDosDateTime(local)) << rec.Name;
        }
        EXPECT_EQ(i, std::size(cases));
        FindClose(rec);
    }
}

TEST_F(DosFindTest, DeliversDotEntriesInDirectorySearchesBelowTheRoot) {
    // Although the file TOOLS fits the given spelling exactly, the path leads to the directory
    // Tools, as only a directory can stand before a backslash. The dot entries come first and need
    // faDirectory like any other directory, so a search with 0 delivers only x.txt.
    EXPECT_EQ(Search("G:\\TOOLS\\*.*", faDirectory), (std::vector<Found>{{".", faDirectory, 0},
                                                                         {"..", faDirectory, 0},
                                                                         {"inner", faDirectory, 0},
                                                                         {"x.txt", faArchive, 5}}));
    EXPECT_EQ(Names("g:\\tools\\*.*", 0), (std::vector<std::string>{"x.txt"}));

    TSearchRec rec;
    ASSERT_EQ(FindFirst("G:\\Tools\\*.*", faDirectory, rec), 0);
    struct stat dir {
    }, parent{};
    ASSERT_EQ(::stat(m_drive.Host("Tools").c_str(), &dir), 0);
    ASSERT_EQ(::stat(m_drive.HostDir().c_str(), &parent), 0);
    // The dot entries carry real identities: "." is the directory searched, ".." the one above it,
    // here the root of the drive.
    EXPECT_EQ(rec.Inode, dir.st_ino);
    ASSERT_EQ(FindNext(rec), 0);
    EXPECT_EQ(rec.Inode, parent.st_ino);
    FindClose(rec);
}

TEST_F(DosFindTest, ResolvesTheDirectoryAndMatchesTheLastComponent) {
    // A path without a backslash after the colon starts at the root, ".." does not climb above the
    // root, and a slash separates like a backslash.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"G:\\tools*", {"TOOLS", "Tools", "tools.txt"}},
        {"G:\\*.TXT", {"ro.txt", "tools.txt"}},
        {"G:\\ZETA", {"Zeta"}},
        {"G:*.txt", {"ro.txt", "tools.txt"}},
        {"G:\\TOOLS\\..\\..\\ALPHA", {"alpha"}},
        {"G:/tools/X.TXT", {"x.txt"}},
    };
    for (const auto& [pattern, names] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(Names(pattern, faDirectory), names);
    }
    // "tools" names the file TOOLS, and the directory Tools where only a directory fits.
    EXPECT_TRUE(FileExists("G:\\tools"));
    EXPECT_TRUE(DirectoryExists("G:\\tools"));
    EXPECT_EQ(GetFileAttr("G:\\tools"), faArchive);
    EXPECT_EQ(HostPathOf("G:\\TOOLS\\X.TXT"), m_drive.Host("Tools/x.txt"));

    TSearchRec rec;
    // Two kinds of failure are kept apart. A directory that exists but has no match gives
    // kDosNoMoreFiles, also for an empty last component and for a label asked for below the root.
    // A directory that cannot be reached gives kDosPathNotFound: missing, a file in its place, an
    // impossible drive letter or no drive at all.
    EXPECT_EQ(FindFirst("G:\\nothing*", faAnyFile, rec), kDosNoMoreFiles);
    EXPECT_EQ(FindNext(rec), kDosNoMoreFiles);
    EXPECT_EQ(FindFirst("G:\\", faAnyFile, rec), kDosNoMoreFiles);
    EXPECT_EQ(FindFirst("G:\\missing\\*.*", faAnyFile, rec), kDosPathNotFound);
    EXPECT_EQ(LastDosError(), kDosPathNotFound);
    EXPECT_EQ(FindFirst("G:\\alpha\\*.*", faAnyFile, rec), kDosPathNotFound);
    EXPECT_EQ(FindFirst("?:\\*.*", faAnyFile, rec), kDosPathNotFound);
    EXPECT_EQ(FindFirst("*.*", faAnyFile, rec), kDosPathNotFound);
    EXPECT_EQ(FindFirst("G:\\Tools\\inner\\*.*", faVolumeID, rec), kDosNoMoreFiles);
}

TEST_F(DosFindTest, AnUnreadableDirectoryYieldsNothing) {
    ::chmod(m_drive.Host("Tools").c_str(), 0);
    // With mode 0 the directory can be neither listed nor passed through, so even the exact path
    // of x.txt fails. Listing its parent still shows Tools, since that needs rights on the parent
    // only.
    const UnprivilegedOutcome outcome = RunUnprivileged(m_drive.HostDir(), [] {
        TSearchRec rec;
        EXPECT_EQ(FindFirst("G:\\Tools\\*.*", faAnyFile, rec), kDosPathNotFound);
        EXPECT_EQ(FindFirst("G:\\Tools\\x.txt", faAnyFile, rec), kDosPathNotFound);
        EXPECT_EQ(Names("G:\\T*", faDirectory),
                  (std::vector<std::string>{"TOOLS", "Tools", "tools.txt"}));
    });
    ::chmod(m_drive.Host("Tools").c_str(), 0755);
    // The mode is restored before this point, so a skipped run also leaves a directory that can be
    // cleaned up.
    if (outcome == UnprivilegedOutcome::Impossible)
        GTEST_SKIP() << "cannot act as an unprivileged user";
    EXPECT_EQ(outcome, UnprivilegedOutcome::Passed);
}

// Searches that are open keep their own entries while other directories are read.
TEST_F(DosFindTest, OpenSearchesKeepTheirEntriesWhileOthersAreRead) {
    // Two records are open at once, and each has to own its entries. A buffer shared between
    // searches would be overwritten by the six searches in the loop.
    TSearchRec root, tools;
    ASSERT_EQ(FindFirst("G:\\*.*", faDirectory, root), 0);
    ASSERT_EQ(FindFirst("G:\\Tools\\*.*", faDirectory, tools), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Names("G:\\Tools\\inner\\*.*", faDirectory),
                  (std::vector<std::string>{".", ".."}));
        EXPECT_EQ(Names("G:\\Tools\\*.*", 0), std::vector<std::string>{"x.txt"});
    }
    // The first entry of each search was already delivered by FindFirst, so it has to be put in
    // before the loops with FindNext.
    std::vector<std::string> rootNames{root.Name}, toolsNames{tools.Name};
    while (FindNext(root) == 0)
        rootNames.push_back(root.Name);
    while (FindNext(tools) == 0)
        toolsNames.push_back(tools.Name);
    FindClose(root);
    FindClose(tools);
    EXPECT_EQ(rootNames, Names("G:\\*.*", faDirectory));
    EXPECT_EQ(toolsNames, (std::vector<std::string>{".", "..", "inner", "x.txt"}));
}

TEST_F(DosFindTest, ReadsADirectoryThatJustChangedAgain) {
    // The first search finds nothing but reads the root. If that listing were kept and used again,
    // the file made a moment later would be missing from the second one.
    EXPECT_EQ(Names("G:\\new*", 0), std::vector<std::string>{});
    m_drive.WriteFile("new.txt", "n"); // on the host, behind the layer's back
    EXPECT_EQ(Names("G:\\new*", 0), (std::vector<std::string>{"new.txt"}));
}

TEST_F(DosFindTest, ListingsOfAWalkShowWhatChangedAfterTheirParentWasListed) {
    // Listing the root with its directories lets the walk's next listings be read ahead.
    m_drive.MakeDir("Gone");
    // Ten are the eight plain entries of the fixture and the directories Tools and Gone; .hidden
    // and pipe are not asked for.
    EXPECT_EQ(Names("G:\\*.*", faDirectory).size(), 10u);
    // The pause makes it likely that stale listings exist, which is the case worth testing. The
    // expectations do not depend on it: they hold just as well if nothing has been read ahead yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // read ahead by now, mostly
    m_drive.WriteFile("Tools/new.txt", "n");
    fs::remove(m_drive.Host("Gone"));
    EXPECT_EQ(Names("G:\\Tools\\*.*", faDirectory),
              (std::vector<std::string>{".", "..", "inner", "new.txt", "x.txt"}));
    TSearchRec rec;
    EXPECT_EQ(FindFirst("G:\\Gone\\*.*", faDirectory, rec), kDosPathNotFound);
}

// A directory read ahead describes what is at its path when the walk gets there: moved away,
// it is not taken for the one that took its place, nor found where it no longer is.
TEST_F(DosFindTest, ListingsOfAWalkFollowDirectoriesMovedAfterTheirParentWasListed) {
    m_drive.WriteFile("Old/old.txt", "o");
    m_drive.WriteFile("New/new.txt", "n");
    EXPECT_EQ(Names("G:\\*.*", faDirectory).size(), 11u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // read ahead by now, mostly
    // The two renames leave Old naming the directory that was New. A listing remembered by path
    // would show old.txt, and one that trusted the directory opened earlier would still find New.
    fs::rename(m_drive.Host("Old"), m_drive.Host("Gone"));
    fs::rename(m_drive.Host("New"), m_drive.Host("Old"));
    EXPECT_EQ(Names("G:\\Old\\*.*", faDirectory), (std::vector<std::string>{".", "..", "new.txt"}));
    TSearchRec rec;
    EXPECT_EQ(FindFirst("G:\\New\\*.*", faDirectory, rec), kDosPathNotFound);
}

// What a walk read ahead is dropped soon after the walk ends: its directories are closed and
// the medium can be unmounted.
TEST_F(DosFindTest, DirectoriesReadAheadAreClosedWhenTheWalkEnds) {
    for (int i = 0; i < 20; ++i)
        m_drive.MakeDir("Many/Sub" + std::to_string(i) + "/Deeper");
    // Twenty subdirectories and the two dot entries. Listing the parent and then just one child
    // leaves a walk broken off early, with directories that may have been opened and are never
    // asked for.
    EXPECT_EQ(Names("G:\\Many\\*.*", faDirectory).size(), 22u);
    EXPECT_EQ(Names("G:\\Many\\Sub0\\*.*", faDirectory).size(), 3u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Closing happens some time after the last search, so the count is polled. The loop ends as
    // soon as it is zero; the 20 seconds only bound a failing run.
    while (OpenDirectory::OpenCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(OpenDirectory::OpenCount(), 0u);
}

// Names of every length up to a record of several words, and bytes next to the terminating
// null byte that look like one, come back whole.
TEST_F(DosFindTest, ListsNamesOfEveryLength) {
    std::vector<std::string> expected{".", ".."};
    for (std::size_t length = 1; length <= 40; ++length)
        expected.push_back(std::string(length, 'n'));
    // The byte 0x01 is the smallest that can stand in a name. Next to the final null byte it tests
    // a search for the name's end that works on several bytes at once.
    for (const char* name : {"\x01", "\x01\x01", "\x01n\x01", "nnnnn\x01\x01"})
        expected.push_back(name);
    // 255 bytes is the longest name common Linux file systems allow.
    expected.push_back(std::string(255, 'z'));
    for (std::size_t i = 2; i < expected.size(); ++i)
        m_drive.WriteFile("Lengths/" + expected[i], "");
    // Expected and delivered names are sorted by the same rule, so this test judges only that each
    // name is whole, not the order of the search. The first two places are left out: there "." and
    // ".." have to come by themselves.
    std::sort(expected.begin() + 2, expected.end(), [](const std::string& a, const std::string& b) {
        return a.size() < b.size() || (a.size() == b.size() && a < b);
    });
    std::vector<std::string> names = Names("G:\\Lengths\\*.*", faDirectory);
    std::sort(names.begin() + 2, names.end(), [](const std::string& a, const std::string& b) {
        return a.size() < b.size() || (a.size() == b.size() && a < b);
    });
    EXPECT_EQ(names, expected);
}

// A backslash anywhere in a host name comes out as its stand-in, and only there.
TEST_F(DosFindTest, GivesEveryBackslashItsStandInWhereverItIs) {
    std::vector<std::string> expected{".", ".."};
    // The names are 18 bytes long, with the backslash moving from the first place to the last. For
    // at = 2 the name is two b, the backslash and fifteen c. The other letters show at once if a
    // neighbouring byte was changed or lost.
    for (std::size_t at = 0; at <= 17; ++at) {
        const std::string name = std::string(at, 'b') + "\\" + std::string(17 - at, 'c');
        m_drive.WriteFile("Slashes/" + name, "");
        expected.push_back(std::string(at, 'b') + kStandIn + std::string(17 - at, 'c'));
    }
    std::sort(expected.begin() + 2, expected.end());
    std::vector<std::string> names = Names("G:\\Slashes\\*.*", faDirectory);
    std::sort(names.begin() + 2, names.end());
    EXPECT_EQ(names, expected);
}

// In a directory read in several parts, names with a backslash and names without one follow each
// other in any order: each comes out in its own DOS form.
TEST_F(DosFindTest, ListsNamesWithAndWithoutABackslashAcrossALargeDirectory) {
    std::vector<std::string> expected{".", ".."};
    // 600 names of 68 to 70 bytes, some 40 KB in all, so that they are unlikely to arrive in one
    // read. Each fifth has a backslash, at a place that moves with i: for i = 145 the name has 70
    // bytes and the place is 145 % 70 = 5.
    for (std::size_t i = 0; i < 600; ++i) {
        std::string name = "entry " + std::to_string(i) + " " + std::string(60, 'x');
        if (i % 5 == 0) name[i % name.size()] = '\\';
        m_drive.WriteFile("Large/" + name, "");
        expected.push_back(DosNameOf(name));
    }
    std::sort(expected.begin() + 2, expected.end());
    std::vector<std::string> names = Names("G:\\Large\\*.*", faDirectory);
    std::sort(names.begin() + 2, names.end());
    EXPECT_EQ(names, expected);
}

// A walk on one thread, as the medium scan makes it: each directory listed while its parent's
// search is closed but kept open for it. Listings come and go, and each shows its own
// directory as it is now, also one renamed since its parent was listed.
TEST_F(DosFindTest, AOneThreadWalkListsEachDirectoryAsItIsNow) {
    const testsupport::ScopedReadAheadThreads threads("1");
    constexpr int kMask = faReadOnly | faHidden | faSysFile | faArchive | faDirectory;
    for (int i = 0; i < 40; ++i)
        m_drive.WriteFile("Big/file" + std::to_string(i), "f");
    m_drive.WriteFile("Big/Small/one.txt", "1");
    m_drive.WriteFile("Big/Old/old.txt", "o");
    // 40 files, the directories Small and Old, and the two dot entries make 44.
    const std::vector<std::string> big = Names("G:\\Big\\*.*", kMask);
    ASSERT_EQ(big.size(), 44u);

    TSearchRec rec;
    ASSERT_EQ(FindFirst("G:\\Big\\*.*", kMask, rec), 0);
    // Has to be taken while the search is open, since it is the record that names the directory.
    // It keeps the directory open after FindClose, for as long as the pointer or a copy of it
    // lives.
    std::shared_ptr<const void> keep = KeepSearchDirectory(rec);
    ASSERT_NE(keep, nullptr);
    FindClose(rec);
    // Renamed after the parent was listed, so the walk's knowledge of Old is out of date when the
    // searches below begin.
    fs::rename(m_drive.Host("Big/Old"), m_drive.Host("Big/New"));
    // The second round meets whatever the first one left behind, and must give the same answers.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Names("G:\\Big\\Small\\*.*", kMask),
                  (std::vector<std::string>{".", "..", "one.txt"}));
        EXPECT_EQ(Names("G:\\Big\\New\\*.*", kMask),
                  (std::vector<std::string>{".", "..", "old.txt"}));
        EXPECT_EQ(FindFirst("G:\\Big\\Old\\*.*", kMask, rec), kDosPathNotFound);
    }

    // A search still open keeps its entries while the next directories are read.
    ASSERT_EQ(FindFirst("G:\\Big\\*.*", kMask, rec), 0);
    EXPECT_EQ(Names("G:\\Big\\Small\\*.*", kMask).size(), 3u);
    std::vector<std::string> names{rec.Name};
    while (FindNext(rec) == 0)
        names.push_back(rec.Name);
    FindClose(rec);
    // The interrupted search must match a fresh one exactly. The count is as before the rename,
    // since one name only took another's place.
    EXPECT_EQ(names, Names("G:\\Big\\*.*", kMask));
    EXPECT_EQ(names.size(), big.size());
    EXPECT_NE(std::find(names.begin(), names.end(), "New"), names.end());

    // Done with, the walk keeps no directory open (a walk read ahead by an earlier test may
    // still hold some for a moment).
    keep.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (OpenDirectory::OpenCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(OpenDirectory::OpenCount(), 0u);
}

// In a one-thread walk, "." and ".." of a subdirectory carry that directory's own time and
// attributes, whichever order it and its siblings are listed in.
TEST_F(DosFindTest, AOneThreadWalkGivesEachDirectoryItsOwnDotEntries) {
    const testsupport::ScopedReadAheadThreads threads("1");
    ScopedTimeZone utc("UTC");
    constexpr int kMask = faReadOnly | faHidden | faSysFile | faArchive | faDirectory;
    struct Dir {
        const char* Name;
        std::time_t Modified;
        std::uint8_t Attr;
    };
    // The four differ in time, and one in its attributes, so that values taken over from a sibling
    // would show.
    const Dir dirs[] = {
        {"Walk/Alpha", 981173106, faDirectory}, // 2001-02-03 04:05:06
        {"Walk/.cfg", 1000000000, faDirectory}, // hidden itself, its "." is not
        {"Walk/Locked", 1234567890, faDirectory | faReadOnly},
        {"Walk/Zulu", 1500000000, faDirectory},
    };
    for (const Dir& dir : dirs) {
        m_drive.WriteFile(std::string(dir.Name) + "/f.txt", "f");
        // Set after f.txt is made, because a new entry changes the directory's modification time.
        // The later chmod does not, and it too must wait, as an unprivileged user could not create
        // a file under mode 0555.
        SetModified(m_drive.Host(dir.Name), dir.Modified);
    }
    ::chmod(m_drive.Host("Walk/Locked").c_str(), 0555);
    // Each child's dot entries, its siblings listed in the order given.
    const auto dotsOf = [&](const std::vector<int>& order) {
        TSearchRec rec;
        EXPECT_EQ(FindFirst("G:\\Walk\\*.*", kMask, rec), 0);
        // Held until the lambda returns, so the children are listed with their parent's search
        // closed but its directory open, as a walk would do it.
        const std::shared_ptr<const void> keep = KeepSearchDirectory(rec);
        FindClose(rec);
        for (const int i : order) {
            SCOPED_TRACE(dirs[i].Name);
            std::string pattern = std::string("G:\\") + dirs[i].Name + "\\*.*";
            std::replace(pattern.begin(), pattern.end(), '/', '\\');
            ASSERT_EQ(FindFirst(pattern, kMask, rec), 0);
            // Both entries are expected with the time and attributes of the directory being
            // listed, so ".." does not show those of Walk. After two steps the record stands at
            // f.txt.
            for (const char* dot : {".", ".."}) {
                EXPECT_EQ(rec.Name, dot);
                EXPECT_EQ(rec.Attr, dirs[i].Attr);
                EXPECT_EQ(rec.Time, DosStampFromUnix(dirs[i].Modified));
                FindNext(rec);
            }
            EXPECT_EQ(rec.Name, "f.txt");
            FindClose(rec);
        }
    };
    dotsOf({0, 1, 2, 3});
    // Another order, with the read-only directory listed twice in a row: the second time it
    // follows itself and not a sibling.
    dotsOf({3, 1, 0, 2, 2});
}

// A drive on tmpfs (no label of its own) whose mount entry names an ISO image.
class DosFindLabelTest : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
        m_shm.emplace("/dev/shm");
        const std::string root = m_shm->Path("cd");
        fs::create_directories(root);
        // The label of the real file system would hide the one from the image, so the test makes
        // sense only where there is none.
        if (!LabelFromFileSystem(root).empty()) GTEST_SKIP() << "/dev/shm has a label";
        m_shm->Write("cd/README.TXT", "r");
        m_shm->Write("cd/SUB/DEEP.TXT", "d");
        m_shm->Write("image.iso", MakeIsoImage("MEINE CD"));
        DriveSources sources;
        // Written in the form of Linux's mountinfo: the first line is the root, the second claims
        // that the directory is a mounted iso9660 medium whose source is the image file. Nothing
        // is really mounted. The path is made canonical because the kernel lists mount points with
        // links resolved.
        sources.MountInfoText = "28 1 254:0 / / rw - ext4 /dev/vda rw\n80 28 0:99 / " +
                                fs::canonical(root).string() + " ro - iso9660 " +
                                m_shm->Path("image.iso") + " ro\n";
        sources.SysfsRoot = m_shm->Path("sys");
        sources.EnvMappings = "E=" + root;
        sources.DataDir = m_shm->Path("data");
        SetCurrentDrives(DriveTable::Build(sources));
    }
    // The drive table is shared by the whole process, so it is rebuilt for the tests that follow.
    // GoogleTest calls this also after a skip in SetUp, and before the scratch directory is
    // destroyed.
    void TearDown() override { ReloadDrives(); }

    // Optional, so that nothing is created in /dev/shm before SetUp has seen that it exists.
    std::optional<ScratchDir> m_shm;
};

TEST_F(DosFindLabelTest, DeliversTheVolumeLabelOnlyOnRequestAndOnlyInTheRoot) {
    // Asked for alone, the label bit excludes files, although plain files come with the other
    // masks. Together with other bits the label is one more entry, placed first.
    EXPECT_EQ(Search("E:\\*.*", faVolumeID), (std::vector<Found>{{"MEINE CD", faVolumeID, 0}}));
    EXPECT_EQ(Search("E:\\*.*", faAnyFile), (std::vector<Found>{{"MEINE CD", faVolumeID, 0},
                                                                {"README.TXT", faArchive, 1},
                                                                {"SUB", faDirectory, 0}}));
    // The label has to match the pattern like a file name, so X* finds none.
    EXPECT_EQ(Names("E:\\MEINE*", faVolumeID), (std::vector<std::string>{"MEINE CD"}));
    EXPECT_EQ(Names("E:\\X*", faVolumeID), std::vector<std::string>{});
    EXPECT_EQ(Names("E:\\*.*", faAnyFile & ~faVolumeID),
              (std::vector<std::string>{"README.TXT", "SUB"}));
    EXPECT_EQ(Names("E:\\SUB\\*.*", faVolumeID), std::vector<std::string>{});
    EXPECT_EQ(Names("E:\\SUB\\*.*", faAnyFile), (std::vector<std::string>{".", "..", "DEEP.TXT"}));
}

} // namespace
