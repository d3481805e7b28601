/*
 * Tests how description files on a scanned medium become remarks. The first tests take the steps
 * that need no drive: classifying a file name, parsing a line, splitting text into lines. The
 * fixture tests then write files to a temporary drive E:, scan it, import from the scan into a
 * TFileCommentList, save that on K: and compare what is read back. The scan has to come before the
 * import. The last tests let CreateMediumFiles do the whole run and answer its question through
 * the recording window.
 */
#include "catalog/DescriptionImport.h"

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "catalog/CommentList.h"
#include "catalog/MediumScan.h"
#include "platform/DosFile.h"
#include "platform/Messages.h"
#include "tests/support/RecordingTarget.h"
#include "tests/support/TempDrive.h"
#include "tests/support/WriteFailure.h"

namespace fs = std::filesystem;
using platform::WM_ASKIMPORT;
using platform::WM_IMPORTPROGRESS;

namespace {

// The whole name must match: something before it, as in XFILES.BBS, or behind it, as in
// FILES.BBS.OLD, makes it an ordinary file.
TEST(DescriptionKindTest, NamesAreRecognisedWhateverTheirCase) {
    EXPECT_EQ(DescriptionKindOf("FILES.BBS"), TDescriptionKind::LineList);
    EXPECT_EQ(DescriptionKindOf("files.bbs"), TDescriptionKind::LineList);
    EXPECT_EQ(DescriptionKindOf("DirInfo.Txt"), TDescriptionKind::DirInfo);
    EXPECT_EQ(DescriptionKindOf("file_id.diz"), TDescriptionKind::FileIdDiz);
    EXPECT_EQ(DescriptionKindOf("FILES.BBS.OLD"), TDescriptionKind::None);
    EXPECT_EQ(DescriptionKindOf("XFILES.BBS"), TDescriptionKind::None);
    EXPECT_EQ(DescriptionKindOf(""), TDescriptionKind::None);
}

struct LineCase {
    const char* line;
    bool parsed;
    const char* name;
    const char* description;
};

// The name runs up to the first space, further spaces are skipped and the rest is the description,
// trailing spaces included. If that begins with a quoted title and two separator characters follow
// the closing quote, CR LF replaces these two: "Title";;rest loses both semicolons. In "Read me"
// first steps the second character is an f, so the text stays as it is.
TEST(DescriptionLineTest, LinesFollowTheLineListRules) {
    const LineCase cases[] = {
        {"README.TXT  \"Read me\"  first steps", true, "README.TXT", "\"Read me\"\r\nfirst steps"},
        {"README.TXT  \"Read me\" first steps", true, "README.TXT", "\"Read me\" first steps"},
        {"README.TXT \"Read me\"\t,rest", true, "README.TXT", "\"Read me\"\r\nrest"},
        {"A.ZIP \"Title\".:x", true, "A.ZIP", "\"Title\"\r\nx"},
        {"A.ZIP \"Title\";;rest", true, "A.ZIP", "\"Title\"\r\nrest"},
        {"A.ZIP \"Title\" ;rest", true, "A.ZIP", "\"Title\"\r\nrest"},
        {"A.ZIP \"Title\";", true, "A.ZIP", "\"Title\";"}, // only one character behind
        {"A.ZIP \"Title\"", true, "A.ZIP", "\"Title\""},   // nothing behind the quote
        {"A.ZIP \"no closing quote  x", true, "A.ZIP", "\"no closing quote  x"},
        {"A.ZIP x\"y\"  z", true, "A.ZIP", "x\"y\"  z"},          // does not begin with a quote
        {"   TOOL.EXE   A tool  ", true, "TOOL.EXE", "A tool  "}, // leading spaces skipped
        {"                     continued description", true, "continued", "description"},
        {"NAMEONLY", false, "", ""},
        {"NAMEONLY    ", false, "", ""},
        {"", false, "", ""},
        {"      ", false, "", ""},
        {"\tTAB.TXT text", true, "\tTAB.TXT", "text"}, // only the space character is skipped
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = ParseDescriptionLine(c.line);
        ASSERT_EQ(parsed.has_value(), c.parsed);
        if (!parsed) continue;
        EXPECT_EQ(parsed->Name, c.name);
        EXPECT_EQ(parsed->Description, c.description);
    }
}

// Runs the pieces through one splitter, like a file read in blocks. A false from Feed ends the
// input early; Finish then hands over a last line that no break closed, such as "next" below.
std::vector<std::string> Split(const std::vector<std::string>& pieces) {
    std::vector<std::string> lines;
    TDescriptionLineSplitter splitter;
    const auto collect = [&](std::string_view line) { lines.emplace_back(line); };
    for (const std::string& piece : pieces)
        if (!splitter.Feed(piece, collect)) break;
    splitter.Finish(collect);
    return lines;
}

// CR LF, a lone LF and a lone CR each count as one break. Empty lines are kept, but a break at the
// very end starts no further line.
TEST(DescriptionLineSplitterTest, LineBreaksOfEveryKindEndALine) {
    EXPECT_EQ(Split({"a\r\nb\nc\rd"}), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Split({"a\r\n\r\nb\n"}), (std::vector<std::string>{"a", "", "b"}));
    // A CR LF pair split between two pieces is one line break.
    EXPECT_EQ(Split({"a\r", "\nb"}), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Split({"par", "tial line\n", "next"}),
              (std::vector<std::string>{"partial line", "next"}));
    // Ctrl-Z ends the text, also in a later piece.
    EXPECT_EQ(Split({"a\nb\x1A", "c\n"}), (std::vector<std::string>{"a", "b"}));
    // The literal is divided after \x1A because a hex escape takes in the hex digits that follow
    // it, and b is one.
    EXPECT_EQ(Split({"a\n", "\x1A"
                            "b\n"}),
              (std::vector<std::string>{"a"}));
    EXPECT_TRUE(Split({}).empty());
}

TEST(DescriptionLineSplitterTest, OnlyTheFirst500BytesOfALineCount) {
    // The line has 6 + 600 = 606 bytes. 500 are kept and the other 106 are skipped up to the
    // break, so they don't turn up as a line of their own.
    const std::string longLine = "F.TXT " + std::string(600, 'x');
    const auto lines = Split({longLine + "\nNEXT.TXT y\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine.substr(0, 500));
    EXPECT_EQ(lines[1], "NEXT.TXT y");

    // A UTF-8 character across the limit is dropped whole, so the line stays UTF-8.
    const std::string utf8 = std::string(499, 'a') + "\xC3\xA4" + "bc";
    // The character takes bytes 500 and 501, so a cut at 500 would leave half of it. The line ends
    // after 499 bytes, and bc is lost too.
    EXPECT_EQ(Split({utf8})[0], std::string(499, 'a'));
    // Code page 850 text is cut at the byte.
    const std::string cp850 = std::string(498, 'a') + "\x84\x94\x81";
    EXPECT_EQ(Split({cp850})[0], cp850.substr(0, 500));
}

using KeyText = std::tuple<std::int32_t, std::int32_t, std::string>;

// Brings together the medium to scan (E:), the catalog for stored files (K:), a window that
// records messages and the scan itself. Tests write their files first, then call Walk and Import
// and compare Imported; those that use AddMedium leave Walk out, as that run scans by itself.
class DescriptionImportRunTest : public ::testing::Test {
protected:
    testsupport::TempDrive m_medium{'E'};
    testsupport::TempDrive m_catalog{'K'};
    testsupport::RecordingTarget m_window;
    TMediumScan m_run;

    std::string RemarksPath() const { return m_catalog.Dos("CD000001.CMT"); }

    void Walk() { ASSERT_TRUE(m_run.ScanDir(nullptr, "E:")); }

    // Without a list to fill, the import only tells whether there is something to store and sends
    // no progress messages.
    ResultCode Probe() { return ImportDescriptions(m_run, &m_window, nullptr); }
    // Imports and saves what was imported as the remarks file.
    ResultCode Import() {
        TFileCommentList remarks;
        const ResultCode code = ImportDescriptions(m_run, &m_window, &remarks);
        // Only a successful import is saved, so a cancelled or empty one leaves no remarks file
        // from here.
        if (code == ResultCode::Ok) {
            EXPECT_EQ(remarks.SaveToFile(RemarksPath()), ResultCode::Ok);
        }
        return code;
    }

    // The remarks file read back.
    std::vector<KeyText> Imported() const {
        TFileCommentList list;
        EXPECT_EQ(list.LoadFromFile(RemarksPath()), ResultCode::Ok);
        // Directories are numbered from 1, the root, and files from 0 within their directory. A
        // FileNo of -1 marks a text for the directory itself, so {2, 0, text} belongs to the first
        // file of directory 2.
        std::vector<KeyText> contents;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            contents.emplace_back(list.Comment(i)->DirNo, list.Comment(i)->FileNo,
                                  list.Comment(i)->Text);
        return contents;
    }

    std::string m_stored; // where AddMedium stored the data file

    ResultCode AddMedium() {
        TMediumHeader header = NewMediumHeader('e');
        m_stored = m_catalog.Dos("CD000001.DAT");
        // m_stored goes in as the wished path and comes back as the one used, which differs when
        // the number is taken.
        return m_run.CreateMediumFiles(header, &m_window, m_stored);
    }
};

TEST_F(DescriptionImportRunTest, LineListLinesBecomeRemarksOnTheirFiles) {
    // README.TXT has two spaces behind its title and gets a line break there. The last line for a
    // file wins, so tool.exe replaces the text of TOOL.EXE. The indented line continues nothing:
    // it is read as a file named "continuation", which does not exist. Names without a text are
    // passed over.
    m_medium.WriteFile("FILES.BBS", "README.TXT  \"Read me\"  first steps\r\n"
                                    "TOOL.EXE    \"Tool\" one space\r\n"
                                    "                    continuation of the tool line\r\n"
                                    "MISSING.ZIP not in this directory\r\n"
                                    "NAMEONLY\r\n"
                                    "sub   a directory is no file\r\n"
                                    "tool.exe    lower case matches too\r\n"
                                    "\x1A");
    m_medium.WriteFile("README.TXT", "r");
    m_medium.WriteFile("TOOL.EXE", "t");
    m_medium.WriteFile("sub/FILES.BBS", "INNER.TXT inner file\n");
    m_medium.WriteFile("sub/INNER.TXT", "i");
    Walk();

    EXPECT_EQ(Probe(), ResultCode::Ok);
    EXPECT_EQ(m_window.Messages().size(), 0u);
    // The progress values below come from this import: with six entries in the scan list, the list
    // file at index 4 gives 4 * 100 / 6 = 66.
    EXPECT_EQ(Import(), ResultCode::Ok);

    // Files in listing order: FILES.BBS 0, README.TXT 1, TOOL.EXE 2; sub is directory 2.
    EXPECT_EQ(Imported(), (std::vector<KeyText>{{1, 1, "\"Read me\"\r\nfirst steps"},
                                                {1, 2, "lower case matches too"},
                                                {2, 1, "inner file"}}));
    // Scan list: FILES.BBS 0, README.TXT 1, TOOL.EXE 2, sub 3, sub\FILES.BBS 4, sub\INNER.TXT 5.
    EXPECT_EQ(m_window.LParamsOf(WM_IMPORTPROGRESS),
              (std::vector<platform::LPARAM>{0, 0, 66, 100}));
}

// A directory gets one text, from DIRINFO.TXT if that can be read, else from FILE_ID.DIZ. A line
// list is read as well and adds remarks on single files.
TEST_F(DescriptionImportRunTest, DirectoryTextsFollowTheirPrecedence) {
    m_medium.WriteFile("FILE_ID.DIZ", "Root text\nLF only"); // alone in the root
    m_medium.WriteFile("both/FILE_ID.DIZ", "loses");         // DIRINFO.TXT comes first
    m_medium.WriteFile("both/DIRINFO.TXT", "wins\r\nline two");
    m_medium.WriteFile("both/a.txt", "a");
    m_medium.WriteFile("both/files.bbs", "A.TXT  read after DIRINFO.TXT\n");
    // A DIRINFO.TXT that cannot be read takes nothing from the FILE_ID.DIZ behind it.
    m_medium.WriteFile("link/FILE_ID.DIZ", "beside a link");
    fs::create_symlink("../both/DIRINFO.TXT", m_medium.Host("link/DIRINFO.TXT"));
    m_medium.WriteFile("long/DIRINFO.TXT", std::string(40000, 'L'));
    // The length is given because the constructor would otherwise stop at the leading zero. A text
    // that begins with a zero byte gives no remark, so directory 5 is absent below.
    m_medium.WriteFile("zero/DIRINFO.TXT", std::string("\0after", 6));
    Walk();

    EXPECT_EQ(Import(), ResultCode::Ok);

    // Line breaks of whole texts are stored as CR LF, like those of every remark.
    EXPECT_EQ(Imported(), (std::vector<KeyText>{{1, -1, "Root text\r\nLF only"},
                                                {2, -1, "wins\r\nline two"},
                                                {2, 0, "read after DIRINFO.TXT"},
                                                {3, -1, "beside a link"},
                                                {4, -1, std::string(31991, 'L')}}));
}

// Whether a line list is code page 850 or UTF-8 is decided once for the whole file; names match
// exactly first, else the first of the files equal with a-z taken as A-Z, and only among the
// files of the list's own directory.
TEST_F(DescriptionImportRunTest, Codepage850TextsAreConvertedAndNamesMatchExactlyFirst) {
    // The lone \x81 bytes are not valid UTF-8, so the whole list counts as code page 850, and C3
    // A4 in its last line turns into two characters instead of one. The literal is divided behind
    // \xE1 because the e would be read as another hex digit.
    m_medium.WriteFile("FILES.BBS", "UMLAUT.TXT Gr\x81\xE1"
                                    "e aus M\x81nchen\r\n"
                                    "M\x81ll.txt Abfall\r\n"
                                    "Readme exact\r\n"
                                    "ReadMe.Txt caseless\r\n"
                                    "Read.Me first of two\r\n"
                                    "INNER.TXT only in a subdirectory\r\n"
                                    "utf8.txt looks like UTF-8: \xC3\xA4\r\n");
    m_medium.WriteFile("UMLAUT.TXT", "u");
    m_medium.WriteFile("M\xC3\xBCll.txt", "m");
    // README and Readme, like READ.ME and read.me, are separate files only on a host file system
    // that tells case apart. The exact match wins although README is listed first.
    m_medium.WriteFile("README", "R");
    m_medium.WriteFile("Readme", "r");
    m_medium.WriteFile("readme.txt", "t");
    m_medium.WriteFile("READ.ME", "1");
    m_medium.WriteFile("read.me", "2");
    m_medium.WriteFile("utf8.txt", "8");
    m_medium.WriteFile("sub/INNER.TXT", "i");
    m_medium.WriteFile("utf/FILES.BBS", "\xC3\xA4.txt schon UTF-8: \xC3\xA4\r\n");
    m_medium.WriteFile("utf/\xC3\xA4.txt", "a");
    Walk();

    EXPECT_EQ(Import(), ResultCode::Ok);

    // Listing: FILES.BBS, M\xC3\xBCll.txt, READ.ME, read.me, README, Readme, readme.txt,
    // UMLAUT.TXT, utf8.txt; then the directories sub (2) and utf (3).
    EXPECT_EQ(Imported(), (std::vector<KeyText>{{1, 1, "Abfall"},
                                                {1, 2, "first of two"},
                                                {1, 5, "exact"},
                                                {1, 6, "caseless"},
                                                {1, 7,
                                                 "Gr\xC3\xBC\xC3\x9F"
                                                 "e aus M\xC3\xBCnchen"},
                                                {1, 8, "looks like UTF-8: \xE2\x94\x9C\xC3\xB1"},
                                                {3, 1, "schon UTF-8: \xC3\xA4"}}));
}

TEST_F(DescriptionImportRunTest, DescriptionFilesThatAreNoRegularFilesAreNeverRead) {
    // Opening a FIFO for reading blocks while it has no writer, so an import that tried to read it
    // would hang here.
    ASSERT_EQ(::mkfifo(m_medium.Host("FILES.BBS").c_str(), 0644), 0);
    m_medium.WriteFile("a.txt", "a");
    m_medium.WriteFile("target.txt", "A.TXT via a link\n");
    m_medium.MakeDir("sub");
    // If the link were followed, its line would match sub/a.txt and give a remark.
    fs::create_symlink("../target.txt", m_medium.Host("sub/files.bbs"));
    m_medium.WriteFile("sub/a.txt", "a");
    Walk();

    EXPECT_EQ(Probe(), ResultCode::NothingToStore);
    EXPECT_EQ(Import(), ResultCode::NothingToStore);
    EXPECT_FALSE(m_catalog.Exists("CD000001.CMT"));
}

TEST_F(DescriptionImportRunTest, NothingImportedOrCancelledWritesNoFile) {
    m_medium.WriteFile("FILES.BBS", "OTHER.TXT no such file\n");
    m_medium.WriteFile("a/DIRINFO.TXT", "text");
    Walk();
    {
        // Cancel is clicked while the entries are examined.
        platform::ScopedProcessMessagesHook hook([&] { m_run.SetScanAborted(true); });
        EXPECT_EQ(Import(), ResultCode::NothingToStore); // stopped before any text was taken
    }
    m_run.SetScanAborted(false);
    // Counting the calls places the cancellation: by the third one a text has been taken, so the
    // result is Cancelled and not NothingToStore as above.
    int processed = 0;
    platform::ScopedProcessMessagesHook hook([&] {
        if (++processed == 3) m_run.SetScanAborted(true); // after a\DIRINFO.TXT
    });
    EXPECT_EQ(Import(), ResultCode::Cancelled);
    EXPECT_FALSE(m_catalog.Exists("CD000001.CMT"));
    EXPECT_FALSE(m_catalog.Exists("CD000001.CMT.TMP"));
}

TEST_F(DescriptionImportRunTest, TheAddRunAsksAndImportsOnYes) {
    m_medium.WriteFile("FILE_ID.DIZ", "Die ganze Scheibe");
    m_window.SetAnswer(WM_ASKIMPORT, 1);
    // Starts as true so that the check below also fails if the question never comes.
    bool importPhaseWhenAsked = true;
    // The phase has to be read during the question, since it is set by the end of the run.
    m_window.OnMessage = [&](const testsupport::RecordingTarget::Received& m) {
        if (m.Message == WM_ASKIMPORT) importPhaseWhenAsked = m_run.ImportPhase();
    };

    ASSERT_EQ(AddMedium(), ResultCode::Ok);

    EXPECT_EQ(m_window.CountOf(WM_ASKIMPORT), 1);
    EXPECT_FALSE(importPhaseWhenAsked);
    EXPECT_TRUE(m_run.ImportPhase());
    EXPECT_EQ(m_run.ImportResult(), ResultCode::Ok);
    EXPECT_EQ(Imported(), (std::vector<KeyText>{{1, -1, "Die ganze Scheibe"}}));
}

// Asked only when a file is named like a description file, in any case, anywhere on the medium.
TEST_F(DescriptionImportRunTest, TheAddRunAsksOnlyWhenAFileIsNamedLikeADescriptionFile) {
    // Only the last part of the path counts, and it must be a file: a directory named FILES.BBS
    // raises no question.
    const struct {
        const char* Path;
        bool Asked;
    } cases[] = {{"d/files.bbs", true},          {"d/e/DirInfo.Txt", true},
                 {"d/File_Id.Diz", true},        {"d/FILES.BBS/inside.txt", false},
                 {"d/FILES.BBSX", false},        {"d/DIRINFO.TX", false},
                 {"d/FILE_ID.DIZ/FILES", false}, {"d/README", false}};
    for (const auto& c : cases) {
        m_medium.WriteFile(c.Path, "README x\n");
        // The window keeps counting over all cases, so the difference is what this run asked.
        const int askedBefore = m_window.CountOf(WM_ASKIMPORT);
        TMediumScan run;
        TMediumHeader header = NewMediumHeader('e');
        m_stored = m_catalog.Dos("CD000001.DAT");
        ASSERT_EQ(run.CreateMediumFiles(header, &m_window, m_stored), ResultCode::Ok);
        EXPECT_EQ(m_window.CountOf(WM_ASKIMPORT) - askedBefore, c.Asked ? 1 : 0) << c.Path;
        fs::remove_all(m_medium.Host("d"));
    }
}

// A remarks file of an earlier medium is never deleted nor taken over: the new medium takes the
// next number, with or without remarks of its own.
TEST_F(DescriptionImportRunTest, AStaleRemarksFileIsLeftAloneAndItsNumberSkipped) {
    m_medium.WriteFile("FILES.BBS", "FILES.BBS describes itself\n");
    m_catalog.WriteFile("CD000001.CMT", "stale");
    for (const platform::LRESULT answer : {0, 1}) {
        SCOPED_TRACE(answer);
        m_window.SetAnswer(WM_ASKIMPORT, answer);
        ASSERT_EQ(AddMedium(), ResultCode::Ok);
        EXPECT_EQ(m_stored, m_catalog.Dos("CD000002.DAT"));
        EXPECT_EQ(m_catalog.Exists("CD000002.CMT"), answer == 1);
        EXPECT_EQ(m_catalog.ReadFile("CD000001.CMT"), "stale");
        // Both answers start from the same catalog. After a refusal there is no remarks file, and
        // fs::remove then just returns false.
        fs::remove(m_catalog.Host("CD000002.DAT"));
        fs::remove(m_catalog.Host("CD000002.CMT"));
    }
}

TEST_F(DescriptionImportRunTest, AFailedImportStillStoresTheMediumAndTellsWhy) {
    m_medium.WriteFile("FILE_ID.DIZ", "text");
    m_window.SetAnswer(WM_ASKIMPORT, 1);
    // The data file (header and two records) fits the budget, the remarks file does not.
    const std::int64_t dataFileSize = 256 + (11 + 11);
    ResultCode result;
    {
        // The budget is 278 + 10 = 288 bytes: the data file takes 278, and writing the remarks
        // fails after 10 more. The block ends the failure before the checks.
        testsupport::WriteFailureAfter diskFull(dataFileSize + 10);
        result = AddMedium();
    }

    // The run reports the stored medium as Ok; only ImportResult carries the error of the import.
    EXPECT_EQ(result, ResultCode::Ok);
    EXPECT_EQ(m_run.ImportResult(), ResultCode::CannotWrite);
    EXPECT_EQ(fs::file_size(m_catalog.Host("CD000001.DAT")),
              static_cast<std::uintmax_t>(dataFileSize));
    EXPECT_FALSE(m_catalog.Exists("CD000001.CMT"));
    EXPECT_FALSE(m_catalog.Exists("CD000001.CMT.TMP"));
}

} // namespace
