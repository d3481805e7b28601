#include "catalog/MediumRescan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "catalog/DirPathBuilder.h"
#include "catalog/LostRemarksFile.h"
#include "catalog/MediumIndex.h"
#include "catalog/MediumScan.h"
#include "catalog/NameIndex.h"
#include "catalog/RemarkCarryOver.h"
#include "platform/Messages.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/RecordingTarget.h"
#include "tests/support/TempDrive.h"

namespace fs = std::filesystem;

namespace {

using TRemarksByPath = std::map<std::string, std::string>;

// Every entry of a data file by its path ("DOCS\" for a directory, "DOCS\README.TXT" for a
// file, the root "\"), as (directory number, file number).
std::map<std::string, std::pair<std::int32_t, std::int32_t>> KeysOf(const std::string& dataPath) {
    TMediumIndex index;
    EXPECT_EQ(ReadMediumIndex(dataPath, index, TReadOptions{false, false}), ResultCode::Ok);
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> keys;
    TDirPathBuilder paths('\0');
    for (std::int32_t dir = 1; dir <= index.DirCount(); ++dir) {
        const std::string dirPath = paths.Next(index.DirLevel(dir), index.DirName(dir));
        keys[dirPath] = {dir, -1};
        for (std::int32_t file = index.FirstFile(dir); file < index.FirstFile(dir + 1); ++file)
            keys[dirPath + std::string(index.Files().Name(file))] = {dir,
                                                                     file - index.FirstFile(dir)};
    }
    return keys;
}

class MediumRescanTest : public ::testing::Test {
protected:
    testsupport::TempDrive m_medium{'E'};
    testsupport::TempDrive m_catalog{'K'};
    testsupport::RecordingTarget m_window;
    TMediumScan m_run;

    // Adds drive E: as the medium "Sicherung" with a remark of its own.
    std::unique_ptr<TMediumRecord> Add(std::string dataPath) {
        TMediumHeader header = NewMediumHeader('e');
        header.Name = "Sicherung";
        header.Comment = "Alle Dokumente\r\nStand Mai";
        EXPECT_EQ(m_run.CreateMediumFiles(header, &m_window, dataPath), ResultCode::Ok);
        return NewMediumRecord(header.Name, dataPath, header.Comment, header.DirCount, 'e');
    }

    void SetRemarks(const std::string& dataPath, const TRemarksByPath& remarks) {
        const auto keys = KeysOf(dataPath);
        TFileCommentList list;
        for (const auto& [path, text] : remarks) {
            const auto key = keys.at(path);
            list.SetComment(key.first, key.second, text);
        }
        ASSERT_EQ(list.SaveToFile(RemarksPathOf(dataPath)), ResultCode::Ok);
    }

    TRemarksByPath RemarksOf(const std::string& dataPath) {
        std::map<std::pair<std::int32_t, std::int32_t>, std::string> paths;
        for (const auto& [path, key] : KeysOf(dataPath))
            paths[key] = path;
        TFileCommentList list;
        EXPECT_EQ(list.LoadFromFile(RemarksPathOf(dataPath)), ResultCode::Ok);
        TRemarksByPath remarks;
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            const TCommentRecord& remark = *list.Comment(i);
            remarks[paths.at({remark.DirNo, remark.FileNo})] = std::string(remark.Text);
        }
        return remarks;
    }

    std::map<std::string, std::string> CatalogContents() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(m_catalog.HostDir()))
            files[entry.path().filename().string()] =
                m_catalog.ReadFile(entry.path().filename().string());
        return files;
    }

    // The fixture medium: remarks on a directory, files in it and the medium itself.
    std::unique_ptr<TMediumRecord> AddWithRemarks() {
        m_medium.WriteFile("DOCS/README.TXT", "lies mich");
        m_medium.WriteFile("DOCS/OLD.TXT", "alt");
        m_medium.WriteFile("DOCS/Notes.txt", "notizen");
        m_medium.WriteFile("DOCS/GONE.TXT", "weg");
        m_medium.WriteFile("PICS/A.JPG", "bild");
        m_medium.WriteFile("PICS/B.JPG", "bild");
        m_medium.WriteFile("ROOT.TXT", "wurzel");
        auto medium = Add(m_catalog.Dos("CD000001.DAT"));
        SetRemarks(medium->Info->FileName, {{"\\DOCS\\", "Dokumente"},
                                            {"\\DOCS\\README.TXT", "Zuerst lesen"},
                                            {"\\DOCS\\OLD.TXT", "Der alte Plan\r\nmit zwei Zeilen"},
                                            {"\\DOCS\\Notes.txt", "Notizen"},
                                            {"\\", "Wurzel"}});
        return medium;
    }

    // The fixture medium changed: a file renamed, one removed, one added, a directory moved,
    // one file's name in other case, one file grown.
    void ChangeTree() {
        fs::rename(m_medium.Host("DOCS/OLD.TXT"), m_medium.Host("DOCS/NEW.TXT"));
        fs::remove(m_medium.Host("DOCS/GONE.TXT"));
        m_medium.WriteFile("DOCS/ADDED.TXT", "neu");
        fs::rename(m_medium.Host("PICS"), m_medium.Host("DOCS/PICS"));
        fs::rename(m_medium.Host("DOCS/Notes.txt"), m_medium.Host("DOCS/NOTES.TXT"));
        m_medium.WriteFile("ROOT.TXT", "wurzel und mehr");
    }
};

TEST_F(MediumRescanTest, RemarksStayOnTheirPathsAndTheTreeIsThatOfAFreshAdd) {
    auto medium = AddWithRemarks();
    ChangeTree();

    TRescanResult result;
    ASSERT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::Ok);

    const std::string dataPath = m_catalog.Dos("CD000001.DAT");
    EXPECT_EQ(RemarksOf(dataPath), (TRemarksByPath{{"\\", "Wurzel"},
                                                   {"\\DOCS\\", "Dokumente"},
                                                   {"\\DOCS\\README.TXT", "Zuerst lesen"},
                                                   {"\\DOCS\\NOTES.TXT", "Notizen"}}));
    EXPECT_EQ(result.RemarksCarried, 4);
    EXPECT_EQ(result.Lost, (std::vector<TLostRemark>{
                               {"E:\\DOCS\\OLD.TXT", "Der alte Plan\r\nmit zwei Zeilen"}}));
    // Gone: OLD.TXT, GONE.TXT, Notes.txt and PICS with its two files; new: NEW.TXT,
    // ADDED.TXT, NOTES.TXT and DOCS\PICS with its two files; ROOT.TXT grew.
    EXPECT_EQ(result.Changes, (TMediumChanges{1, 1, 5, 5, 1}));

    const std::string los = m_catalog.ReadFile("CD000001.LOS");
    EXPECT_TRUE(los.starts_with("Bemerkungen ohne Eintrag nach dem Einlesen am ")) << los;
    EXPECT_TRUE(
        los.ends_with(":\r\nE:\\DOCS\\OLD.TXT\r\n\tDer alte Plan\r\n\tmit zwei Zeilen\r\n\r\n"))
        << los;

    // The header keeps name, remark and drive; the records are those of a new add.
    TMediumHeader header;
    ASSERT_EQ(ReadMediumHeader(dataPath, header), ResultCode::Ok);
    EXPECT_EQ(header.Name, "Sicherung");
    EXPECT_EQ(header.Comment, "Alle Dokumente\r\nStand Mai");
    EXPECT_EQ(header.Drive, 'e');
    auto fresh = Add(m_catalog.Dos("CD000002.DAT"));
    const std::string updated = m_catalog.ReadFile("CD000001.DAT");
    const std::string added = m_catalog.ReadFile("CD000002.DAT");
    EXPECT_EQ(updated, added);
    EXPECT_EQ(result.Header.DirCount, fresh->DirCount);
    EXPECT_EQ(result.Header.DirCount, 2);
    // The name index is that of the new tree.
    TNameIndex index;
    ASSERT_TRUE(index.Load(dataPath));
    EXPECT_TRUE(index.MayHold("added.txt"));
    EXPECT_EQ(m_catalog.ReadFile("CD000001.IDX").substr(64),
              m_catalog.ReadFile("CD000002.IDX").substr(64));

    // A second run with nothing changed loses nothing and appends nothing.
    ASSERT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::Ok);
    EXPECT_EQ(result.Changes, TMediumChanges{});
    EXPECT_TRUE(result.Lost.empty());
    EXPECT_EQ(m_catalog.ReadFile("CD000001.LOS"), los);
    EXPECT_EQ(RemarksOf(dataPath).size(), 4u);
}

// Read again with its tree unchanged a medium keeps every remark; a grown file counts as
// changed, and an entry renamed in its place is another entry.
TEST_F(MediumRescanTest, AnUnchangedTreeKeepsEveryRemark) {
    auto medium = AddWithRemarks();
    const std::string dataPath = medium->Info->FileName;
    const TRemarksByPath remarks = RemarksOf(dataPath);
    TRescanResult result;
    ASSERT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::Ok);
    EXPECT_EQ(result.Changes, TMediumChanges{});
    EXPECT_EQ(result.RemarksCarried, 5);
    EXPECT_EQ(RemarksOf(dataPath), remarks);

    m_medium.WriteFile("DOCS/README.TXT", "lies mich ganz");
    ASSERT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::Ok);
    EXPECT_EQ(result.Changes, (TMediumChanges{0, 0, 0, 0, 1}));
    EXPECT_EQ(RemarksOf(dataPath), remarks);

    fs::rename(m_medium.Host("DOCS/README.TXT"), m_medium.Host("DOCS/README.TXU"));
    ASSERT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::Ok);
    EXPECT_EQ(result.Changes, (TMediumChanges{0, 0, 1, 1, 0}));
    EXPECT_EQ(result.Lost, (std::vector<TLostRemark>{{"E:\\DOCS\\README.TXT", "Zuerst lesen"}}));
    EXPECT_EQ(RemarksOf(dataPath).size(), 4u);

    fs::rename(m_medium.Host("PICS"), m_medium.Host("PICT"));
    ASSERT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::Ok);
    EXPECT_EQ(result.Changes, (TMediumChanges{1, 1, 2, 2, 0}));
}

// Cancel during the walk, a drive that holds nothing (the stick not plugged in) and a remarks
// file saved by another program while the walk ran: the medium's files stay byte for byte.
TEST_F(MediumRescanTest, AnUnfinishedRunLeavesTheMediumAsItWas) {
    auto medium = AddWithRemarks();
    ChangeTree();
    const auto before = CatalogContents();
    TRescanResult result;

    {
        int processed = 0;
        platform::ScopedProcessMessagesHook hook([&] {
            if (++processed == 2) m_run.SetScanAborted(true);
        });
        EXPECT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::Cancelled);
        EXPECT_EQ(processed, 2);
    }
    EXPECT_EQ(CatalogContents(), before);

    testsupport::TempDrive empty{'F'};
    EXPECT_EQ(RescanMedium(m_run, *medium, 'F', &m_window, result), ResultCode::NothingToStore);
    EXPECT_EQ(CatalogContents(), before);

    // Another program saves the remarks while the walk runs: its save stays.
    std::map<std::string, std::string> saved;
    m_window.OnMessage = [&](const testsupport::RecordingTarget::Received& message) {
        if (message.Message != platform::WM_DIRFOUND || !saved.empty()) return;
        TFileCommentList list;
        list.SetComment(1, -1, "von nebenan");
        ASSERT_EQ(list.SaveToFile(RemarksPathOf(medium->Info->FileName)), ResultCode::Ok);
        saved = CatalogContents();
    };
    EXPECT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::CannotWrite);
    ASSERT_FALSE(saved.empty());
    saved.erase("CD000001.LOS");
    auto now = CatalogContents();
    now.erase("CD000001.LOS"); // the lost remark is listed before the files are replaced
    EXPECT_EQ(now, saved);
}

TEST_F(MediumRescanTest, DescriptionsFillEntriesWithoutARemark) {
    m_medium.WriteFile("README.TXT", "x");
    m_medium.WriteFile("TOOL.ZIP", "x");
    auto medium = Add(m_catalog.Dos("CD000001.DAT"));
    SetRemarks(medium->Info->FileName, {{"\\README.TXT", "Meine Bemerkung"}});
    m_medium.WriteFile("FILES.BBS", "README.TXT Aus der Liste\r\nTOOL.ZIP Ein Werkzeug\r\n");
    m_window.SetAnswer(platform::WM_ASKIMPORT, 1);

    TRescanResult result;
    ASSERT_EQ(RescanMedium(m_run, *medium, 0, &m_window, result), ResultCode::Ok);

    EXPECT_EQ(
        RemarksOf(medium->Info->FileName),
        (TRemarksByPath{{"\\README.TXT", "Meine Bemerkung"}, {"\\TOOL.ZIP", "Ein Werkzeug"}}));
    EXPECT_EQ(result.RemarksCarried, 1);
    EXPECT_FALSE(fs::exists(m_catalog.Host("CD000001.LOS")));
}

// An update that ends at any of its file calls (a crash, a kill): the next reader of the medium
// finds the old tree with the old remarks on their entries or the new tree with the remarks
// carried over, never the new tree under the old remarks file (whose keys name other entries
// there). A remark lost to the new tree is in the .LOS file whenever the new tree is there.
TEST_F(MediumRescanTest, ACrashAtAnyCallLeavesTheOldMediumOrTheNewOneWhole) {
    auto medium = AddWithRemarks();
    ChangeTree();
    const std::string dataPath = medium->Info->FileName;
    const auto before = CatalogContents();
    const TRemarksByPath oldRemarks = RemarksOf(dataPath);
    const auto restore = [&] {
        for (const auto& entry : fs::directory_iterator(m_catalog.HostDir()))
            fs::remove(entry.path());
        for (const auto& [name, contents] : before)
            m_catalog.WriteFile(name, contents);
    };
    const auto update = [&] {
        TRescanResult result;
        return RescanMedium(m_run, *medium, 0, nullptr, result);
    };
    const int calls = testsupport::CountFileCalls([&] { EXPECT_EQ(update(), ResultCode::Ok); });
    const std::string newData = m_catalog.ReadFile("CD000001.DAT");
    const TRemarksByPath newRemarks = RemarksOf(dataPath);
    ASSERT_NE(newRemarks, oldRemarks);
    restore();
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("crash at call " + std::to_string(n));
        EXPECT_TRUE(testsupport::CrashAtFileCall(n, [&] { update(); }));
        TMediumIndex index;
        ASSERT_EQ(ReadMediumIndex(dataPath, index), ResultCode::Ok); // the next reader
        const std::string data = m_catalog.ReadFile("CD000001.DAT");
        ASSERT_TRUE(data == newData || data == before.at("CD000001.DAT"));
        const bool isNew = data == newData;
        EXPECT_EQ(RemarksOf(dataPath), isNew ? newRemarks : oldRemarks);
        if (isNew) {
            EXPECT_NE(m_catalog.ReadFile("CD000001.LOS").find("Der alte Plan"), std::string::npos);
        }
        EXPECT_FALSE(m_catalog.Exists("CD000001.JNL"));
        restore();
    }
}

// Two updates of one medium and adds of others, in three processes at once: an update either
// stores the medium whole or gives up with -4 and changes nothing, and every add stores its
// medium; afterwards every medium reads and the remarks are on their paths.
TEST_F(MediumRescanTest, UpdatesAndAddsAtOnceNeverMixTheirFiles) {
    auto medium = AddWithRemarks();
    ChangeTree();
    TRescanResult result;
    ASSERT_EQ(RescanMedium(m_run, *medium, 0, nullptr, result), ResultCode::Ok);
    const std::string dataPath = medium->Info->FileName;
    const TRemarksByPath remarks = RemarksOf(dataPath);
    constexpr int kRounds = 8;
    const auto inChild = [&](int which) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child != 0) return child;
        int stored = 0;
        for (int round = 0; round < kRounds; ++round) {
            TMediumScan run;
            ResultCode code = ResultCode::Ok;
            if (which < 2) {
                TRescanResult rescan;
                code = RescanMedium(run, *medium, 0, nullptr, rescan);
            } else {
                TMediumHeader header = NewMediumHeader('e');
                header.Name = "Neu";
                std::string path = m_catalog.Dos("CD000002.DAT");
                code = run.CreateMediumFiles(header, nullptr, path);
            }
            if (code == ResultCode::Ok)
                ++stored;
            else if (code != ResultCode::CannotWrite || which == 2)
                ::_exit(100);
        }
        ::_exit(stored);
    };
    const pid_t children[] = {inChild(0), inChild(1), inChild(2)};
    int updates = 0;
    for (int i = 0; i < 3; ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_LE(WEXITSTATUS(status), kRounds) << "child " << i << " failed otherwise";
        if (i < 2) updates += WEXITSTATUS(status);
        if (i == 2) {
            EXPECT_EQ(WEXITSTATUS(status), kRounds);
        }
    }
    EXPECT_GE(updates, 1);
    EXPECT_EQ(RemarksOf(dataPath), remarks);
    std::vector<std::string> leftovers;
    int media = 0;
    for (const auto& [name, contents] : CatalogContents()) {
        if (name.ends_with(".DAT")) {
            ++media;
            TMediumIndex index;
            EXPECT_EQ(ReadMediumIndex(m_catalog.Dos(name), index), ResultCode::Ok) << name;
        } else if (!name.ends_with(".CMT") && !name.ends_with(".IDX") && !name.ends_with(".LOS")) {
            leftovers.push_back(name);
        }
    }
    EXPECT_EQ(media, 1 + kRounds);
    EXPECT_TRUE(leftovers.empty()) << leftovers.front();
}

// A tree given as paths in file order, as an index: a directory's path ends with a backslash,
// a file belongs to the directory before it.
TMediumIndex IndexOf(const std::vector<std::string>& entries) {
    TMediumIndex index;
    index.AddDir(0, "\\");
    for (const std::string& entry : entries) {
        const auto level = static_cast<std::uint8_t>(std::count(entry.begin(), entry.end(), '\\'));
        const std::size_t start = entry.find_last_of('\\', entry.size() - 2) + 1;
        if (entry.back() == '\\') {
            index.AddDir(level, std::string_view(entry).substr(start, entry.size() - 1 - start));
            continue;
        }
        const std::string name = entry.substr(start);
        index.AddFile(name.size(), 1, 0, 0x20, [&name](char* out) {
            name.copy(out, name.size());
            return name.size();
        });
    }
    return index;
}

using TKeysAndTexts = std::vector<std::tuple<std::int32_t, std::int32_t, std::string>>;

// The remarks of a list as (directory number, file number, text) in list order.
TKeysAndTexts KeysAndTexts(const TFileCommentList& remarks) {
    TKeysAndTexts keys;
    for (std::int32_t i = 0; i < remarks.Count(); ++i)
        keys.emplace_back(remarks.Comment(i)->DirNo, remarks.Comment(i)->FileNo,
                          std::string(remarks.Comment(i)->Text));
    return keys;
}

// Exact paths win over a-z folded ones, a directory's remark never goes to a file of its path,
// and the files of a catalog written elsewhere need not be in name order.
TEST(RemarkCarryOverTest, ExactPathsFirstThenFoldedOnesOfTheSameKind) {
    const TMediumIndex before =
        IndexOf({"b.txt", "A.TXT", "Docs\\", "Docs\\a.txt", "Docs\\Notes\\"});
    TFileCommentList remarks;
    remarks.SetComment(1, 0, "b");     // \b.txt
    remarks.SetComment(1, 1, "A");     // \A.TXT
    remarks.SetComment(2, -1, "Docs"); // the directory \Docs
    remarks.SetComment(2, 0, "a");     // \Docs\a.txt
    remarks.SetComment(3, -1, "N");    // the directory \Docs\Notes
    remarks.SetComment(9, -1, "?");    // no such directory
    const TMediumIndex after =
        IndexOf({"a.txt", "A.TXT", "B.TXT", "DOCS\\", "DOCS\\A.TXT", "Docs\\", "Docs\\Notes"});

    TFileCommentList carried;
    std::vector<TLostRemark> lost;
    ASSERT_EQ(CarryRemarksOver(before, remarks, after, 'e', carried, lost), ResultCode::Ok);

    EXPECT_EQ(KeysAndTexts(carried), (TKeysAndTexts{
                                         {1, 1, "A"}, // \A.TXT exactly, though \a.txt comes first
                                         {1, 2, "b"}, // \B.TXT by the folded path
                                         {2, 0, "a"}, // \DOCS\A.TXT: \Docs\ holds no a.txt
                                         {3, -1, "Docs"}, // \Docs\ exactly
                                     }));
    // \Docs\Notes\ is a file now; a remark without an entry has no path.
    EXPECT_EQ(lost, (std::vector<TLostRemark>{{"", "?"}, {"E:\\Docs\\Notes", "N"}}));
}

// A remark deep in the tree is found past directories without remarks, and the walk goes on
// with the directories that follow a subtree holding none.
TEST(RemarkCarryOverTest, RemarksBelowDirectoriesWithoutRemarksAreFound) {
    const TMediumIndex before = IndexOf({"A\\", "A\\B\\", "A\\B\\C\\", "A\\B\\C\\f.txt", "X\\",
                                         "X\\Y\\", "Z\\", "Z\\g.txt", "Z\\h.txt"});
    TFileCommentList remarks;
    remarks.SetComment(4, -1, "C"); // the directory \A\B\C
    remarks.SetComment(4, 0, "f");  // \A\B\C\f.txt
    remarks.SetComment(7, 1, "h");  // \Z\h.txt
    const TMediumIndex after =
        IndexOf({"A\\", "A\\Q\\", "A\\Q\\R\\", "A\\Q\\R\\f.txt", "A\\B\\", "A\\B\\C\\",
                 "A\\B\\C\\f.txt", "X\\", "X\\Y\\", "X\\Y\\h.txt", "z\\", "z\\g.txt", "z\\H.TXT"});

    TFileCommentList carried;
    std::vector<TLostRemark> lost;
    ASSERT_EQ(CarryRemarksOver(before, remarks, after, 'e', carried, lost), ResultCode::Ok);

    EXPECT_EQ(KeysAndTexts(carried),
              (TKeysAndTexts{
                  {6, -1, "C"}, // \A\B\C after \A\Q and its subtree
                  {6, 0, "f"},  // not \A\Q\R\f.txt of the same name
                  {9, 1, "h"},  // \z\H.TXT by the folded path, after the subtree of \X
              }));
    EXPECT_TRUE(lost.empty());
}

// In a tree read again unchanged every remark keeps its key, but one naming no entry; where two
// entries of one directory may share a name the general carry-over must decide.
TEST(RemarkCarryOverTest, AnUnchangedTreeKeepsTheKeysOfPathsNamedOnce) {
    TFileCommentList remarks;
    remarks.SetComment(1, 1, "b");
    remarks.SetComment(1, 7, "?");
    remarks.SetComment(2, -1, "D");
    remarks.SetComment(2, 0, "c");
    remarks.SetComment(4, -1, "F");
    TFileCommentList carried;
    std::vector<TLostRemark> lost;
    ASSERT_TRUE(KeepRemarkKeys(IndexOf({"a.txt", "b.txt", "D\\", "D\\c.txt", "D\\E\\", "F\\"}),
                               remarks, carried, lost));
    EXPECT_EQ(KeysAndTexts(carried),
              (TKeysAndTexts{{1, 1, "b"}, {2, -1, "D"}, {2, 0, "c"}, {4, -1, "F"}}));
    EXPECT_EQ(lost, (std::vector<TLostRemark>{{"", "?"}}));

    // Names cut to the record's length can meet.
    const struct {
        std::vector<std::string> Tree;
        std::int32_t DirNo, FileNo;
    } shared[] = {
        {{"a", "a", "b"}, 1, 1},
        {{"D\\", "D\\f", "D\\", "D\\f"}, 3, 0},
        {{"D\\", "D\\f", "D\\", "D\\f"}, 3, -1},
    };
    for (const auto& c : shared) {
        TFileCommentList one;
        one.SetComment(c.DirNo, c.FileNo, "x");
        TFileCommentList none;
        EXPECT_FALSE(KeepRemarkKeys(IndexOf(c.Tree), one, none, lost)) << c.DirNo << c.FileNo;
        EXPECT_EQ(none.Count(), 0);
    }
    EXPECT_EQ(lost.size(), 1u);
}

// Files of a catalog written elsewhere need not be in name order; a directory that is gone or
// new counts with everything below it.
TEST(MediumDiffTest, NamesAreComparedInNameOrderAndSubtreesCountWhole) {
    const TMediumIndex before = IndexOf({"z.txt", "a.txt", "D\\", "D\\x", "D\\S\\"});
    const TMediumIndex after = IndexOf({"a.txt", "z.txt", "E\\", "E\\x", "E\\y"});
    EXPECT_EQ(CompareMediumTrees(before, after), (TMediumChanges{1, 2, 2, 1, 0}));
    EXPECT_EQ(CompareMediumTrees(after, after), TMediumChanges{});
}

} // namespace
