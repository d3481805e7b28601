// Two files put in place of their old ones as a pair (a data file and the remarks file keyed to
// it): whichever file call fails, wherever the process ends, and whoever reads the pair next,
// the directory shows both old files or both new ones, never one of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/FileCallFault.h"
#include "platform/FilePair.h"
#include "platform/UnpublishedFile.h"
#include "tests/platform/UnpublishedFileFixture.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TempDrive.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr const char* kData = "CD000001.DAT";
constexpr const char* kRemarks = "CD000001.CMT";
constexpr const char* kRecord = "CD000001.JNL";

class FilePairTest : public testsupport::UnpublishedFileFixture {
protected:
    // The names of the pair alone.
    std::vector<std::string> PairNames(bool withRemarks) const {
        return withRemarks ? std::vector<std::string>{kRemarks, kData}
                           : std::vector<std::string>{kData};
    }

    // Only the old data file, with its remarks file or without.
    void PutBack(bool hadRemarks) {
        m_hadRemarks = hadRemarks;
        for (const auto& entry : fs::directory_iterator(m_drive.HostDir()))
            fs::remove(entry.path());
        m_drive.WriteFile(kData, "old data");
        if (hadRemarks) m_drive.WriteFile(kRemarks, "old remarks");
    }

    // Writes the new pair and puts it in place, as an update of a medium does; a pair that
    // cannot be written whole is not published. Keeps the error in m_error.
    bool PublishNew(const std::function<bool()>& unchanged = {}) {
        const HFILE data = CreateUnpublishedFile(m_drive.Dos());
        const HFILE remarks = CreateUnpublishedFile(m_drive.Dos());
        EXPECT_NE(data, HFILE_ERROR);
        EXPECT_NE(remarks, HFILE_ERROR);
        const bool published = _lwrite(data, "new data", 8) == 8 &&
                               _lwrite(remarks, "new remarks", 11) == 11 &&
                               PublishFilesReplacing(data, m_drive.Dos(kData), remarks,
                                                     m_drive.Dos(kRemarks), unchanged);
        m_error = LastDosError();
        _lclose(data);
        _lclose(remarks);
        return published;
    }

    // "old", "new", or what the names show instead.
    std::string Shown() const {
        const std::string data = m_drive.Exists(kData) ? m_drive.ReadFile(kData) : "(none)";
        const std::string remarks =
            m_drive.Exists(kRemarks) ? m_drive.ReadFile(kRemarks) : "(none)";
        if (data == "new data" && remarks == "new remarks") return "new";
        if (data == "old data" && remarks == (m_hadRemarks ? "old remarks" : "(none)"))
            return "old";
        return data + " / " + remarks;
    }
    // What a crash or failure left: a pair shown mixed is never without its record.
    void ExpectWholeOrRecorded() const {
        const std::string shown = Shown();
        if (shown != "old" && shown != "new") {
            EXPECT_TRUE(m_drive.Exists(kRecord)) << "a mixed pair without its record: " << shown;
        }
    }
    // After the next reader: one pair whole, its record gone.
    void ExpectSettled() const {
        const std::string shown = Shown();
        EXPECT_TRUE(shown == "old" || shown == "new") << shown;
        EXPECT_FALSE(m_drive.Exists(kRecord));
    }
    // Lets the stand-ins a crash left grow old enough to be proven dead, and clears them.
    void ClearLeftovers() const {
        for (const std::string& name : Names())
            if (name.starts_with("~VT"))
                fs::last_write_time(m_drive.Host(name),
                                    fs::file_time_type::clock::now() - std::chrono::hours(1));
        ClearDeadUnpublishedFiles(m_drive.Dos());
    }

    bool m_hadRemarks = true;
    DosError m_error = kDosOk;
};

TEST_P(FilePairTest, AFailingCallAnywhereLeavesOnePairWholeOnceTheNextReaderSettlesIt) {
    for (const bool hadRemarks : {true, false}) {
        SCOPED_TRACE(hadRemarks ? "with remarks before" : "without remarks before");
        PutBack(hadRemarks);
        bool published = false;
        const int calls = testsupport::CountFileCalls([&] { published = PublishNew(); });
        ASSERT_TRUE(published);
        EXPECT_EQ(Shown(), "new");
        EXPECT_EQ(Names(), PairNames(true));
        PutBack(hadRemarks);
        testsupport::ForEachFailingFileCall(
            calls, [&] { published = PublishNew(); },
            [&](const testsupport::FileCallFailure& failure) {
                if (published) {
                    EXPECT_EQ(Shown(), "new") << "success is the new pair";
                }
                ExpectWholeOrRecorded();
                // A reader of either file settles what the run left.
                SettleFilePair(m_drive.Dos(failure.N % 2 ? kData : kRemarks));
                ExpectSettled();
                if (published) {
                    EXPECT_EQ(Shown(), "new");
                }
                EXPECT_EQ(Names(), PairNames(hadRemarks || Shown() == "new"));
                PutBack(hadRemarks);
            });
    }
}

// The run ends at each of its file calls; the next reader (of the data file, of the remarks
// file, or the cleanup of the directory) may end at each of its own as well, and the one after
// it too. Each leaves a whole pair or the record to make it whole; once settled nothing else is
// left.
TEST_P(FilePairTest, ACrashAtAnyCallOfTheRunOrOfTheReadersAfterItLeavesOnePairWhole) {
    for (const bool hadRemarks : {true, false}) {
        SCOPED_TRACE(hadRemarks ? "with remarks before" : "without remarks before");
        PutBack(hadRemarks);
        const int calls = testsupport::CountFileCalls([&] { EXPECT_TRUE(PublishNew()); });
        PutBack(hadRemarks);
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE("crash at call " + std::to_string(n));
            EXPECT_TRUE(testsupport::CrashAtFileCall(n, [&] { PublishNew(); }));
            ExpectWholeOrRecorded();
            const std::function<void()> readers[] = {
                [&] { SettleFilePair(m_drive.Dos(kData)); },
                [&] { SettleFilePair(m_drive.Dos(kRemarks)); },
                [&] { ClearDeadUnpublishedFiles(m_drive.Dos()); }};
            const std::function<void()>& reader = readers[n % 3];
            for (int m = 1; testsupport::CrashAtFileCall(m, reader); ++m) {
                SCOPED_TRACE("the reader crashed at call " + std::to_string(m));
                ExpectWholeOrRecorded();
            }
            ExpectSettled();
            ClearLeftovers();
            EXPECT_EQ(Names(), PairNames(hadRemarks || Shown() == "new"));
            PutBack(hadRemarks);
        }
    }
}

// While a run puts its pair in place, readers and the cleanup leave its files alone, and a
// second run with a pair of the same names finds the record taken and changes nothing.
TEST_P(FilePairTest, ALiveRunsPairIsLeftToItAndASecondRunIsRefused) {
    PutBack(true);
    bool inside = false;
    bool checked = false;
    {
        const ScopedFileCallHook hook([&](FileCall call, std::size_t&) {
            if (call != FileCall::Rename || inside || checked) return 0;
            inside = true;
            const std::vector<std::string> names = Names();
            EXPECT_TRUE(m_drive.Exists(kRecord));
            SettleFilePair(m_drive.Dos(kData));
            ClearLeftovers();
            EXPECT_FALSE(PublishNew());
            EXPECT_EQ(m_error, kDosFileExists);
            EXPECT_EQ(Names(), names);
            inside = false;
            checked = true;
            return 0;
        });
        EXPECT_TRUE(PublishNew());
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(Shown(), "new");
    EXPECT_EQ(Names(), PairNames(true));
}

TEST_P(FilePairTest, ARunWhoseOldFilesChangedMeanwhileGivesUp) {
    PutBack(true);
    EXPECT_FALSE(PublishNew([] { return false; }));
    EXPECT_EQ(m_error, kDosAccessDenied);
    EXPECT_EQ(Shown(), "old");
    EXPECT_EQ(Names(), PairNames(true));
}

// A file under a record's name that is no record of a pair of plain names of its own directory
// is left alone, and so is everything it names.
TEST_P(FilePairTest, ARecordNamingAnythingButThePairsOwnFilesIsLeftAlone) {
    PutBack(true);
    const testsupport::ScratchDir elsewhere;
    elsewhere.Write("VICTIM.TXT", "someone else's");
    const auto id = [](const std::string& path) {
        const std::optional<HostFileId> found = HostFileIdOf(path);
        EXPECT_TRUE(found.has_value()) << path;
        return found ? std::to_string(found->Device) + ":" + std::to_string(found->Inode) : "";
    };
    const std::string victim = id(elsewhere.Path("VICTIM.TXT"));
    const std::string data = id(m_drive.Host(kData));
    const std::string remarks = id(m_drive.Host(kRemarks));
    const std::string outside = fs::relative(elsewhere.Path("VICTIM.TXT"), m_drive.HostDir());
    const std::string second = std::string(kRemarks) + "\t~VT0000000000000002.TMP\t1:1\t" + remarks;
    const std::vector<std::string> records = {
        "not a record",
        // A stand-in outside the directory, a target outside it, a stand-in of another form.
        "VTPAIR 1\n" + std::string(kData) + "\t" + outside + "\t" + victim + "\t" + data + "\n" +
            second + "\n",
        "VTPAIR 1\n" + outside + "\t~VT0000000000000001.TMP\t1:1\t" + victim + "\n" + second + "\n",
        "VTPAIR 1\n" + std::string(kData) + "\tOTHER.TXT\t1:1\t" + data + "\n" + second + "\n",
        // One member only.
        "VTPAIR 1\n" + second + "\n",
    };
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        m_drive.WriteFile(kRecord, record);
        SettleFilePair(m_drive.Dos(kData));
        ClearDeadUnpublishedFiles(m_drive.Dos());
        EXPECT_EQ(m_drive.ReadFile(kRecord), record);
        EXPECT_EQ(Shown(), "old");
        EXPECT_EQ(m_drive.ReadFile(outside), "someone else's");
    }
    // A link under the record's name is never followed.
    fs::remove(m_drive.Host(kRecord));
    fs::create_symlink(elsewhere.Path("VICTIM.TXT"), m_drive.Host(kRecord));
    SettleFilePair(m_drive.Dos(kData));
    EXPECT_EQ(Shown(), "old");
    EXPECT_TRUE(fs::is_symlink(m_drive.Host(kRecord)));
}

TEST(FilePairRecordTest, ARecordReadsBackAsThePairItWasWrittenFrom) {
    const FilePair pair{
        "/catalog",
        {PairMember{"CD000001.DAT", "~VT0123456789ABCDEF.TMP", {2049, 77}, {{2049, 12}}},
         PairMember{"CD000001.CMT", "~VTFEDCBA9876543210.TMP", {2049, 78}, {}}}};
    const std::optional<FilePair> read = DecodePairRecord(EncodePairRecord(pair), "/catalog");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Members, pair.Members);
    EXPECT_EQ(PairRecordPathOf("/catalog/CD000001.DAT"), "/catalog/CD000001.JNL");
    EXPECT_EQ(PairRecordPathOf("/cat.d/NONAME"), "/cat.d/NONAME.JNL");
}

INSTANTIATE_TEST_SUITE_P(Forms, FilePairTest, testing::Values(true, false), FilePairTest::FormName);

} // namespace
