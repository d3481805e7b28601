/*
 * Runs the readers and writers of catalog data files against real files on a temporary drive. Most
 * tests compose a header and entry records as bytes, write them to the drive and read them back
 * into a TOutlineDirList, a TMediumIndex or both; each is flattened to the same kind of text
 * lines, so one expectation can serve both. Broken files, records cut by the end of a read chunk,
 * failing allocations and failing writes are provoked on purpose and must end in a ResultCode. The
 * writing tests go the other way and compare the file on the drive byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/BufferedFile.h"
#include "catalog/CatalogFiles.h"
#include "catalog/MediumChange.h"
#include "platform/Charset.h"
#include "platform/DosFile.h"
#include "tests/support/DataFileBytes.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/RecordingTarget.h"
#include "tests/support/TempDrive.h"
#include "tests/support/WriteFailure.h"

namespace {

using testsupport::DataFileHeader;
using testsupport::DirRecordBytes;
using testsupport::RecordBytes;
using testsupport::TempDrive;
using testsupport::WideRecordBytes;

// The progress values of the read, in arrival order.
std::vector<platform::LPARAM> Progress(const testsupport::RecordingTarget& window) {
    std::vector<platform::LPARAM> values;
    // Messages of another kind, or with another WParam, are passed over here; a test that must
    // rule out stray ones has to look at window.Messages() itself.
    for (const auto& m : window.Messages())
        if (m.Message == platform::WM_LOADPROGRESS && m.WParam == 0) values.push_back(m.LParam);
    return values;
}

// One line per directory: "level name: file/size/attr ..." or "level name: nil".
std::vector<std::string> Dump(const TOutlineDirList& list) {
    std::vector<std::string> lines;
    // Starts at 1 because item 0 is the nil placeholder that stands before the root.
    for (std::int32_t i = 1; i < list.Count(); ++i) {
        const TDirItem* dir = list.Dir(i);
        std::string line = std::to_string(dir->Level) + " " + dir->Name + ":";
        // "nil" stands for a missing file list; an empty list object would print as "name:" with
        // nothing behind it, so the two stay distinguishable.
        if (!dir->Files)
            line += " nil";
        else
            for (std::int32_t f = 0; f < dir->Files->Count(); ++f) {
                const TFileRef file = dir->Files->Get(f);
                line += " " + std::string(file.Name) + "/" + std::to_string(file.Size) + "/" +
                        std::to_string(file.Attr);
            }
        lines.push_back(line);
    }
    return lines;
}

// The same lines for a medium index.
std::vector<std::string> Dump(const TMediumIndex& index) {
    std::vector<std::string> lines;
    for (std::int32_t d = 1; d <= index.DirCount(); ++d) {
        std::string line =
            std::to_string(index.DirLevel(d)) + " " + std::string(index.DirName(d)) + ":";
        // An index has no list object per directory, so equal bounds are printed as "nil" to match
        // the other Dump. The bound FirstFile(d + 1) is also asked for the last directory, so the
        // index must hold one bound beyond DirCount().
        if (index.FirstFile(d) == index.FirstFile(d + 1)) line += " nil";
        for (std::int32_t f = index.FirstFile(d); f < index.FirstFile(d + 1); ++f) {
            const TFileRef file = index.Files().Get(f);
            line += " " + std::string(file.Name) + "/" + std::to_string(file.Size) + "/" +
                    std::to_string(file.Attr);
        }
        lines.push_back(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

// Gives each test its own drive, list, index and message window. Read and ReadIndex write the same
// data file, so a later call replaces the bytes of an earlier one.
class ReadMediumTest : public testing::Test {
protected:
    // Clears the list and puts the nil item back first, so that the root becomes item 1 on every
    // call. The window is not cleared: a test that reads twice and checks progress must call
    // window.Clear() in between.
    ResultCode Read(const std::string& bytes, const TReadOptions& options = {}) {
        drive.WriteFile("CD000001.DAT", bytes);
        list.Clear();
        list.Add(nullptr);
        return ReadMedium(drive.Dos("CD000001.DAT"), &window, list, options);
    }
    // The index is deliberately handed over as the previous read left it; starting afresh is the
    // reader's job.
    ResultCode ReadIndex(const std::string& bytes, const TReadOptions& options = {}) {
        drive.WriteFile("CD000001.DAT", bytes);
        return ReadMediumIndex(drive.Dos("CD000001.DAT"), index, options);
    }
    TempDrive drive{'K'};
    TOutlineDirList list;
    TMediumIndex index;
    testsupport::RecordingTarget window;
};

// The root has no record of its own: three directory records give four directories. An entry's
// level is one above that of the directory holding it, so EDIT.COM at level 2 belongs to DOS at
// level 1, and ÄRGER.EXE to GÄMES, because UTIL at level 2 was closed by the return to level 1.
const std::string kGolden = DataFileHeader(3) + RecordBytes(1, "IO.SYS", 40566, 0x07) +
                            RecordBytes(1, "COMMAND.COM", 54645) + DirRecordBytes(1, "DOS") +
                            RecordBytes(2, "EDIT.COM", 413, 0x21, 0x1C210000) +
                            DirRecordBytes(2, "UTIL") + DirRecordBytes(1, "G\xC3\x84MES") +
                            RecordBytes(2, "\xC3\x84RGER.EXE", 1);

// kGolden as read with the names lowered.
const Lines kGoldenLowered = {"0 \\: io.sys/40566/7 command.com/54645/32", "1 dos: edit.com/413/33",
                              "2 util: nil", "1 g\xC3\xA4mes: \xC3\xA4rger.exe/1/32"};

// With three directories no intermediate progress is due, so the final 100 must be the only
// message of any kind.
TEST_F(ReadMediumTest, ReadsEveryDirectoryWithItsOwnFiles) {
    ASSERT_EQ(Read(kGolden), ResultCode::Ok);
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(Dump(list),
              Lines({"0 \\: io.sys/40566/7 command.com/54645/32", "1 dos: edit.com/413/33",
                     "2 util: nil", "1 g\xC3\xA4mes: \xC3\xA4rger.exe/1/32"}));
    EXPECT_EQ(list.Dir(2)->Files->Get(0).Time, 0x1C210000u);
    EXPECT_EQ(Progress(window), std::vector<platform::LPARAM>({100}));
    EXPECT_EQ(window.Messages().size(), 1u);
}

TEST_F(ReadMediumTest, AMediumIndexHoldsTheSameDirectoriesAndFiles) {
    // All four combinations of the two flags are tried, so the list and the index cannot differ in
    // which flag they apply to which names.
    for (const TReadOptions options : {TReadOptions{true, true}, TReadOptions{false, false},
                                       TReadOptions{true, false}, TReadOptions{false, true}}) {
        ASSERT_EQ(Read(kGolden, options), ResultCode::Ok);
        ASSERT_EQ(ReadIndex(kGolden, options), ResultCode::Ok);
        EXPECT_EQ(Dump(index), Dump(list));
        // File numbers run through the whole medium in an index: the root holds 0 and 1, so
        // EDIT.COM, the first file of directory 2, is number 2.
        EXPECT_EQ(index.Files().Get(2).Time, 0x1C210000u);
        // Compares through data() as a C string, so the index must keep a zero byte behind each
        // directory name.
        EXPECT_STREQ(index.DirName(4).data(), list.Dir(4)->Name.c_str());
    }
}

// The index is read medium after medium into the same memory: nothing of a larger medium read
// before shows in a smaller one.
TEST_F(ReadMediumTest, AMediumIndexReadAgainHoldsOnlyTheNewMedium) {
    // 40 directories plus the root give 41, and 40 x 30 files give 1200, numbered up to 1199.
    std::string large = DataFileHeader(40);
    for (int d = 0; d < 40; ++d) {
        large += DirRecordBytes(1, "DIR" + std::to_string(d));
        for (int f = 0; f < 30; ++f)
            large += RecordBytes(2, "FILE" + std::to_string(f) + ".TXT", f);
    }
    ASSERT_EQ(ReadIndex(large), ResultCode::Ok);
    EXPECT_EQ(index.DirCount(), 41);
    EXPECT_EQ(index.Files().Count(), 1200);
    EXPECT_EQ(index.Files().Get(1199).Name, "file29.txt");

    ASSERT_EQ(ReadIndex(kGolden), ResultCode::Ok);
    EXPECT_EQ(Dump(index), kGoldenLowered);
    // The end bound of the last directory is the one a leftover would spoil: for the large medium
    // FirstFile(5) was 90 (no files in the root, then three directories of 30), for this one it
    // must be 4.
    EXPECT_EQ(index.FirstFile(5), 4);
}

TEST_F(ReadMediumTest, NamesStayAsStoredWhenLoweringIsOff) {
    ASSERT_EQ(Read(kGolden, {false, false}), ResultCode::Ok);
    EXPECT_EQ(Dump(list),
              Lines({"0 \\: IO.SYS/40566/7 COMMAND.COM/54645/32", "1 DOS: EDIT.COM/413/33",
                     "2 UTIL: nil", "1 G\xC3\x84MES: \xC3\x84RGER.EXE/1/32"}));
}

// Names written on the original platform are code page 850: they are read converted into both
// kinds of lists, lowered or not, and so is the medium's name and remark (Windows-1252).
TEST_F(ReadMediumTest, NamesThatAreNotUtf8AreReadAsCodePage850) {
    // The encoding is decided name by name: 0x81, 0x99 and the box-drawing bytes are not valid
    // UTF-8 and are converted, while ÄRGER.EXE in the same directory already is UTF-8 and must not
    // be converted a second time.
    const std::string bytes = DataFileHeader(1, 11, "Sch\xE4tze", "f\xFCr sp\xE4ter") +
                              RecordBytes(1, "M\x81LL.TXT") + DirRecordBytes(1, "GR\x99SSE") +
                              RecordBytes(2, "\xC9\xCD\xBB.TXT") +
                              RecordBytes(2, "\xC3\x84RGER.EXE");
    const std::pair<TReadOptions, Lines> cases[] = {
        {{true, true}, {"0 \\: müll.txt/0/32", "1 grösse: ╔═╗.txt/0/32 \xC3\xA4rger.exe/0/32"}},
        {{false, false}, {"0 \\: MüLL.TXT/0/32", "1 GRÖSSE: ╔═╗.TXT/0/32 \xC3\x84RGER.EXE/0/32"}},
    };
    for (const auto& [options, lines] : cases) {
        ASSERT_EQ(Read(bytes, options), ResultCode::Ok);
        EXPECT_EQ(Dump(list), lines);
        ASSERT_EQ(ReadIndex(bytes, options), ResultCode::Ok);
        EXPECT_EQ(Dump(index), lines);
    }
    // The header is checked apart from the entries because its texts use another code page: 0xE4
    // is ä in Windows-1252 but not in code page 850.
    TMediumHeader header;
    ASSERT_EQ(ReadMediumHeader(drive.Dos("CD000001.DAT"), header), ResultCode::Ok);
    EXPECT_EQ(header.Name, "Schätze");
    EXPECT_EQ(header.Comment, "für später");
}

TEST_F(ReadMediumTest, LowerCasingChangesOnlyLetters) {
    // Holds the neighbours of both letter ranges: '@' and '[' lie just outside A-Z, '`' and '{'
    // just outside a-z. A range check off by one would turn '@' into '`' or '[' into '{', since
    // lowering adds 0x20.
    const std::string all = "@AZ[`az{0129_-.~ !#$%&'()+,;=^";
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    ASSERT_EQ(Read(DataFileHeader(0) + RecordBytes(1, all) + RecordBytes(1, alphabet) +
                   RecordBytes(1, "\xC3\x96L.TXT") + RecordBytes(1, "X") +
                   RecordBytes(1, "LAST-ONE.TXT")),
              ResultCode::Ok);
    const TFileList& files = *list.Dir(1)->Files;
    ASSERT_EQ(files.Count(), 5);
    EXPECT_EQ(files.Get(0).Name, "@az[`az{0129_-.~ !#$%&'()+,;=^");
    EXPECT_EQ(files.Get(1).Name, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(files.Get(2).Name, "\xC3\xB6l.txt");
    EXPECT_EQ(files.Get(3).Name, "x");
    EXPECT_EQ(files.Get(4).Name, "last-one.txt");
}

// ASCII names are shown many bytes at a time: whatever their length, their letters, the bytes
// beside A-Z and a-z, the bytes behind them in the file (high ones here, from the sizes) or a
// byte beyond ASCII at their very end, they come out as the name shown byte by byte does.
TEST_F(ReadMediumTest, NamesOfEveryLengthAreShownAsEachOfTheirBytesIs) {
    // 18 characters, read below in steps of 7. As 7 and 18 have no common factor, any 18 positions
    // in a row use every character once, and adding the length shifts the start, so a character
    // does not always fall on the same position.
    const std::string letters = "aZ@[`{Mq09._~-Xy z";
    std::vector<std::string> names;
    // The lengths lie on and around 8, 16, 32 and 64, where a routine working on blocks changes
    // over to its remainder; 1 and 255 are the extremes.
    for (const std::size_t length : {1, 2, 7, 8, 15, 16, 17, 31, 32, 33, 40, 64, 65, 200, 255}) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i)
            name += letters[(i * 7 + length) % letters.size()];
        names.push_back(name);
        // The shown name is one byte longer than the stored one here, as 0x81 becomes the two
        // bytes of ü: 255 stored bytes give 256 shown ones.
        names.push_back(name.substr(0, length - 1) + "\x81"); // code page 850 at the end
        if (length >= 2) names.push_back(name.substr(0, length - 2) + "\xC3\x84"); // Ä
        if (length >= 2) names.push_back("\xC3\x96" + name.substr(2));             // Ö
    }
    std::string bytes = DataFileHeader(0);
    for (const std::string& name : names)
        bytes += RecordBytes(1, name, 0x80808080, 0xA0);
    for (const bool lower : {true, false}) {
        SCOPED_TRACE(lower);
        // Both flags are set alike because the expected name below is formed with the single value
        // of lower.
        const TReadOptions options{lower, lower};
        ASSERT_EQ(Read(bytes, options), ResultCode::Ok);
        ASSERT_EQ(ReadIndex(bytes, options), ResultCode::Ok);
        const TFileList& files = *list.Dir(1)->Files;
        ASSERT_EQ(files.Count(), std::int32_t(names.size()));
        ASSERT_EQ(index.Files().Count(), std::int32_t(names.size()));
        for (std::size_t k = 0; k < names.size(); ++k) {
            // The buffer is first made large enough for the longest possible result, then cut to
            // the length that ShownNameInto returns.
            std::string shown(platform::ShownNameRoom(names[k].size()), '\0');
            shown.resize(platform::ShownNameInto(names[k], lower, shown.data()));
            EXPECT_EQ(files.Get(std::int32_t(k)).Name, shown) << k;
            EXPECT_EQ(index.Files().Get(std::int32_t(k)).Name, shown) << k;
            EXPECT_EQ(files.Get(std::int32_t(k)).Attr, 0xA0);
        }
    }
}

// The root comes from the reader and not from a record, so it is there even when no entry follows
// the header.
TEST_F(ReadMediumTest, AHeaderOnlyFileIsARootWithoutFiles) {
    ASSERT_EQ(Read(DataFileHeader(0)), ResultCode::Ok);
    EXPECT_EQ(Dump(list), Lines({"0 \\: nil"}));
    EXPECT_EQ(Progress(window), std::vector<platform::LPARAM>({100}));
}

TEST_F(ReadMediumTest, ProgressGoesOutEveryTenthDirectory) {
    std::string bytes = DataFileHeader(25);
    for (int i = 0; i < 25; ++i)
        bytes += DirRecordBytes(1, "D" + std::to_string(i));
    ASSERT_EQ(Read(bytes), ResultCode::Ok);
    EXPECT_EQ(list.Count(), 27);
    // 10 of 25 directories are 40 percent and 20 of 25 are 80; the closing 100 is sent at the end
    // of the read. The list count of 27 is the nil item, the root and the 25 directories.
    EXPECT_EQ(Progress(window), std::vector<platform::LPARAM>({40, 80, 100}));

    // Without a directory count in the header only the final 100 is sent.
    window.Clear();
    // The directory count takes the four bytes from offset 4. With a count of zero there is
    // nothing to divide by, so no percentage can be formed on the way.
    bytes.replace(4, 4, std::string(4, '\0'));
    ASSERT_EQ(Read(bytes), ResultCode::Ok);
    EXPECT_EQ(Progress(window), std::vector<platform::LPARAM>({100}));

    // A count too small never drives the gauge beyond 100.
    window.Clear();
    // The count is stored low byte first and the other three bytes are still zero, so this makes
    // it 11. 10 of 11 gives 90, 20 of 11 would give 181 and is held at 100, and the final 100
    // follows.
    bytes.replace(4, 1, 1, '\x0B');
    ASSERT_EQ(Read(bytes), ResultCode::Ok);
    EXPECT_EQ(Progress(window), std::vector<platform::LPARAM>({90, 100, 100}));
}

// The first chunk (32000 bytes behind the header) ends `inFirstChunk` bytes into a record of 31
// bytes; that record is read whole from the next chunk.
class ChunkCrossing : public ReadMediumTest, public testing::WithParamInterface<int> {};

// The filler records bring the file to exactly 32000 - inFirstChunk bytes behind the header, so
// the next record has that many of its bytes in the first chunk. The records around it are checked
// too, to show that none is lost, doubled or shifted.
TEST_P(ChunkCrossing, ARecordCrossingTheChunkEndIsReadWhole) {
    const int inFirstChunk = GetParam();
    std::string bytes = DataFileHeader(0);
    for (int i = 0; i < 319; ++i)
        bytes += RecordBytes(1, std::string(89, 'F'), i); // 319 x 100 bytes
    // Completes the filler: the 319 records take 31900 bytes, and this one takes 11 fixed bytes
    // plus its name. For a cut of 30 the name has 59 characters, the record 70 bytes and the
    // filler 31970.
    bytes += RecordBytes(1, std::string(100 - inFirstChunk - 11, 'G'));
    ASSERT_EQ(bytes.size(), 256u + 32000 - inFirstChunk);
    bytes += RecordBytes(1, "CROSSING-THE-BORDER!", 777, 0x21); // 31 bytes
    bytes += RecordBytes(1, "AFTER", 5);
    ASSERT_EQ(Read(bytes), ResultCode::Ok);
    ASSERT_EQ(list.Count(), 2);
    const TFileList& files = *list.Dir(1)->Files;
    ASSERT_EQ(files.Count(), 322);
    // Files 0 to 318 carry their own number as size, 319 is the filler of G, 320 the crossing
    // record and 321 the one behind it.
    EXPECT_EQ(files.Get(318).Size, 318u);
    EXPECT_EQ(files.Get(320).Name, "crossing-the-border!");
    EXPECT_EQ(files.Get(320).Size, 777u);
    EXPECT_EQ(files.Get(320).Attr, 0x21);
    EXPECT_EQ(files.Get(321).Name, "after");
}

// The fixed part has 11 bytes: 0 puts the whole record in the next chunk, 1 and 10 cut the fixed
// part, 11 cuts exactly before the name, 12 after its first character, and 30 leaves only the last
// byte for the next chunk.
INSTANTIATE_TEST_SUITE_P(Cuts, ChunkCrossing, testing::Values(0, 1, 10, 11, 12, 30));

// One malformed data file with the code it must give and the lines Dump must show for what was
// read up to the fault.
struct BrokenFile {
    const char* What;
    std::string Bytes;
    ResultCode Expected;
    Lines Kept; // directories read before the fault
};

// GoogleTest finds this overload through the namespace of BrokenFile, so it has to stay beside the
// type. Without it, a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BrokenFile& broken, std::ostream* out) {
    *out << broken.What;
}

class BrokenFiles : public ReadMediumTest, public testing::WithParamInterface<BrokenFile> {};

// Each file is read into a list and into an index, and both readers must give the same code. What
// is kept is checked for the list only.
TEST_P(BrokenFiles, AreRejectedWithoutLooping) {
    const BrokenFile& broken = GetParam();
    EXPECT_EQ(Read(broken.Bytes), broken.Expected) << broken.What;
    EXPECT_EQ(Dump(list), broken.Kept) << broken.What;
    EXPECT_EQ(Progress(window), std::vector<platform::LPARAM>()) << "no 100 after a failure";
    EXPECT_EQ(ReadIndex(broken.Bytes), broken.Expected) << broken.What << " into an index";
}

// SUB is still open when the fault comes in the cases built on this, so they expect only the root:
// a directory enters the list once its files are complete.
const std::string kStart =
    DataFileHeader(2) + RecordBytes(1, "A.TXT", 1) + DirRecordBytes(1, "SUB");

// The cuts are chosen by record layout: B.TXT takes 11 + 5 bytes, so 13 bytes end two characters
// into the name and 5 bytes end inside the fixed part. Record size 12 is neither 11 nor 15. DEEP
// has level 3 while the open directory has level 1, so its parent at level 2 is missing. The empty
// name is followed by an intact record, so that the end of the file cannot be the cause of the
// failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFiles,
    testing::Values(
        BrokenFile{"short header", DataFileHeader(0).substr(0, 100), ResultCode::CannotRead, {}},
        BrokenFile{"wrong magic", "VX" + DataFileHeader(0).substr(2), ResultCode::BadFormat, {}},
        BrokenFile{"unknown record size",
                   DataFileHeader(0, 12) + RecordBytes(1, "A"),
                   ResultCode::BadFormat,
                   {}},
        BrokenFile{"ends inside a name",
                   kStart + RecordBytes(2, "B.TXT").substr(0, 13),
                   ResultCode::CannotRead,
                   {"0 \\: a.txt/1/32"}},
        BrokenFile{"ends inside a fixed part",
                   kStart + RecordBytes(2, "B.TXT").substr(0, 5),
                   ResultCode::CannotRead,
                   {"0 \\: a.txt/1/32"}},
        BrokenFile{"level jumps by two",
                   kStart + DirRecordBytes(3, "DEEP"),
                   ResultCode::BadFormat,
                   {"0 \\: a.txt/1/32"}},
        BrokenFile{"directory of level 0",
                   kStart + DirRecordBytes(0, "ROOT2"),
                   ResultCode::BadFormat,
                   {"0 \\: a.txt/1/32"}},
        BrokenFile{"empty name",
                   kStart + RecordBytes(2, "") + RecordBytes(2, "B"),
                   ResultCode::BadFormat,
                   {"0 \\: a.txt/1/32"}}));

TEST_F(ReadMediumTest, AMissingFileCannotBeOpened) {
    list.Add(nullptr);
    EXPECT_EQ(ReadMedium(drive.Dos("CD000099.DAT"), &window, list), ResultCode::CannotOpen);
    // The nil item is still alone: the root is not added before the file has been opened.
    EXPECT_EQ(list.Count(), 1);
}

// Whichever allocation fails, the read ends with a code (never an exception) and keeps only
// whole directories.
TEST_F(ReadMediumTest, LackOfMemoryAnywhereEndsTheReadWithACode) {
    drive.WriteFile("CD000001.DAT", kGolden);
    // The path is made outside run.Failing, so the call handed to it consists of the read alone.
    const std::string path = drive.Dos("CD000001.DAT");
    const long failures =
        testsupport::ForEachAllocationFailure([&](testsupport::AllocationFailureRun& run) {
            TOutlineDirList dirs;
            dirs.Add(nullptr);
            const ResultCode result = run.Failing([&] { return ReadMedium(path, nullptr, dirs); });
            // In a run without a failed allocation the read must be complete: the nil item, the
            // root and three directories make 5.
            if (!run.Failed()) {
                EXPECT_EQ(result, ResultCode::Ok);
                EXPECT_EQ(dirs.Count(), 5);
                return;
            }
            // Two codes are accepted, as the result may depend on which step of the read ran short
            // of memory.
            EXPECT_TRUE(result == ResultCode::NoMemory || result == ResultCode::CannotRead)
                << static_cast<int>(result);
            EXPECT_LT(dirs.Count(), 5);
            for (std::int32_t i = 1; i < dirs.Count(); ++i)
                ASSERT_NE(dirs.Dir(i), nullptr);
        });
    // Every directory, name and file list of the golden file asks for memory of its own.
    EXPECT_GT(failures, 10);
}

// Unlike the list, an index may survive a failed allocation. Ok is therefore accepted in a failing
// run, but only with the complete content.
TEST_F(ReadMediumTest, LackOfMemoryAnywhereEndsTheReadIntoAnIndexWithACode) {
    drive.WriteFile("CD000001.DAT", kGolden);
    const std::string path = drive.Dos("CD000001.DAT");
    testsupport::ForEachAllocationFailure([&](testsupport::AllocationFailureRun& run) {
        TMediumIndex fresh;
        const ResultCode result = run.Failing([&] { return ReadMediumIndex(path, fresh); });
        if (!run.Failed() || result == ResultCode::Ok) {
            // The room asked for in advance is a hint only: without it the index just grows.
            EXPECT_EQ(result, ResultCode::Ok);
            EXPECT_EQ(Dump(fresh), kGoldenLowered);
            return;
        }
        EXPECT_TRUE(result == ResultCode::NoMemory || result == ResultCode::CannotRead)
            << static_cast<int>(result);
    });
}

// Writes a data file through the encoders and the buffered writer.
void WriteDataFile(const std::string& path, const TMediumHeader& header,
                   const std::vector<TEntryRecord>& records) {
    // An ASSERT that fails here ends this helper only, not the calling test; the caller's
    // comparison of the file's bytes then reports the damage.
    TBufferedFile file;
    ASSERT_TRUE(file.CreateNew(path));
    const THeaderBytes bytes = EncodeMediumHeader(header);
    ASSERT_TRUE(file.Write(bytes.data(), bytes.size()));
    std::uint8_t record[kMaxEntryRecord];
    // Records differ in length with their names. EncodeEntryRecord fills the buffer and returns
    // the bytes used, and as an argument it has finished before Write starts.
    for (const TEntryRecord& r : records)
        ASSERT_TRUE(file.Write(record, EncodeEntryRecord(r, header.FixedPart, record)));
    ASSERT_TRUE(file.Close());
}

TEST_F(ReadMediumTest, ClassicFileRoundTripsByteForByte) {
    TMediumHeader header = NewMediumHeader('e');
    header.DirCount = 1;
    header.Name = "Archiv";
    header.Comment = "alt";
    const std::vector<TEntryRecord> records = {{1, "A.TXT", 0x7FFFFFFF, 0x2A4B6000, 0x20},
                                               {1, "SUB", 0, 0x2A4B6000, 0x10},
                                               {2, "B.TXT", 12, 0x2A4B6000, 0x01}};
    // The record size follows from the largest file size on the medium and must be set before the
    // header is encoded. 0x7FFFFFFF, the largest positive signed 32-bit value, still fits the
    // 11-byte layout.
    header.FixedPart = FixedPartFor(0x7FFFFFFF);
    WriteDataFile(drive.Dos("CD000002.DAT"), header, records);
    const std::string expected = DataFileHeader(1, 11, "Archiv", "alt") +
                                 RecordBytes(1, "A.TXT", 0x7FFFFFFF) + DirRecordBytes(1, "SUB") +
                                 RecordBytes(2, "B.TXT", 12, 0x01);
    ASSERT_EQ(drive.ReadFile("CD000002.DAT"), expected);

    list.Add(nullptr);
    ASSERT_EQ(ReadMedium(drive.Dos("CD000002.DAT"), nullptr, list), ResultCode::Ok);
    EXPECT_EQ(Dump(list), Lines({"0 \\: a.txt/2147483647/32", "1 sub: b.txt/12/1"}));
}

TEST_F(ReadMediumTest, WideFileRoundTripsA5GiBSize) {
    // 5 x 2^30 is 5368709120, more than the 4294967295 that 32 bits can hold, so the medium needs
    // records with a fixed part of 15 bytes. Every record of the file then uses it, even the one
    // of 3 bytes.
    constexpr std::uint64_t k5GiB = 5ull << 30;
    TMediumHeader header = NewMediumHeader('e');
    header.FixedPart = FixedPartFor(k5GiB);
    const std::vector<TEntryRecord> records = {{1, "DVD.ISO", k5GiB, 0x2A4B6000, 0x20},
                                               {1, "SUB", 0, 0x2A4B6000, 0x10},
                                               {2, "SMALL", 3, 0x2A4B6000, 0x20}};
    WriteDataFile(drive.Dos("CD000003.DAT"), header, records);
    const std::string expected = DataFileHeader(0, 15) + WideRecordBytes(1, "DVD.ISO", k5GiB) +
                                 WideRecordBytes(1, "SUB", 0, 0x10) +
                                 WideRecordBytes(2, "SMALL", 3);
    ASSERT_EQ(drive.ReadFile("CD000003.DAT"), expected);

    list.Add(nullptr);
    ASSERT_EQ(ReadMedium(drive.Dos("CD000003.DAT"), nullptr, list), ResultCode::Ok);
    EXPECT_EQ(Dump(list), Lines({"0 \\: dvd.iso/5368709120/32", "1 sub: small/3/32"}));
}

TEST_F(ReadMediumTest, WriteHeaderRewritesOnlyTheHeader) {
    const std::string entries = RecordBytes(1, "A.TXT", 1) + DirRecordBytes(1, "SUB");
    drive.WriteFile("CD000004.DAT", DataFileHeader(1, 11, "Alt") + entries);
    TMediumHeader header = NewMediumHeader('f');
    header.DirCount = 1;
    header.Name = "Neu";
    header.Comment = "Bemerkung";
    // HFILE_ERROR in place of a handle makes WriteHeader open the file by its path.
    EXPECT_EQ(WriteHeader(drive.Dos("CD000004.DAT"), platform::HFILE_ERROR, header),
              ResultCode::Ok);
    std::string expected = DataFileHeader(1, 11, "Neu", "Bemerkung") + entries;
    // The letter given to NewMediumHeader is stored as the third byte of the file.
    expected[2] = 'f';
    EXPECT_EQ(drive.ReadFile("CD000004.DAT"), expected);

    TMediumHeader read;
    ASSERT_EQ(ReadMediumHeader(drive.Dos("CD000004.DAT"), read), ResultCode::Ok);
    EXPECT_EQ(read, header);

    // Changing a header needs an existing file: a missing one is reported and must not be created,
    // as it would be a medium without its entries.
    EXPECT_EQ(WriteHeader(drive.Dos("CD000005.DAT"), platform::HFILE_ERROR, header),
              ResultCode::CannotOpen);
    EXPECT_FALSE(drive.Exists("CD000005.DAT"));

    {
        // 100 bytes are less than the 256 of a header, so the write breaks off midway. The block
        // ends the simulated failure before anything else runs.
        testsupport::WriteFailureAfter diskFull(100);
        EXPECT_EQ(
            WriteHeader(drive.Dos("CD000004.DAT"), platform::HFILE_ERROR, NewMediumHeader('g')),
            ResultCode::CannotWrite);
    }
}

// A header changed through the shared medium change keeps the record size of the entries.
TEST_F(ReadMediumTest, ChangedHeadersKeepTheEntriesAndTheirRecordSize) {
    const std::string entries = WideRecordBytes(1, "DVD.ISO", 5ull << 30);
    drive.WriteFile("CD000006.DAT", DataFileHeader(0, 15, "Alt") + entries);
    // The file has 15-byte records. Taking over the 11 from this header would make every following
    // entry be read at the wrong offset, so only the file's own record size may survive.
    TMediumHeader header = NewMediumHeader('e'); // record size 11, as a dialog builds it
    header.Name = "Neu";
    ASSERT_EQ(ChangeMediumHeader(drive.Dos("CD000006.DAT"), header), ResultCode::Ok);
    EXPECT_EQ(drive.ReadFile("CD000006.DAT"), DataFileHeader(0, 15, "Neu") + entries);
    // A data file that is not there cannot be changed (and is not made).
    EXPECT_EQ(ChangeMediumHeader(drive.Dos("CD000007.DAT"), header), ResultCode::CannotWrite);
    EXPECT_FALSE(drive.Exists("CD000007.DAT"));
}

// An empty result means success; otherwise it is the path that could not be removed. Missing
// remarks and index files are no error, but a missing data file is, as the second removal of
// CD000007 shows.
TEST_F(ReadMediumTest, RemovingAMediumTakesItsDataRemarksAndIndexFiles) {
    drive.WriteFile("CD000006.DAT", DataFileHeader(0));
    drive.WriteFile("CD000006.CMT", "VT");
    drive.WriteFile("CD000006.IDX", "VTIX");
    drive.WriteFile("CD000007.DAT", DataFileHeader(0));
    EXPECT_EQ(RemoveMediumFiles(drive.Dos("CD000006.DAT")), "");
    EXPECT_FALSE(drive.Exists("CD000006.DAT"));
    EXPECT_FALSE(drive.Exists("CD000006.CMT"));
    EXPECT_FALSE(drive.Exists("CD000006.IDX"));
    EXPECT_EQ(RemoveMediumFiles(drive.Dos("CD000007.DAT")), ""); // no remarks file
    EXPECT_EQ(RemoveMediumFiles(drive.Dos("CD000007.DAT")), drive.Dos("CD000007.DAT"));
}

// The third flag turns the conversion off: 0x81 stays one byte, where both other flags being false
// would still give the two bytes of ü.
TEST_F(ReadMediumTest, StoredNamesAreTheBytesOfTheDataFile) {
    drive.WriteFile("CD000008.DAT", DataFileHeader(1) + RecordBytes(1, "M\x81LL.TXT", 1) +
                                        DirRecordBytes(1, "Sub"));
    list.Add(nullptr);
    ASSERT_EQ(
        ReadMedium(drive.Dos("CD000008.DAT"), nullptr, list, TReadOptions{false, false, true}),
        ResultCode::Ok);
    EXPECT_EQ(list.Dir(1)->Files->Name(0), "M\x81LL.TXT");
    EXPECT_EQ(list.Dir(2)->Name, "Sub");
}

// With a valid handle the path is not used, so any text can stand there. The header must land
// between "abc" and "z", which shows that the handle is neither moved to the start of the file nor
// closed.
TEST_F(ReadMediumTest, WriteHeaderWithAHandleWritesAtItsPositionAndLeavesItOpen) {
    const platform::HFILE file = platform::_lcreat(drive.Dos("NEW.DAT"), 0);
    ASSERT_NE(file, platform::HFILE_ERROR);
    ASSERT_EQ(platform::_lwrite(file, "abc", 3), 3);
    EXPECT_EQ(WriteHeader("unused", file, NewMediumHeader('e')), ResultCode::Ok);
    ASSERT_EQ(platform::_lwrite(file, "z", 1), 1) << "the handle stays open";
    EXPECT_EQ(platform::_lclose(file), 0);
    EXPECT_EQ(drive.ReadFile("NEW.DAT"), "abc" + DataFileHeader(0) + "z");

    const platform::HFILE full = platform::_lcreat(drive.Dos("FULL.DAT"), 0);
    {
        // One byte short of the 256-byte header, so an almost complete write must count as a
        // failure too.
        testsupport::WriteFailureAfter diskFull(255);
        EXPECT_EQ(WriteHeader("unused", full, NewMediumHeader('e')), ResultCode::CannotWrite);
    }
    platform::_lclose(full);
}

} // namespace
