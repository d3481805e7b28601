/*
 * Checks how a directory tree on drive E becomes the stored files of a medium in a catalog on
 * drive K. Most tests build a tree in the temporary medium directory, call Run and then compare
 * three things: the result code, the messages the window received, and what lies on disk, either
 * as raw bytes or read back through ReadBack. Tests of the walk alone call ScanDir and look at the
 * scan list, which has to happen on that path because CreateMediumFiles leaves no list behind. The
 * later tests repeat runs under failing writes, failing allocations, different thread counts and
 * mounted directories, where a run must end with a complete data file or with none.
 */
#include "catalog/MediumScan.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "catalog/MediumIndex.h"
#include "catalog/NameIndex.h"
#include "platform/DosFile.h"
#include "platform/LittleEndian.h"
#include "platform/Messages.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/RecordingTarget.h"
#include "tests/support/ScopedReadAheadThreads.h"
#include "tests/support/TempDrive.h"
#include "tests/support/TreeBuilder.h"
#include "tests/support/WriteFailure.h"

namespace fs = std::filesystem;
using platform::WM_DIRFOUND;
using platform::WM_WRITEPROGRESS;

namespace {

using testsupport::WriteFailureAfter;

// lutimes takes the access time first and the modification time second, and changes a link itself
// instead of its target. The ASSERT in here returns from this helper alone, so a failure is
// reported but the calling test goes on.
void SetModified(const std::string& hostPath, time_t seconds) {
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::lutimes(hostPath.c_str(), times), 0);
}

// GoogleTest builds a new fixture for each test, so both drives start empty and numbering starts
// from a clean catalog. Members are destroyed in reverse order: m_run goes before the window and
// the drives it worked with.
class MediumScanTest : public ::testing::Test {
protected:
    testsupport::TempDrive m_medium{'E'};
    testsupport::TempDrive m_catalog{'K'};
    testsupport::RecordingTarget m_window;
    TMediumScan m_run;

    std::string DataPath() const { return m_catalog.Dos("CD000001.DAT"); }

    // One run with the data file CD000001.DAT proposed; m_stored is where it went.
    ResultCode Run(char drive = 'e') {
        TMediumHeader header = NewMediumHeader(drive);
        header.Name = "Test";
        // The path goes in as a proposal and comes back as the one chosen, so it has to be set
        // again before every run. A second run in the same catalog again proposes number 1 and
        // moves on from there.
        m_stored = DataPath();
        return m_run.CreateMediumFiles(header, &m_window, m_stored);
    }
    std::string m_stored;

    // The names in the catalog directory.
    std::vector<std::string> CatalogFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_catalog.HostDir()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives names in no particular order; sorting makes the lists
        // comparable with fixed expectations.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The same without the name index, which is left out when memory runs out.
    std::vector<std::string> StoredFiles() const {
        std::vector<std::string> names = CatalogFiles();
        std::erase_if(names, [](const std::string& name) { return name.ends_with(".IDX"); });
        return names;
    }

    // The data file read back with names as stored.
    void ReadBack(TOutlineDirList& dirs) const {
        // The nil item takes index 0, which puts the root at Dir(1) and the first directory below
        // it at Dir(2). A medium with one directory therefore reads back with Count() 3.
        // DataPath() is what gets read, not m_stored, so this fits runs that were given number 1.
        dirs.Add(nullptr);
        ASSERT_EQ(ReadMedium(DataPath(), nullptr, dirs, TReadOptions{false, false}),
                  ResultCode::Ok);
    }
};

// Holds its own copy of the name, so a view stays valid after the list it came from is gone. The
// time is not part of the comparison, as most test files get theirs from the moment they are
// written.
struct TFileView {
    std::string Name;
    std::uint64_t Size;
    std::uint8_t Attr;
    bool operator==(const TFileView&) const = default;
};

std::vector<TFileView> FilesOf(const TDirItem& dir) {
    std::vector<TFileView> files;
    // A directory without files can have no file list at all, which counts as empty here.
    if (!dir.Files) return files;
    for (std::int32_t i = 0; i < dir.Files->Count(); ++i) {
        const TFileRef file = dir.Files->Get(i);
        files.push_back({std::string(file.Name), file.Size, file.Attr});
    }
    return files;
}

TEST_F(MediumScanTest, OneRootFileGivesOneRecordAndProgressZeroThenHundred) {
    m_medium.WriteFile("README.TXT", "hello");
    SetModified(m_medium.Host("README.TXT"), 1589718896); // 2020-05-17 12:34:56 UTC

    ASSERT_EQ(Run(), ResultCode::Ok);

    const std::string bytes = m_catalog.ReadFile("CD000001.DAT");
    // The header takes 256 bytes; the one record has a fixed part of 11 bytes and the 10
    // characters of README.TXT, 277 bytes in all. The root itself gets no record.
    ASSERT_EQ(bytes.size(), 256u + 11u + 10u);
    // The fourth byte is the length of a record's fixed part: 0x0B is the 11 used in the size
    // above. The wide format has 15 there.
    EXPECT_EQ(bytes.substr(0, 4), std::string("VTe\x0B", 4));
    EXPECT_EQ(GetLE32Signed(bytes.data() + 4), 0); // DirCount
    // The explicit length 5 makes the zero byte after the name part of the comparison; without it
    // the string would end at the zero.
    EXPECT_EQ(bytes.substr(17, 5), std::string("Test\0", 5));
    const char* record = bytes.data() + 256;
    EXPECT_EQ(record[0], 1);  // level
    EXPECT_EQ(record[1], 10); // name length
    EXPECT_EQ(GetLE32(record + 2), 5u);
    // DOS times count in steps of two seconds, so the even 56 survives packing while an odd second
    // would not.
    EXPECT_EQ(GetLE32(record + 6), platform::PackDosDateTime({2020, 5, 17, 12, 34, 56}));
    EXPECT_EQ(static_cast<std::uint8_t>(record[10]), 0x20);
    EXPECT_EQ(std::string(record + 11, 10), "README.TXT");

    // Progress by entry is measured against the index of the last entry, which is 0 for a single
    // entry. Such a medium gets the opening 0 and the closing 100 with nothing between them.
    EXPECT_EQ(m_window.LParamsOf(WM_WRITEPROGRESS), (std::vector<platform::LPARAM>{0, 100}));
    EXPECT_EQ(m_window.CountOf(WM_DIRFOUND), 0);
    EXPECT_EQ(CatalogFiles(), (std::vector<std::string>{"CD000001.DAT", "CD000001.IDX"}));
    EXPECT_EQ(m_run.ScanList(), nullptr);
}

TEST_F(MediumScanTest, DirectoriesWithoutFilesAreRecordedWithTheirLevels) {
    m_medium.MakeDir("A/B");

    ASSERT_EQ(Run(), ResultCode::Ok);

    EXPECT_EQ(m_window.CountOf(WM_DIRFOUND), 2);
    EXPECT_EQ(m_run.DirCounter(), 2);
    TMediumHeader header;
    ASSERT_EQ(ReadMediumHeader(DataPath(), header), ResultCode::Ok);
    EXPECT_EQ(header.DirCount, 2);
    // Two records: level, name length, size 0, time, directory attribute, name.
    const std::string bytes = m_catalog.ReadFile("CD000001.DAT");
    // Each record is 11 fixed bytes and a name of one letter, so the second one starts at 256 + 12
    // = 268, the offset used in the loop below.
    ASSERT_EQ(bytes.size(), 256u + 12u + 12u);
    for (const auto& [offset, level, name] : {std::tuple{256, 1, 'A'}, std::tuple{268, 2, 'B'}}) {
        EXPECT_EQ(bytes[offset], level);
        EXPECT_EQ(bytes[offset + 1], 1);
        EXPECT_EQ(GetLE32(bytes.data() + offset + 2), 0u);
        EXPECT_EQ(bytes[offset + 10], 0x10);
        EXPECT_EQ(bytes[offset + 11], name);
    }
}

// The expected order is part of the check: a directory's files come before its subdirectories, and
// each subdirectory is followed by its own contents before the next one. So top.txt stands before
// B, although B sorts first.
TEST_F(MediumScanTest, TheScanListGivesEachEntryItsFullPath) {
    m_medium.WriteFile("A/B/C/deep.txt", "x");
    m_medium.WriteFile("A/top.txt", "x");
    const auto paths = [](const TMediumScan& run) {
        std::vector<std::string> found;
        for (std::int32_t i = 0; i < run.ScanList()->Count(); ++i)
            found.push_back(static_cast<const TFileEntry*>(run.ScanList()->At(i))->FullName());
        return found;
    };

    ASSERT_TRUE(m_run.ScanDir(nullptr, "E:"));
    EXPECT_EQ(paths(m_run), (std::vector<std::string>{"E:\\A", "E:\\A\\top.txt", "E:\\A\\B",
                                                      "E:\\A\\B\\C", "E:\\A\\B\\C\\deep.txt"}));
    // Starting below the root, the paths still begin with the drive, and the starting directory
    // itself is not an entry.
    TMediumScan below;
    ASSERT_TRUE(below.ScanDir(nullptr, "E:\\A\\B"));
    EXPECT_EQ(paths(below), (std::vector<std::string>{"E:\\A\\B\\C", "E:\\A\\B\\C\\deep.txt"}));
}

TEST_F(MediumScanTest, HiddenSystemDotDirectoriesAndLinksAreCatalogedWithoutFollowingLinks) {
    m_medium.WriteFile("plain.txt", "pp");
    m_medium.WriteFile(".hidden", "h");
    m_medium.WriteFile("ro.txt", "r");
    fs::permissions(m_medium.Host("ro.txt"), fs::perms::owner_read);
    ASSERT_EQ(::mkfifo(m_medium.Host("pipe").c_str(), 0644), 0);
    fs::create_symlink("plain.txt", m_medium.Host("link-to-file"));
    // Points to its own directory, so a walk that followed links would go round in it.
    fs::create_directory_symlink(".", m_medium.Host("loop"));
    m_medium.WriteFile(".config/settings", "s");
    fs::create_directory_symlink("..", m_medium.Host(".config/up"));

    ASSERT_EQ(Run(), ResultCode::Ok);

    TOutlineDirList dirs;
    ReadBack(dirs);
    ASSERT_EQ(dirs.Count(), 3);
    // The attributes are DOS bits: 0x20 archive, 0x01 read-only, 0x02 hidden, 0x04 system. A
    // leading dot adds hidden (0x22), a lacking write permission adds read-only (0x21), and the
    // pipe has the system bit without archive. A link's size is the length of its target text: 9
    // for "plain.txt", 1 for "." and, further down, 2 for "..".
    EXPECT_EQ(FilesOf(*dirs.Dir(1)), (std::vector<TFileView>{{".hidden", 1, 0x22},
                                                             {"link-to-file", 9, 0x20},
                                                             {"loop", 1, 0x20},
                                                             {"pipe", 0, 0x04},
                                                             {"plain.txt", 2, 0x20},
                                                             {"ro.txt", 1, 0x21}}));
    EXPECT_EQ(dirs.Dir(2)->Name, ".config");
    EXPECT_EQ(dirs.Dir(2)->Level, 1);
    EXPECT_EQ(FilesOf(*dirs.Dir(2)),
              (std::vector<TFileView>{{"settings", 1, 0x20}, {"up", 2, 0x20}}));
    // Of everything here only .config counts as a directory; the links to directories were stored
    // as files.
    EXPECT_EQ(m_window.CountOf(WM_DIRFOUND), 1);
}

TEST_F(MediumScanTest, ADriveWithNothingOnItLeavesNoFile) {
    EXPECT_EQ(Run('e'), ResultCode::NothingToStore);
    EXPECT_EQ(Run('q'), ResultCode::NothingToStore); // a letter that is not mapped
    // fs::remove deletes a directory only when it is empty, which holds because this test puts
    // nothing on the medium.
    fs::remove(m_medium.HostDir());                  // a mapping whose directory is gone
    EXPECT_EQ(Run('e'), ResultCode::NothingToStore);
    EXPECT_TRUE(CatalogFiles().empty());
}

TEST_F(MediumScanTest, CancelDuringTheWalkStopsEveryOpenDirectoryAndLeavesNoFile) {
    for (const char* file : {"root.txt", "D1/a.txt", "D1/S1/b.txt", "D1/S2/c.txt", "D2/d.txt"})
        m_medium.WriteFile(file, "x");
    int processed = 0;
    // The hook runs inside Run and refers to the local counter, so it is declared after it and is
    // destroyed first.
    platform::ScopedProcessMessagesHook hook([&] {
        // The second point is inside D1, after its files: Cancel is clicked there.
        if (++processed == 2) m_run.SetScanAborted(true);
    });

    EXPECT_EQ(Run(), ResultCode::Cancelled);

    // No further point is reached once the flag is set: S1, S2 and D2 are not entered, and D1
    // stays the one directory announced. The count of 0 for write progress shows that writing had
    // not begun.
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(m_window.CountOf(WM_DIRFOUND), 1);
    EXPECT_EQ(m_window.CountOf(WM_WRITEPROGRESS), 0);
    EXPECT_TRUE(CatalogFiles().empty());
    EXPECT_EQ(m_run.ScanList(), nullptr);
}

// The percentages are the entry's index over the last index, 24, rounded down: 10 * 100 / 24 gives
// 41 and 20 * 100 / 24 gives 83. Dividing by the count of 25 would give 40 and 80.
TEST_F(MediumScanTest, WriteProgressGoesOutEveryTenthEntry) {
    for (int i = 0; i < 25; ++i)
        m_medium.WriteFile("F" + std::to_string(i), "");
    ASSERT_EQ(Run(), ResultCode::Ok);
    // 0 first, then entries 0, 10 and 20 of 25, then 100.
    EXPECT_EQ(m_window.LParamsOf(WM_WRITEPROGRESS),
              (std::vector<platform::LPARAM>{0, 0, 41, 83, 100}));
}

// A number whose data file or remarks file exists (another run took it meanwhile, or an
// earlier medium left its remarks) is skipped; nothing that is there is touched.
TEST_F(MediumScanTest, TakenNumbersAreSkippedAndNothingThereIsTouched) {
    m_medium.WriteFile("a.txt", "x");
    m_catalog.WriteFile("CD000001.DAT", "old");
    m_catalog.WriteFile("CD000002.CMT", "VT stale remarks");

    ASSERT_EQ(Run(), ResultCode::Ok);

    // Number 1 is taken by its data file and number 2 by its remarks alone. The caller learns the
    // number used through the path it passed in.
    EXPECT_EQ(m_stored, m_catalog.Dos("CD000003.DAT"));
    EXPECT_EQ(m_catalog.ReadFile("CD000001.DAT"), "old");
    EXPECT_EQ(m_catalog.ReadFile("CD000002.CMT"), "VT stale remarks");
    EXPECT_EQ(CatalogFiles(), (std::vector<std::string>{"CD000001.DAT", "CD000002.CMT",
                                                        "CD000003.DAT", "CD000003.IDX"}));
}

TEST_F(MediumScanTest, NoNumberLeftOrNoDirectoryGivesMinus1AndNamesTheFile) {
    m_medium.WriteFile("a.txt", "x");
    m_catalog.WriteFile("CD999999.DAT", "last");
    TMediumHeader header = NewMediumHeader('e');
    std::string dataPath = m_catalog.Dos("CD999999.DAT");
    EXPECT_EQ(m_run.CreateMediumFiles(header, &m_window, dataPath), ResultCode::CannotCreate);
    // The number after 999999 has seven digits and is refused, but the path still carries it so
    // that the caller can name the file that failed.
    EXPECT_EQ(dataPath, m_catalog.Dos("CD1000000.DAT"));

    dataPath = m_catalog.Dos("NOWHERE\\CD000002.DAT");
    EXPECT_EQ(m_run.CreateMediumFiles(header, &m_window, dataPath), ResultCode::CannotCreate);
    // One look at the catalog covers both calls: neither the refused number nor the directory that
    // does not exist left a file.
    EXPECT_EQ(CatalogFiles(), std::vector<std::string>{"CD999999.DAT"});
}

TEST_F(MediumScanTest, AFailingWriteLeavesNoFile) {
    // The names F0 to F4999 take 23,890 bytes and the fixed parts 55,000, so with the header the
    // data file would be 79,146 bytes. A budget of 50000 thus runs out well inside the records,
    // and 300 runs out 44 bytes after the header.
    for (int i = 0; i < 5000; ++i)
        m_medium.WriteFile("F" + std::to_string(i), "");
    // Within the header, within the first buffer of entries, and several buffers later.
    for (const std::int64_t budget : {100, 300, 50000}) {
        SCOPED_TRACE(budget);
        // Lives for one pass of the loop, so each budget starts afresh.
        WriteFailureAfter failure(budget);
        EXPECT_EQ(Run(), ResultCode::CannotWrite);
        EXPECT_TRUE(CatalogFiles().empty());
    }
}

// A file that looks like a leftover may be another run's file being written: it stays.
TEST_F(MediumScanTest, AnotherRunsFilesAreNeverTouched) {
    m_medium.WriteFile("a.txt", "x");
    // Unlike a .DAT or .CMT file, this name does not use up its number: the run still stores
    // CD000001.DAT beside it.
    m_catalog.WriteFile("CD000001.DAT.TMP", "being written");

    ASSERT_EQ(Run(), ResultCode::Ok);

    EXPECT_EQ(CatalogFiles(),
              (std::vector<std::string>{"CD000001.DAT", "CD000001.DAT.TMP", "CD000001.IDX"}));
    EXPECT_EQ(m_catalog.ReadFile("CD000001.DAT.TMP"), "being written");
}

TEST_F(MediumScanTest, RoundTripOfAGeneratedTreeGivesBackEveryEntry) {
    testsupport::GenerateTree(m_medium.HostDir(), 300, 3000, 7);
    const std::vector<testsupport::ExpectedDir> expected =
        testsupport::DescribeTree(m_medium.HostDir());

    ASSERT_EQ(Run(), ResultCode::Ok);

    TOutlineDirList dirs;
    ReadBack(dirs);
    // The expected list starts with the root and the list read back with the nil item, so entry d
    // belongs to Dir(d + 1): 301 expected directories make 302 items. The header's count and the
    // messages leave out the root and stay at 300.
    ASSERT_EQ(dirs.Count(), static_cast<std::int32_t>(expected.size()) + 1);
    EXPECT_EQ(m_window.CountOf(WM_DIRFOUND), 300);
    TMediumHeader header;
    ASSERT_EQ(ReadMediumHeader(DataPath(), header), ResultCode::Ok);
    EXPECT_EQ(header.DirCount, 300);
    EXPECT_EQ(header.FixedPart, 11);
    std::size_t files = 0;
    for (std::size_t d = 0; d < expected.size(); ++d) {
        const TDirItem& dir = *dirs.Dir(static_cast<std::int32_t>(d) + 1);
        SCOPED_TRACE(expected[d].Name);
        // Level, name and file count are asserted, since one lost record would shift every
        // directory after it. The count also has to match before the loop below indexes the
        // expected files.
        ASSERT_EQ(dir.Level, expected[d].Level);
        ASSERT_EQ(dir.Name, expected[d].Name);
        const std::int32_t count = dir.Files ? dir.Files->Count() : 0;
        ASSERT_EQ(count, static_cast<std::int32_t>(expected[d].Files.size()));
        for (std::int32_t f = 0; f < count; ++f) {
            const TFileRef file = dir.Files->Get(f);
            const testsupport::ExpectedFile& want = expected[d].Files[f];
            EXPECT_EQ(file.Name, want.Name);
            EXPECT_EQ(file.Size, want.Size);
            EXPECT_EQ(file.Time, want.Time);
            EXPECT_EQ(file.Attr, want.Attr);
        }
        files += static_cast<std::size_t>(count);
    }
    EXPECT_EQ(files, 3000u);
}

TEST_F(MediumScanTest, AWalkWithReadAheadWritesTheSameBytesAsOneWithout) {
    testsupport::GenerateTree(m_medium.HostDir(), 400, 2000, 11);
    // The middle directory's name contains a backslash, which is an ordinary character on the host
    // but the separator in the paths of the scan list.
    m_medium.MakeDir(".dot/a\\b/c");
    m_medium.WriteFile(".dot/a\\b/c/x", "x");
    m_medium.WriteFile("\u00DCbersicht/Gr\u00F6\u00DFe \u03A9.txt", "x");
    std::vector<std::string> files;
    std::vector<TNameIndex> indexes;
    for (const char* threads : {"1", "4", "2"}) {
        SCOPED_TRACE(threads);
        // The thread setting lives only inside the lambda, so it covers the run and not the
        // reading and comparing after it.
        const ResultCode result = [&] {
            const testsupport::ScopedReadAheadThreads setting(threads);
            return Run();
        }();
        ASSERT_EQ(result, ResultCode::Ok);
        // Each pass proposes number 1 and gets the next free one, so the file read is the one in
        // m_stored; substr(3) cuts off "K:\\" to leave the bare name.
        files.push_back(m_catalog.ReadFile(m_stored.substr(3)));
        // A lower bound for a complete medium: the tree has over 2400 entries of at least 11 bytes
        // each. Without it, three runs that all lost the same entries would still compare equal to
        // the first.
        ASSERT_GT(files.back().size(), 256u + 2400u * 11);
        EXPECT_EQ(files.back(), files.front());
        indexes.emplace_back();
        ASSERT_TRUE(indexes.back().Load(m_stored));
        EXPECT_TRUE(indexes.back() == indexes.front());
    }
}

// The index an add makes from the names it writes is the one made from its data file: names
// in every case, umlauts, other letters, code page 850 and names cut to the record's length.
TEST_F(MediumScanTest, TheNameIndexOfAnAddIsTheOneMadeFromItsDataFile) {
    testsupport::GenerateTree(m_medium.HostDir(), 30, 300, 5);
    // A hex escape takes in every hex digit that follows it. A name whose next letter is A to F
    // after an escape has to be split into two literals; the ones here go on with other letters.
    const std::string names[] = {"\xC3\x84rger.TXT",
                                 "Gro\xC3\x9Fstadt",
                                 "\xC3\x89tude",
                                 "m\xC3\xBCnze",
                                 "\x8ESSEN",
                                 "Kleines \xC3\xB6l",
                                 std::string(250, 'x') + "\\\\\\"};
    for (const std::string& name : names)
        m_medium.WriteFile("names/" + name, "n");
    ASSERT_EQ(Run(), ResultCode::Ok);
    const std::string made = m_catalog.ReadFile("CD000001.IDX");
    // The index must be gone first, so that the bytes compared below are newly made from the data
    // file and not the ones the add left.
    ASSERT_EQ(::unlink(m_catalog.Host("CD000001.IDX").c_str()), 0);
    ASSERT_TRUE(RefreshNameIndex(DataPath()));
    EXPECT_EQ(m_catalog.ReadFile("CD000001.IDX"), made);
    TNameIndex index;
    ASSERT_TRUE(index.Load(DataPath()));
    // A search that reads the medium makes the same index from the names it compares.
    TMediumIndex medium;
    ASSERT_EQ(ReadMediumIndex(DataPath(), medium), ResultCode::Ok);
    TNameIndex fromShownNames;
    fromShownNames.Build(medium);
    EXPECT_TRUE(fromShownNames == index);
    // The terms differ in case from the stored names, umlauts included: "M\xC3\x9CNZE" has to find
    // "m\xC3\xBCnze". Both sides must therefore be folded the same way.
    for (const char* term :
         {"\xC3\xA4RGER", "\xC3\xA9tude", "M\xC3\x9CNZE", "xxxxx", "KLEINES \xC3\x96L"})
        EXPECT_TRUE(index.MayHold(term)) << term;
    // An index that answered yes to everything would pass the checks above; this term must be
    // ruled out.
    EXPECT_FALSE(index.MayHold("#~#"));
}

TEST_F(MediumScanTest, AFileBeyond31BitsMakesEveryRecordWide) {
    m_medium.WriteFile("small.txt", "abc");
    m_medium.WriteFile("sub/big.iso", "");
    // Sets the length to 5,368,709,120 bytes without writing them, which is beyond what 31 bits
    // hold.
    fs::resize_file(m_medium.Host("sub/big.iso"), 5ull << 30);

    ASSERT_EQ(Run(), ResultCode::Ok);

    const std::string bytes = m_catalog.ReadFile("CD000001.DAT");
    EXPECT_EQ(bytes[3], 15);
    // The width is chosen for the whole medium: small.txt and the directory sub also get 15 fixed
    // bytes, which makes 256 + 24 + 18 + 22 = 320. Readers can thus take the one length from the
    // header for every record.
    EXPECT_EQ(bytes.size(), 256u + (15 + 9) + (15 + 3) + (15 + 7));
    TOutlineDirList dirs;
    ReadBack(dirs);
    ASSERT_EQ(dirs.Count(), 3);
    EXPECT_EQ(FilesOf(*dirs.Dir(1)), (std::vector<TFileView>{{"small.txt", 3, 0x20}}));
    EXPECT_EQ(FilesOf(*dirs.Dir(2)), (std::vector<TFileView>{{"big.iso", 5ull << 30, 0x20}}));
}

// A record keeps its level in a single byte, so 255 is the deepest level it can express. Of the
// 257 nested directories the one at level 255 is still recorded, but nothing inside it is, neither
// its subdirectory nor bottom.txt.
TEST_F(MediumScanTest, DirectoriesBelowLevel255AreNotDescended) {
    std::string path;
    for (int i = 0; i < 257; ++i)
        path += "d/";
    m_medium.WriteFile(path + "bottom.txt", "x");

    ASSERT_EQ(Run(), ResultCode::Ok);

    EXPECT_EQ(m_run.DirCounter(), 255);
    TOutlineDirList dirs;
    ReadBack(dirs);
    ASSERT_EQ(dirs.Count(), 257); // nil item, root, levels 1 .. 255
    EXPECT_EQ(dirs.Dir(256)->Level, 255);
    EXPECT_EQ(dirs.Dir(256)->Files, nullptr);
}

// Another file system mounted inside the medium and a bind mount of the medium into itself:
// both are cataloged as directories and neither is walked. Needs the right to mount in a
// private mount namespace; the check runs in a child process so that the mounts go with it.
TEST_F(MediumScanTest, TheWalkStaysOnTheMediumsFileSystemAndNeverRepeatsADirectory) {
    m_medium.WriteFile("top.txt", "x");
    m_medium.MakeDir("other");
    m_medium.MakeDir("again");
    // The child leaves through _exit, which runs no destructors; otherwise its copies of the
    // fixture would clean up the directories the parent still uses.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: the child first gets its own mount namespace, then makes all mounts
        // in it private, and only then mounts. Without the second step the new mounts could spread
        // to the parent's namespace. The bind mount has the same device number as the medium, so
        // comparing devices alone would not stop the walk there.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", m_medium.Host("other").c_str(), "tmpfs", 0, nullptr) != 0 ||
            ::mount(m_medium.HostDir().c_str(), m_medium.Host("again").c_str(), nullptr, MS_BIND,
                    nullptr) != 0)
            ::_exit(77);
        // Written after the mount, so it lies on the tmpfs and would show up in the list if the
        // walk went in.
        m_medium.WriteFile("other/elsewhere.txt", "x");
        TMediumScan run;
        const bool walked = run.ScanDir(nullptr, "E:");
        std::vector<std::string> names;
        for (std::int32_t i = 0; run.ScanList() && i < run.ScanList()->Count(); ++i)
            names.push_back(static_cast<const TFileEntry*>(run.ScanList()->At(i))->FullName());
        const std::vector<std::string> expected = {"E:\\top.txt", "E:\\again", "E:\\other"};
        ::_exit(walked && names == expected && run.DirCounter() == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal, so this
    // comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no right to mount here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Answers Yes to the import question without allocating anything.
class AnswerYes : public platform::IMessageTarget {
public:
    // Called from within the run whose allocations are being failed, so an allocation in here
    // would be counted as one of the run's own.
    platform::LRESULT Perform(unsigned message, platform::WPARAM, platform::LPARAM) override {
        return message == platform::WM_ASKIMPORT ? 1 : 0;
    }
};

// Lets each allocation of a whole run fail in turn: the run then either fails with -5 and
// leaves nothing behind, or stores the complete medium (with or without its remarks).
TEST_F(MediumScanTest, RunningOutOfMemoryAnywhereFailsCleanly) {
    m_medium.WriteFile("FILES.BBS", "A.TXT first\n");
    m_medium.WriteFile("A.TXT", "a");
    m_medium.WriteFile("sub/DIRINFO.TXT", "sub text");
    m_medium.WriteFile("sub/deeper/b.txt", "b");
    AnswerYes window;
    // FILES.BBS is 12 bytes long: "A.TXT", a space, "first" and the line feed.
    const std::vector<TFileView> rootFiles = {{"A.TXT", 1, 0x20}, {"FILES.BBS", 12, 0x20}};
    long failedRuns = 0, failedImports = 0;
    testsupport::ForEachAllocationFailure([&](testsupport::AllocationFailureRun& attempt) {
        TMediumScan run;
        TMediumHeader header = NewMediumHeader('e');
        std::string dataPath = DataPath();
        const ResultCode result =
            attempt.Failing([&] { return run.CreateMediumFiles(header, &window, dataPath); });
        // No allocation failed in this attempt, so both the medium and the import have to succeed
        // in full.
        if (!attempt.Failed()) {
            ASSERT_EQ(result, ResultCode::Ok);
            EXPECT_EQ(run.ImportResult(), ResultCode::Ok);
            return;
        }
        if (result != ResultCode::Ok) {
            ++failedRuns;
            EXPECT_EQ(result, ResultCode::NoMemory);
            EXPECT_TRUE(CatalogFiles().empty());
            return;
        }
        // Here an allocation failed and the run still reports Ok, so the medium must be whole: the
        // nil item, the root, sub and deeper make 4. What may be lost is the remarks file or the
        // name index, hence StoredFiles instead of CatalogFiles below.
        TOutlineDirList dirs;
        ReadBack(dirs);
        ASSERT_EQ(dirs.Count(), 4);
        EXPECT_EQ(FilesOf(*dirs.Dir(1)), rootFiles);
        EXPECT_EQ(dirs.Dir(3)->Name, "deeper");
        if (run.ImportResult() == ResultCode::Ok) {
            EXPECT_EQ(StoredFiles(), (std::vector<std::string>{"CD000001.CMT", "CD000001.DAT"}));
            TFileCommentList remarks;
            EXPECT_EQ(remarks.LoadFromFile(m_catalog.Dos("CD000001.CMT")), ResultCode::Ok);
            EXPECT_EQ(remarks.Count(), 2);
        } else {
            EXPECT_EQ(run.ImportResult(), ResultCode::NoMemory);
            ++failedImports;
            EXPECT_EQ(StoredFiles(), std::vector<std::string>{"CD000001.DAT"});
        }
        // The next attempt proposes CD000001.DAT again and ReadBack reads that very name, so the
        // number has to be free. CatalogFiles returns a finished list, so nothing is removed while
        // the directory is being read.
        for (const std::string& name : CatalogFiles())
            fs::remove(m_catalog.Host(name));
    });
    // Allocations failed in the walk and the records as well as in the import.
    EXPECT_GT(failedRuns, 20);
    // The lower bounds make sure that failures really struck both stages; a loop that ended early
    // would otherwise pass unnoticed.
    EXPECT_GT(failedImports, 5);
}

// The name index of an add is gathered on a thread of its own where threads may read ahead:
// memory running out there, converting a name of code page 850, still stores the medium.
TEST_F(MediumScanTest, RunningOutOfMemoryWhileGatheringTheNameIndexStillStores) {
    m_medium.WriteFile("\x8ESSEN.TXT", "x");
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(threads);
        // Stays in force for the whole series of attempts, so each one gathers the index with the
        // same number of threads.
        const testsupport::ScopedReadAheadThreads setting(threads);
        long stored = 0;
        testsupport::ForEachAllocationFailure([&](testsupport::AllocationFailureRun& attempt) {
            TMediumScan run;
            TMediumHeader header = NewMediumHeader('e');
            std::string dataPath = DataPath();
            const ResultCode result =
                attempt.Failing([&] { return run.CreateMediumFiles(header, &m_window, dataPath); });
            if (result == ResultCode::Ok) {
                ++stored;
                EXPECT_TRUE(m_catalog.Exists("CD000001.DAT"));
            } else {
                EXPECT_EQ(result, ResultCode::NoMemory);
                EXPECT_TRUE(CatalogFiles().empty());
            }
            for (const std::string& name : CatalogFiles())
                fs::remove(m_catalog.Host(name));
        });
        // The attempt in which nothing fails accounts for one stored medium. A count above 1 shows
        // that at least one run lost an allocation and stored its data file all the same.
        EXPECT_GT(stored, 1);
    }
}

} // namespace
