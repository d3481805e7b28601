/*
 * Runs RunMediaSearch over small catalogs written to a temporary drive and compares the hits and
 * the reported outcome with literal rows or with a second run. The fixture encodes directory trees
 * into data files, keeps a record per medium and hands the list to the search; hits come back
 * through a receiver that records them and can abort, close or refuse a row. Tests damage, cut or
 * replace files by number, so the order of the AddMedium calls matters. A search leaves name index
 * files behind, which a later search in the same test can use. Message processing is hooked to
 * count passes or to step in between two hits.
 */
#include "search/MediaSearch.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "catalog/CommentList.h"
#include "catalog/EntryRecord.h"
#include "catalog/MediaList.h"
#include "catalog/MediumHeader.h"
#include "catalog/NameIndex.h"
#include "platform/Messages.h"
#include "platform/ReadAheadThreads.h"
#include "tests/support/ScopedReadAheadThreads.h"
#include "tests/support/TempDrive.h"

namespace {

// One directory of a test tree. The vector lists directories in tree order, each after its parent,
// and the search numbers them by that position from 1: the root is 1, the next entry 2. Files are
// numbered from 0 within their directory.
struct FixtureDir {
    int level; // 0 for the root
    std::string name;
    std::vector<std::string> files;
};

// The bytes of a data file holding the tree: header, then the records in tree order.
std::string DataFileBytes(char drive, const std::string& name,
                          const std::vector<FixtureDir>& tree) {
    TMediumHeader header = NewMediumHeader(drive);
    header.Name = name;
    // The root is not counted: a tree of three entries, such as Alpha's, stores 2.
    header.DirCount = std::int32_t(tree.size()) - 1;
    const THeaderBytes headerBytes = EncodeMediumHeader(header);
    std::string bytes(headerBytes.begin(), headerBytes.end());
    // One buffer serves all records. Each append encodes into it and copies out just the length
    // used before the next one overwrites it.
    std::uint8_t record[kMaxEntryRecord];
    auto append = [&](int level, const std::string& entryName, std::uint8_t attr) {
        const TEntryRecord entry{std::uint8_t(level), entryName, 10, 0, attr};
        const std::size_t length = EncodeEntryRecord(entry, kClassicFixedPart, record);
        bytes.append(reinterpret_cast<const char*>(record), length);
    };
    for (const FixtureDir& dir : tree) {
        // The root has no record of its own; its entry here only supplies the files at level 1.
        // Any other directory is written before its files, which stand one level deeper, so the
        // reader can tell the owner of a file by order and level.
        if (dir.level > 0) append(dir.level, dir.name, kDirectoryAttr);
        for (const std::string& file : dir.files)
            append(dir.level + 1, file, 0x20);
    }
    return bytes;
}

// One hit as the receiver got it. file is -1 when the directory itself was hit, and pos is -1 for
// a hit in a name or the offset of the term in the text for a hit in a remark. The defaulted
// comparison lets a test check a whole vector of rows, order included.
struct Row {
    std::string medium, path;
    std::int32_t dir, file, pos;
    bool operator==(const Row&) const = default;
    friend void PrintTo(const Row& r, std::ostream* os) {
        *os << r.medium << " " << r.path << " (" << r.dir << "," << r.file << " @" << r.pos << ")";
    }
};

// Receiver that stores what the search delivers and lets a test steer how the search ends. The
// flags are plain members, so a hook running during message processing can set them in the middle
// of a search.
class RecordingResults : public ISearchResults {
public:
    // Only counted. Tests compare the count to see whether a medium was walked or passed over
    // because of its name index.
    void BeginMedium(const TMediumRecord&) override { ++begun; }
    bool AddResult(std::string_view mediumName, std::string_view path, std::int32_t dirNo,
                   std::int32_t fileNo, std::int32_t textPos) override {
        // Compares with the rows held now: with refuseAfter at 2, two rows are accepted and the
        // third is refused. Clearing rows therefore starts the allowance afresh.
        if (rows.size() == refuseAfter) return false;
        // The views do not own their text, so both are copied into strings that outlive the call.
        rows.push_back({std::string(mediumName), std::string(path), dirNo, fileNo, textPos});
        return true;
    }
    bool AbortRequested() const override { return abort; }
    bool Closed() const override { return closed; }

    std::vector<Row> rows;
    int begun = 0; // media walked
    // The default is a size the vector cannot reach, so no row is refused unless a test lowers it.
    std::size_t refuseAfter = SIZE_MAX;
    bool abort = false;
    bool closed = false;
};

// The threads of this process.
std::size_t ThreadCount() {
    // Linux lists one directory per thread under /proc/self/task, so counting the entries counts
    // the threads, the main one included.
    std::size_t threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

// ThreadCount once it is down to expected, or after a few seconds: a thread that has just been
// joined is still listed for a moment, until the kernel has released it.
std::size_t ThreadCountSettled(std::size_t expected) {
    // A steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t threads = ThreadCount();
    // Ends at once when the count is at or below expected. On timeout the last count is returned,
    // so a leftover thread shows up as a failed comparison in the caller rather than as a hang.
    while (threads > expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        threads = ThreadCount();
    }
    return threads;
}

// Gives each test its own drive, media and receiver. gtest builds a new fixture object per test,
// so files, indexes and rows do not carry over from one test to another, only between searches
// within one.
class MediaSearch : public testing::Test {
protected:
    // Adds a medium to the list of media to search; without a tree its data file is missing.
    const TMediumRecord& AddMedium(const std::string& name, char drive,
                                   const std::vector<FixtureDir>& tree = {}) {
        char fileName[24];
        // The number is taken before the record is added, so the first medium gets CD000001.DAT. A
        // medium without a data file uses up a number too: Beta is 2 and Gamma 3.
        std::snprintf(fileName, sizeof fileName, "CD%06d.DAT", int(m_media.size()) + 1);
        // An empty tree means no file at all. A medium that is readable but holds nothing needs a
        // tree with just the root, as "Empty" has further down.
        if (!tree.empty()) m_drive.WriteFile(fileName, DataFileBytes(drive, name, tree));
        m_media.push_back(
            NewMediumRecord(name, m_drive.Dos(fileName), "", std::int32_t(tree.size()), drive));
        // The pointer goes to the record on the heap, not to the vector's slot, so it and the
        // returned reference stay valid when m_media grows.
        m_order.push_back(m_media.back().get());
        return *m_media.back();
    }
    // Starts from an empty list, so the file holds just the records passed in, not those of an
    // earlier call for the same medium. The ASSERTs return from this helper only; the calling test
    // runs on, marked as failed.
    void WriteRemarks(const TMediumRecord& medium, std::initializer_list<TCommentRecord> remarks) {
        TFileCommentList list;
        for (const TCommentRecord& r : remarks)
            ASSERT_GE(list.SetComment(r.DirNo, r.FileNo, r.Text), 0);
        ASSERT_EQ(list.SaveToFile(RemarksPathOf(medium.Info->FileName)), ResultCode::Ok);
    }
    // Does not reset the receiver: a test that searches twice clears the rows itself or goes
    // through RunObserved.
    TMediaSearchOutcome Run(const TSearchParams& params) {
        return RunMediaSearch(m_order, params, m_results);
    }
    // Parameters for a search in directory and file names. Match options and remarks stay at their
    // defaults for the test to set.
    static TSearchParams Names(std::string term) {
        TSearchParams params;
        params.SearchText = std::move(term);
        params.SearchDirs = true;
        params.SearchFiles = true;
        return params;
    }

    // Three media, the second without a data file.
    void AddThreeMedia() {
        // The term "readme" hits six entries across these media: three files in Alpha, and in
        // Gamma a directory, a file inside it and a file in X. Several tests below count on that
        // number and order.
        AddMedium("Alpha", 'd',
                  {{0, "\\", {"README.TXT", "SETUP.EXE"}},
                   {1, "DOS", {"EDIT.COM", "README.DOC"}},
                   {1, "TOOLS", {"README"}}});
        AddMedium("Beta", 'f');
        AddMedium(
            "Gamma", 'e',
            {{0, "\\", {}}, {1, "README", {"README.BAK", "A.TXT"}}, {1, "X", {"readme.1st"}}});
    }

    // What a search shows and reports, run with VOLUTRAK_WALK_THREADS at threads.
    struct Observed {
        // Copied from the receiver, so the next run, which clears the rows, does not alter it.
        std::vector<Row> rows;
        std::int32_t hits = 0;
        int begun = 0;
        bool aborted = false, rowFailed = false;
        // Media are compared by address, which works because the runs being compared search the
        // same records.
        std::vector<std::tuple<const TMediumRecord*, ResultCode, std::string>> unreadable;
        bool operator==(const Observed&) const = default;
        friend void PrintTo(const Observed& o, std::ostream* os) {
            *os << o.hits << " hits, " << o.begun << " media walked, aborted " << o.aborted
                << ", row failed " << o.rowFailed << ", " << o.unreadable.size() << " unreadable:";
            for (const Row& row : o.rows) {
                *os << "\n  ";
                PrintTo(row, os);
            }
        }
    };
    // Runs one search from a reset receiver and returns a snapshot that can be compared as a
    // whole. Tests pass "1" for the run that reads each medium at its turn and nullptr for the
    // default number of threads.
    Observed RunObserved(const char* threads, const TSearchParams& params) {
        const testsupport::ScopedReadAheadThreads scoped(threads);
        m_results.rows.clear();
        m_results.begun = 0;
        // A hook of the previous run may have left these set, which would end this run before its
        // first medium. refuseAfter is left alone, so a limit chosen by the test holds for each of
        // its runs.
        m_results.abort = m_results.closed = false;
        const TMediaSearchOutcome outcome = Run(params);
        Observed seen{m_results.rows,  outcome.Hits,      m_results.begun,
                      outcome.Aborted, outcome.RowFailed, {}};
        for (const TUnreadableMedium& medium : outcome.Unreadable)
            seen.unreadable.emplace_back(medium.Medium, medium.Code, medium.Path);
        return seen;
    }
    // Walks the same numbers AddMedium gave out. The result of remove is ignored, because media
    // that could not be read need not have an index.
    void RemoveNameIndexes() {
        for (std::size_t k = 1; k <= m_media.size(); ++k) {
            char name[24];
            std::snprintf(name, sizeof name, "CD%06d.IDX", int(k));
            std::remove(m_drive.Host(name).c_str());
        }
    }
    // Media of every kind: readable ones with names and remarks, a missing, a damaged and a
    // cut data file, names in code page 850 and a damaged remarks file.
    void AddMediaOfEveryKind() {
        AddThreeMedia(); // Beta has no data file
        // Record {2, -1} is the remark of directory 2 itself, {2, 0} that of its first file.
        WriteRemarks(*m_order[0],
                     {{2, -1, "DOS-Werkzeuge\r\nmit Readme"}, {2, 0, "Editor readme"}});
        AddMedium("Delta", 'g', {{0, "\\", {"README"}}});
        // Replaces the valid data file AddMedium has just written.
        m_drive.WriteFile("CD000004.DAT", std::string(256, 'x')); // no magic
        const TMediumRecord& old = AddMedium(
            "Alt", 'h', {{0, "\\", {"M\x81LL.TXT", "README.ALT"}}, {1, "GR\x99SSE", {"readme"}}});
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // in one piece, the final "e" would become part of the escape before it.
        WriteRemarks(old, {{1, 0,
                            "f\xFCr Gr\xF6\xDF"
                            "e readme"}});
        // These eight become media 6 to 13, as five were added before: "Medium k" has number k +
        // 6.
        for (int k = 0; k < 8; ++k) {
            std::vector<FixtureDir> tree{{0, "\\", {"INDEX.TXT"}}};
            // Levels alternate between 1 and 2, so DIR1 lies in DIR0, DIR3 in DIR2 and so on. DIRd
            // is directory d + 2, since the root is 1.
            for (int d = 0; d < 6; ++d)
                tree.push_back({1 + d % 2,
                                "DIR" + std::to_string(d),
                                {"A.TXT", "README." + std::to_string(k * d), "MÜLL.DAT"}});
            const TMediumRecord& medium = AddMedium("Medium " + std::to_string(k), 'i', tree);
            // Media 0, 3 and 6 get a remark, on file 1 of directory 3: the README in DIR1.
            if (k % 3 == 0) WriteRemarks(medium, {{3, 1, "Readme zu Medium " + std::to_string(k)}});
        }
        // Number 8 is "Medium 2", which got no remarks in the loop, so its data file is good and
        // only this file is broken.
        m_drive.WriteFile("CD000008.CMT", std::string(32, 'x')); // damaged
        // Number 10 is "Medium 4". Five bytes are fewer than the last name alone takes, so the cut
        // falls inside the last record and what stands before it stays whole.
        const std::string cut = m_drive.ReadFile("CD000010.DAT");
        m_drive.WriteFile("CD000010.DAT", cut.substr(0, cut.size() - 5));
    }

    testsupport::TempDrive m_drive{'K'};
    // Owns the records; m_order only points to them.
    std::vector<std::unique_ptr<TMediumRecord>> m_media;
    // The media in the order they are searched and their hits are listed.
    std::vector<const TMediumRecord*> m_order;
    RecordingResults m_results;
};

TEST_F(MediaSearch, ListsHitsMediumByMediumWithEachMediumsDriveAndReportsUnreadableMedia) {
    AddThreeMedia();
    int passes = 0;
    // The hook is in force until the object goes out of scope, so it covers the search below.
    platform::ScopedProcessMessagesHook hook([&] { ++passes; });
    const TMediaSearchOutcome outcome = Run(Names("readme"));

    // Names are stored in upper case here and shown in lower case. A directory's path ends in a
    // backslash, and its own hit comes before those of its files.
    EXPECT_EQ(m_results.rows, (std::vector<Row>{
                                  {"Alpha", "d:\\readme.txt", 1, 0, -1},
                                  {"Alpha", "d:\\dos\\readme.doc", 2, 1, -1},
                                  {"Alpha", "d:\\tools\\readme", 3, 0, -1},
                                  {"Gamma", "e:\\readme\\", 2, -1, -1},
                                  {"Gamma", "e:\\readme\\readme.bak", 2, 0, -1},
                                  {"Gamma", "e:\\x\\readme.1st", 3, 0, -1},
                              }));
    EXPECT_EQ(outcome.Hits, 6);
    EXPECT_FALSE(outcome.Aborted);
    EXPECT_FALSE(outcome.RowFailed);
    ASSERT_EQ(outcome.Unreadable.size(), 1u);
    EXPECT_EQ(outcome.Unreadable[0].Medium, m_order[1]);
    EXPECT_EQ(outcome.Unreadable[0].Code, ResultCode::CannotOpen);
    EXPECT_EQ(outcome.Unreadable[0].Path, m_drive.Dos("CD000002.DAT"));
    // Messages are processed after every hit and after the last walk of each medium read.
    EXPECT_EQ(passes, 6 + 2);
}

TEST_F(MediaSearch, ADamagedDataFileIsReportedAndTheNextMediumIsSearched) {
    AddThreeMedia();
    // Beta now has a file, but not a valid one: the result is BadFormat, not the CannotOpen of a
    // missing file.
    m_drive.WriteFile("CD000002.DAT", std::string(256, 'x')); // no magic
    const TMediaSearchOutcome outcome = Run(Names("readme.1st"));
    EXPECT_EQ(m_results.rows, (std::vector<Row>{{"Gamma", "e:\\x\\readme.1st", 3, 0, -1}}));
    ASSERT_EQ(outcome.Unreadable.size(), 1u);
    EXPECT_EQ(outcome.Unreadable[0].Code, ResultCode::BadFormat);
}

// A data file cut in its last record and a remarks file broken after some records: what could
// be read is searched, and the medium is reported afterwards all the same.
TEST_F(MediaSearch, WhatAPartlyReadableMediumHoldsIsSearchedAndReported) {
    AddThreeMedia();
    const std::string gamma = m_drive.ReadFile("CD000003.DAT");
    m_drive.WriteFile("CD000003.DAT", gamma.substr(0, gamma.size() - 3)); // into "readme.1st"
    const TMediaSearchOutcome outcome = Run(Names("readme"));
    EXPECT_EQ(m_results.rows, (std::vector<Row>{
                                  {"Alpha", "d:\\readme.txt", 1, 0, -1},
                                  {"Alpha", "d:\\dos\\readme.doc", 2, 1, -1},
                                  {"Alpha", "d:\\tools\\readme", 3, 0, -1},
                                  {"Gamma", "e:\\readme\\", 2, -1, -1},
                                  {"Gamma", "e:\\readme\\readme.bak", 2, 0, -1},
                              }));
    // Entry 0 is Beta, whose file is missing; the cut file of Gamma follows in media order.
    ASSERT_EQ(outcome.Unreadable.size(), 2u);
    EXPECT_EQ(outcome.Unreadable[1].Medium, m_order[2]);
    // The header is intact and the data ends too early, which is told apart from a file with a
    // wrong start.
    EXPECT_EQ(outcome.Unreadable[1].Code, ResultCode::CannotRead);
    EXPECT_EQ(outcome.Unreadable[1].Path, m_drive.Dos("CD000003.DAT"));

    WriteRemarks(*m_order[0], {{1, -1, "readme eins"}, {2, -1, "readme zwei"}});
    const std::string remarks = m_drive.ReadFile("CD000001.CMT");
    // The two good remarks stay in front of the appended bytes, so both are found before reading
    // fails.
    m_drive.WriteFile("CD000001.CMT", remarks + std::string(8, '\3') + std::string(33000, 'x'));
    TSearchParams params;
    params.SearchText = "readme";
    params.SearchRemarks = true;
    m_results.rows.clear();
    const TMediaSearchOutcome inRemarks = Run(params);
    EXPECT_EQ(m_results.rows,
              (std::vector<Row>{{"Alpha", "d:\\", 1, -1, 0}, {"Alpha", "d:\\dos\\", 2, -1, 0}}));
    // Alpha is now reported for its remarks file, ahead of Beta and of Gamma, whose data file is
    // still cut.
    ASSERT_EQ(inRemarks.Unreadable.size(), 3u);
    EXPECT_EQ(inRemarks.Unreadable[0].Code, ResultCode::CannotRead);
    EXPECT_EQ(inRemarks.Unreadable[0].Path, m_drive.Dos("CD000001.CMT"));
}

TEST_F(MediaSearch, SearchesRemarksWithTextPositionsAndToleratesMissingRemarksFiles) {
    AddThreeMedia();
    // The offsets expected below count from the start of the text, line break included:
    // "DOS-Werkzeuge" has 13 characters, "\r\n" makes 15 and "mit " 19, where "Readme" begins. In
    // "Editor readme" the term begins at 7.
    WriteRemarks(
        *m_order[0],
        {{2, -1, "DOS-Werkzeuge\r\nmit Readme"}, {2, 0, "Editor readme"}, {3, -1, "nichts"}});
    // Gamma has no remarks file. Delta's remarks file is damaged.
    const TMediumRecord& delta = AddMedium("Delta", 'g', {{0, "\\", {"A"}}});
    // Delta's data file stays good, so the report has to name the remarks file as the one that
    // failed.
    m_drive.WriteFile("CD000004.CMT", std::string(32, 'x'));

    TSearchParams params;
    params.SearchText = "readme";
    params.SearchRemarks = true;
    const TMediaSearchOutcome outcome = Run(params);
    // The directory's own remark is followed by those of its files.
    EXPECT_EQ(m_results.rows, (std::vector<Row>{{"Alpha", "d:\\dos\\", 2, -1, 19},
                                                {"Alpha", "d:\\dos\\edit.com", 2, 0, 7}}));
    // Gamma is not among them: having no remarks file is a normal state, not an error.
    ASSERT_EQ(outcome.Unreadable.size(), 2u);
    EXPECT_EQ(outcome.Unreadable[0].Code, ResultCode::CannotOpen); // Beta's data file
    EXPECT_EQ(outcome.Unreadable[1].Medium, &delta);
    EXPECT_EQ(outcome.Unreadable[1].Code, ResultCode::BadFormat);
    EXPECT_EQ(outcome.Unreadable[1].Path, m_drive.Dos("CD000004.CMT"));

    // "mit Readme" has a capital R and drops out; "Editor readme" still matches.
    params.MatchCase = true;
    m_results.rows.clear();
    Run(params);
    EXPECT_EQ(m_results.rows, (std::vector<Row>{{"Alpha", "d:\\dos\\edit.com", 2, 0, 7}}));
}

// Catalogs written on the original platform hold names in code page 850 and remarks in
// Windows-1252: the search sees them converted, beside names and remarks in UTF-8.
TEST_F(MediaSearch, NamesAndRemarksThatAreNotUtf8AreSearchedConverted) {
    // The first name holds the code page 850 byte for ü, the second the UTF-8 bytes for Ü. Both
    // have to come out as "müll", in one list of files, so the encoding is settled name by name.
    const TMediumRecord& old = AddMedium(
        "Alt", 'd', {{0, "\\", {"M\x81LL.TXT", "M\xC3\x9CLL.DOC"}}, {1, "GR\x99SSE", {"A"}}});
    WriteRemarks(old, {{1, 0,
                        "f\xFCr Gr\xF6\xDF"
                        "e"},
                       {1, 1, "für heute"}});
    Run(Names("müll"));
    EXPECT_EQ(m_results.rows, (std::vector<Row>{{"Alt", "d:\\müll.txt", 1, 0, -1},
                                                {"Alt", "d:\\müll.doc", 1, 1, -1}}));
    m_results.rows.clear();
    Run(Names("grösse"));
    EXPECT_EQ(m_results.rows, (std::vector<Row>{{"Alt", "d:\\grösse\\", 2, -1, -1}}));

    TSearchParams params;
    // Upper case on purpose: ignoring case has to work for Ü as well as for ASCII letters, in the
    // converted remark and in the UTF-8 one.
    params.SearchText = "FÜR";
    params.SearchRemarks = true;
    m_results.rows.clear();
    Run(params);
    EXPECT_EQ(m_results.rows, (std::vector<Row>{{"Alt", "d:\\müll.txt", 1, 0, 0},
                                                {"Alt", "d:\\müll.doc", 1, 1, 0}}));
}

TEST_F(MediaSearch, TheNameIndexChangesNoResultInAnyMode) {
    AddMedium("Alt", 'd',
              {{0, "\\", {"M\x81LL.TXT", "\xC3\x84rger.txt", "readme.1st", "Read_me.txt"}},
               {1, "GR\x99SSE", {"A"}},
               {1,
                "\xC3\x9C"
                "bung",
                {"\xC3\xA4rgerlich", "gro\xDF"}}});
    AddMedium(
        "Neu", 'e',
        {{0, "\\", {"EDIT.COM", "M\xC3\x9CLLER", "x-\xC3\xA4rger y"}}, {1, "DOS", {"README"}}});
    // A term with the kinds of names to search and whether it must stand as a whole word. No rows
    // are given: the search without indexes supplies the expected ones.
    struct Case {
        const char* Term;
        bool Dirs, Files, Word;
    };
    const Case cases[] = {
        {"müll", true, true, false},      {"MÜLL", true, true, false},
        {"ärger", true, true, false},     {"ÄRGER", false, true, true},
        {"rger", true, true, true},       {"grösse", true, false, false},
        {"übung", true, true, false},     {"readme", true, true, true},
        {"read", true, true, false},      {"me", true, true, false},
        {"ß", true, true, false},         {"groß", false, true, true},
        {"edit.com", false, true, false}, {".1st", true, true, false},
        {"xyz", true, true, false},
    };
    const std::string indexes[] = {m_drive.Host("CD000001.IDX"), m_drive.Host("CD000002.IDX")};
    std::size_t hits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Term);
        TSearchParams params = Names(c.Term);
        params.SearchDirs = c.Dirs;
        params.SearchFiles = c.Files;
        params.WholeWord = c.Word;
        // Indexes from the previous term would otherwise serve the first search, which is meant to
        // be the reference.
        for (const std::string& index : indexes)
            std::remove(index.c_str());
        m_results.rows.clear();
        Run(params); // reads every medium, and makes their indexes
        const std::vector<Row> unindexed = m_results.rows;
        // Exists takes a name on the drive, so the host directory is cut off the path.
        for (const std::string& index : indexes)
            ASSERT_TRUE(m_drive.Exists(index.substr(index.rfind('/') + 1)));
        m_results.rows.clear();
        Run(params);
        EXPECT_EQ(m_results.rows, unindexed);
        hits += unindexed.size();
    }
    // Guards against an empty comparison: if no term found anything, the checks above would pass
    // without showing much.
    EXPECT_GE(hits, 20u);
    // A term no name holds: with current indexes no medium is read.
    m_results.begun = 0;
    Run(Names("zzqqxx"));
    EXPECT_EQ(m_results.begun, 0);
    // Without an index nothing rules a medium out, so both are walked although neither holds the
    // term.
    for (const std::string& index : indexes)
        std::remove(index.c_str());
    Run(Names("zzqqxx"));
    EXPECT_EQ(m_results.begun, 2);
}

TEST_F(MediaSearch, ADamagedOrOutdatedNameIndexIsMadeAgain) {
    const TMediumRecord& medium = AddMedium("Alt", 'd', {{0, "\\", {"ALPHA.TXT", "BETA.TXT"}}});
    const std::vector<Row> alpha = {{"Alt", "d:\\alpha.txt", 1, 0, -1}};
    Run(Names("alpha"));
    ASSERT_EQ(m_results.rows, alpha);
    const std::string made = m_drive.ReadFile("CD000001.IDX");
    ASSERT_GT(made.size(), 64u);
    std::string flipped = made;
    // Inverting the bits gives a different byte whatever the last one was.
    flipped.back() = static_cast<char>(~flipped.back());
    for (const std::string& damaged : {flipped, made.substr(0, 70), std::string("VTIX")}) {
        m_drive.WriteFile("CD000001.IDX", damaged);
        m_results.rows.clear();
        Run(Names("alpha"));
        EXPECT_EQ(m_results.rows, alpha);
        // The index made again equals the first byte for byte, so making one depends only on the
        // medium's data.
        EXPECT_EQ(m_drive.ReadFile("CD000001.IDX"), made);
    }
    // The medium removed and its number taken by another one: the old index must not rule the
    // new names out.
    m_drive.WriteFile("CD000001.DAT", DataFileBytes('d', "Alt", {{0, "\\", {"GAMMA.TXT"}}}));
    m_results.rows.clear();
    Run(Names("gamma"));
    EXPECT_EQ(m_results.rows, (std::vector<Row>{{"Alt", "d:\\gamma.txt", 1, 0, -1}}));
    TNameIndex index;
    // The index must load against the new data file and no longer admit the old name, which shows
    // it was made again and not merely passed over.
    EXPECT_TRUE(index.Load(medium.Info->FileName));
    EXPECT_FALSE(index.MayHold("alpha"));
}

TEST_F(MediaSearch, AbortTakesEffectWhenTheMediumBeingSearchedIsFinished) {
    AddThreeMedia();
    // The abort button is pressed while messages are processed after the first hit.
    platform::ScopedProcessMessagesHook hook([&] { m_results.abort = !m_results.rows.empty(); });
    const TMediaSearchOutcome outcome = Run(Names("readme"));
    EXPECT_EQ(m_results.rows.size(), 3u); // all of Alpha, nothing of Gamma
    EXPECT_TRUE(outcome.Aborted);
    EXPECT_TRUE(outcome.Unreadable.empty()); // Beta was never read
}

TEST_F(MediaSearch, AbortBeforeTheFirstMediumSearchesNothing) {
    AddThreeMedia();
    // Set before Run, so the flag has to be looked at before the first medium is opened.
    m_results.abort = true;
    const TMediaSearchOutcome outcome = Run(Names("readme"));
    EXPECT_TRUE(m_results.rows.empty());
    EXPECT_EQ(outcome.Hits, 0);
    EXPECT_TRUE(outcome.Aborted);
}

TEST_F(MediaSearch, ClosingTheReceiverEndsTheSearchAtOnce) {
    AddThreeMedia();
    // Set in the pass after the first hit. Unlike an abort, this stops within the medium: Alpha's
    // other two hits are not delivered.
    platform::ScopedProcessMessagesHook hook([&] { m_results.closed = true; });
    const TMediaSearchOutcome outcome = Run(Names("readme"));
    EXPECT_EQ(m_results.rows.size(), 1u);
    EXPECT_TRUE(outcome.Aborted);
}

TEST_F(MediaSearch, ARowThatCannotBeAddedEndsTheSearchKeepingTheRowsSoFar) {
    AddThreeMedia();
    // Alpha has three hits, so the refusal comes at its last one, and Hits counts only the two
    // rows accepted.
    m_results.refuseAfter = 2;
    const TMediaSearchOutcome outcome = Run(Names("readme"));
    EXPECT_EQ(m_results.rows.size(), 2u);
    EXPECT_EQ(outcome.Hits, 2);
    EXPECT_TRUE(outcome.RowFailed);
    EXPECT_TRUE(outcome.Unreadable.empty()); // ended inside Alpha
}

TEST_F(MediaSearch, OnlyBelowDoesNotApplyAcrossMedia) {
    AddThreeMedia();
    TSearchParams params = Names("readme");
    params.OnlyBelow = true;
    // Applied here, the index would cut off hits; all six rows of an unrestricted search are
    // expected instead.
    params.StopIndex = 2; // left over from a search on the current medium
    Run(params);
    EXPECT_EQ(m_results.rows.size(), 6u);
}

// Each medium is read into the memory of the one before: a smaller medium after a larger one
// shows only its own directories and files.
TEST_F(MediaSearch, AMediumAfterALargerOneShowsOnlyItsOwnEntries) {
    std::vector<FixtureDir> large{{0, "\\", {"NEEDLE.1"}}};
    // The 30 directories get numbers 2 to 31, each with one matching file at index 1.
    for (int d = 0; d < 30; ++d)
        large.push_back({1, "NEEDLES" + std::to_string(d), {"A.TXT", "NEEDLE.2", "B.TXT"}});
    AddMedium("Large", 'd', large);
    AddMedium("Small", 'e', {{0, "\\", {"A.TXT"}}, {1, "SUB", {"B.TXT", "NEEDLE.3"}}});
    AddMedium("Empty", 'f', {{0, "\\", {}}});
    TSearchParams params = Names("needle");
    // The directories are named NEEDLES and would match too; without them the count is 1 + 30 in
    // Large and 1 in Small, 32 in all.
    params.SearchDirs = false;
    const TMediaSearchOutcome outcome = Run(params);
    // An ASSERT, because the lines below index into the rows up to 31.
    ASSERT_EQ(outcome.Hits, 32);
    EXPECT_EQ(m_results.rows[0], (Row{"Large", "d:\\needle.1", 1, 0, -1}));
    EXPECT_EQ(m_results.rows[30], (Row{"Large", "d:\\needles29\\needle.2", 31, 1, -1}));
    EXPECT_EQ(m_results.rows[31], (Row{"Small", "e:\\sub\\needle.3", 2, 1, -1}));
}

TEST_F(MediaSearch, RunsThroughAHundredMedia) {
    // Medium k holds 20 directories of 50 files; one file is named after the medium.
    constexpr int kMedia = 100;
    for (int k = 0; k < kMedia; ++k) {
        std::vector<FixtureDir> tree{{0, "\\", {"INDEX.TXT"}}};
        for (int d = 0; d < 20; ++d) {
            FixtureDir dir{1 + d % 2, "DIR" + std::to_string(d), {}};
            for (int f = 0; f < 50; ++f)
                dir.files.push_back("F" + std::to_string(f) + ".DAT");
            // Replaces one of the 50 names, so each medium has exactly one hit and row k belongs
            // to medium k.
            if (d == k % 20) dir.files[std::size_t(k % 50)] = "NEEDLE" + std::to_string(k) + ".TXT";
            tree.push_back(dir);
        }
        AddMedium("Medium " + std::to_string(k), char('d' + k % 3), tree);
    }
    const TMediaSearchOutcome outcome = Run(Names("needle"));
    ASSERT_EQ(m_results.rows.size(), std::size_t(kMedia));
    EXPECT_EQ(outcome.Hits, kMedia);
    EXPECT_TRUE(outcome.Unreadable.empty());
    for (int k = 0; k < kMedia; ++k) {
        const int d = k % 20;
        // Odd directories lie one level below the even one before them.
        const std::string dirPath =
            d % 2 ? "\\dir" + std::to_string(d - 1) + "\\dir" + std::to_string(d)
                  : "\\dir" + std::to_string(d);
        // For k = 37, d is 17: the file is number 37 in directory 19, on drive e, at
        // \dir16\dir17\needle37.txt.
        const Row expected{"Medium " + std::to_string(k),
                           std::string(1, char('d' + k % 3)) + ":" + dirPath + "\\needle" +
                               std::to_string(k) + ".txt",
                           2 + d, k % 50, -1};
        EXPECT_EQ(m_results.rows[std::size_t(k)], expected);
    }
}

// The media after the one being walked are read ahead by other threads: every term and mode
// gives the same rows, media walked and unreadable media as reading each medium when it is
// searched, with and without the name indexes.
TEST_F(MediaSearch, ReadingAheadChangesNoResultInAnyMode) {
    AddMediaOfEveryKind();
    struct Case {
        const char* Term;
        bool Dirs, Files, Word, Remarks, Case;
    };
    const Case cases[] = {
        {"readme", true, true, false, false, false},  {"README", false, true, true, false, false},
        {"müll", true, true, false, false, false},    {"grösse", true, false, false, false, false},
        {"dir3", true, false, false, false, false},   {"zzqqxx", true, true, false, false, false},
        {"readme", false, false, false, true, false}, {"Readme", false, false, false, true, true},
        {"für", false, false, true, true, false},
    };
    std::size_t hits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Term) + (c.Remarks ? " in remarks" : ""));
        TSearchParams params = Names(c.Term);
        params.SearchDirs = c.Dirs;
        params.SearchFiles = c.Files;
        params.WholeWord = c.Word;
        params.SearchRemarks = c.Remarks;
        params.MatchCase = c.Case;
        // Both of the first two runs must start without indexes; the serial one makes them as
        // well, hence the second removal below.
        RemoveNameIndexes();
        const Observed serial = RunObserved("1", params);
        // Makes sure the broken media take part, so that their reports are compared too.
        EXPECT_FALSE(serial.unreadable.empty());
        RemoveNameIndexes();
        EXPECT_EQ(RunObserved(nullptr, params), serial); // and makes the indexes
        const Observed indexed = RunObserved("1", params);
        // Rows and reports are compared one by one, not the whole snapshot: with indexes, fewer
        // media may be walked than in the serial run.
        EXPECT_EQ(indexed.rows, serial.rows);
        EXPECT_EQ(indexed.unreadable, serial.unreadable);
        EXPECT_EQ(RunObserved(nullptr, params), indexed);
        EXPECT_EQ(RunObserved("2", params), indexed);
        hits += serial.rows.size();
    }
    EXPECT_GE(hits, 100u);
}

// Aborted, closed or refused in the middle, a search with read-ahead ends where one without it
// ends, and no thread of it is left.
TEST_F(MediaSearch, ASearchEndedInTheMiddleEndsAsWithoutReadAheadAndLeavesNoThread) {
    // For "readme" the first five media give 8 hits and each numbered one 6, so "Medium 1" holds
    // hits 15 to 20 and "Medium 2" hits 21 to 26. Row 17 and the refused row 24 thus both fall
    // inside a medium, with more media waiting behind it.
    AddMediaOfEveryKind();
    enum class End { Abort, Close, RefuseRow };
    for (const End end : {End::Abort, End::Close, End::RefuseRow}) {
        SCOPED_TRACE(int(end));
        m_results.refuseAfter = end == End::RefuseRow ? 23 : SIZE_MAX;
        // Stays installed for both runs below. It acts on the number of rows, so each run is
        // stopped at the same hit.
        platform::ScopedProcessMessagesHook hook([&] {
            if (m_results.rows.size() < 17) return;
            if (end == End::Abort) m_results.abort = true;
            if (end == End::Close) m_results.closed = true;
        });
        const Observed serial = RunObserved("1", Names("readme"));
        ASSERT_TRUE(serial.aborted || serial.rowFailed);
        // Counted after the serial run and before the one with read-ahead, so any thread the
        // latter leaves behind raises the count.
        const std::size_t threads = ThreadCount();
        EXPECT_EQ(RunObserved(nullptr, Names("readme")), serial);
        EXPECT_EQ(ThreadCountSettled(threads), threads);
    }
}

// A file read ahead and changed before its medium's turn is read again: the search and the
// name index made from it see the file as it is then.
TEST_F(MediaSearch, AFileChangedAfterItWasReadAheadIsReadAgain) {
    // Without a second thread the file would not be read before its turn, and the wait in the hook
    // would run to its limit.
    if (platform::MaxReadAheadThreads() < 2) GTEST_SKIP() << "one core: nothing is read ahead";
    const testsupport::ScopedReadAheadThreads threads(nullptr);
    AddMedium("Alpha", 'd', {{0, "\\", {"README.TXT"}}});
    const TMediumRecord& beta = AddMedium("Beta", 'e', {{0, "\\", {"OLD.TXT", "README.OLD"}}});
    WriteRemarks(beta, {{1, 0, "alte readme"}});
    WriteRemarks(*m_order[0], {{1, 0, "readme"}});
    const std::vector<FixtureDir> changed{{0, "\\", {"NEW.TXT", "README.NEW", "X.README"}}};
    // The file to change, whether remarks are searched, and the rows that the changed content must
    // give.
    struct Case {
        const char* File;
        bool Remarks;
        std::vector<Row> Rows;
    };
    // In the second case the new remark sits on file 1 rather than file 0, and "readme" begins at
    // offset 9 of "die neue readme".
    const Case cases[] = {
        {"CD000002.DAT",
         false,
         {{"Alpha", "d:\\readme.txt", 1, 0, -1},
          {"Beta", "e:\\readme.new", 1, 1, -1},
          {"Beta", "e:\\x.readme", 1, 2, -1}}},
        {"CD000002.CMT",
         true,
         {{"Alpha", "d:\\readme.txt", 1, 0, 0}, {"Beta", "e:\\readme.old", 1, 1, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const int events = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(events, 0);
        // The event fires when a file opened only for reading is closed, that is, once it has been
        // read. The watch is set before the search starts and events queue up, so an early read is
        // not missed.
        ASSERT_GE(::inotify_add_watch(events, m_drive.Host(c.File).c_str(), IN_CLOSE_NOWRITE), 0);
        bool changedBeta = false, readAhead = false;
        platform::ScopedProcessMessagesHook hook([&] {
            // Messages are processed after Alpha's only hit and again after its last walk, both
            // times with one row. The flag keeps the second pass from waiting and writing again.
            if (m_results.rows.size() != 1 || changedBeta) return;
            changedBeta = true;
            // Alpha's first hit: Beta's file is read ahead, then changed.
            pollfd ready{events, POLLIN, 0};
            // Waits at most 20 seconds for the read. The hook runs inside the search and holds it
            // at Alpha, so the change below lands after the reading ahead and before Beta's turn.
            readAhead = ::poll(&ready, 1, 20'000) == 1;
            if (c.Remarks)
                WriteRemarks(beta, {{1, 1, "die neue readme"}});
            else
                m_drive.WriteFile(c.File, DataFileBytes('e', "Beta", changed));
        });
        TSearchParams params = Names("readme");
        // Names has switched on the name flags as well, yet the remarks case expects only rows
        // with a text position.
        params.SearchRemarks = c.Remarks;
        m_results.rows.clear();
        Run(params);
        ::close(events);
        // Without these two checks the rows could be right merely because nothing was changed or
        // nothing had been read ahead.
        EXPECT_TRUE(changedBeta);
        EXPECT_TRUE(readAhead);
        EXPECT_EQ(m_results.rows, c.Rows);
        if (!c.Remarks) { // the name index is made from the names read again
            TNameIndex index;
            ASSERT_TRUE(index.Load(beta.Info->FileName));
            EXPECT_TRUE(index.MayHold("new.txt"));
            EXPECT_FALSE(index.MayHold("old.txt"));
        }
        // Puts both of Beta's files back, since the remarks case expects README.OLD as file 1
        // again.
        m_drive.WriteFile("CD000002.DAT",
                          DataFileBytes('e', "Beta", {{0, "\\", {"OLD.TXT", "README.OLD"}}}));
        WriteRemarks(beta, {{1, 0, "alte readme"}});
    }
}

} // namespace
