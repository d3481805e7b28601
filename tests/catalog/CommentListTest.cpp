#include "catalog/CommentList.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Charset.h"
#include "platform/DosFile.h"
#include "platform/LittleEndian.h"
#include "tests/support/DataFileBytes.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/TempDrive.h"
#include "tests/support/WriteFailure.h"

namespace fs = std::filesystem;

namespace {

using testsupport::RemarkRecordBytes;

using testsupport::WriteFailureAfter;

using KeyText = std::tuple<std::int32_t, std::int32_t, std::string>;

std::vector<KeyText> Contents(const TFileCommentList& list) {
    std::vector<KeyText> contents;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TCommentRecord* record = list.Comment(i);
        contents.emplace_back(record->DirNo, record->FileNo, record->Text);
    }
    return contents;
}

// Keys strictly ascending and every text non-empty, with a zero byte behind it.
void ExpectInvariant(const TFileCommentList& list) {
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TCommentRecord* record = list.Comment(i);
        EXPECT_FALSE(record->Text.empty());
        EXPECT_EQ(record->Text.data()[record->Text.size()], '\0') << "at " << i;
        if (i == 0) continue;
        const TCommentRecord* before = list.Comment(i - 1);
        EXPECT_TRUE(std::tie(before->DirNo, before->FileNo) <
                    std::tie(record->DirNo, record->FileNo))
            << "at " << i;
    }
}

const std::string kHeader = testsupport::RemarksFileHeader();

TEST(CommentList, KeysStayInOrderAndTextsAreSetReplacedAndDeleted) {
    TFileCommentList list;
    EXPECT_FALSE(list.Modified());
    EXPECT_EQ(list.SetComment(6, -1, "six"), 0);
    EXPECT_EQ(list.SetComment(5, 0, "five/0"), 0);
    EXPECT_EQ(list.SetComment(5, -1, "five"), 0);
    EXPECT_EQ(list.SetComment(5, 1, std::string("cut\0here", 8)), 2);
    EXPECT_TRUE(list.Modified());
    ExpectInvariant(list);
    EXPECT_EQ(
        Contents(list),
        (std::vector<KeyText>{{5, -1, "five"}, {5, 0, "five/0"}, {5, 1, "cut"}, {6, -1, "six"}}));

    std::int32_t index = -1;
    EXPECT_TRUE(list.FindComment(5, 0, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.FindComment(5, 7, index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(list.FindComment(-3, 0, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(list.FindComment(9, -1, index));
    EXPECT_EQ(index, 4);

    list.SetModified(false);
    EXPECT_EQ(list.SetComment(7, 2, ""), 4); // nothing to delete: no change, but modified
    EXPECT_TRUE(list.Modified());
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.SetComment(5, 0, "replaced"), 1);
    EXPECT_EQ(list.SetComment(5, 1, std::string_view()), 2);
    ExpectInvariant(list);
    EXPECT_EQ(Contents(list),
              (std::vector<KeyText>{{5, -1, "five"}, {5, 0, "replaced"}, {6, -1, "six"}}));
    EXPECT_EQ(list.Status(), 0);
}

class CommentFileTest : public ::testing::Test {
protected:
    testsupport::TempDrive m_drive{'K'};
    std::string Path() const { return m_drive.Dos("CD000001.CMT"); }
};

TEST_F(CommentFileTest, SaveWritesTheFormatAndLoadReadsItBack) {
    TFileCommentList list;
    list.SetComment(1, -1, "Wurzel");
    list.SetComment(1, 0, "Zeile 1\r\nZeile 2 mit \xC3\xA4");
    list.SetComment(300, 70000, "x");
    list.SetComment(2, -1, "B");

    ASSERT_EQ(list.SaveToFile(Path()), ResultCode::Ok);
    EXPECT_FALSE(list.Modified());
    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"),
              kHeader + RemarkRecordBytes(1, -1, "Wurzel") +
                  RemarkRecordBytes(1, 0, "Zeile 1\r\nZeile 2 mit \xC3\xA4") +
                  RemarkRecordBytes(2, -1, "B") + RemarkRecordBytes(300, 70000, "x"));
    EXPECT_FALSE(m_drive.Exists("CD000001.CMT.TMP"));

    TFileCommentList loaded;
    loaded.SetComment(9, 9, "dropped by the load");
    EXPECT_EQ(loaded.LoadFromFile(Path()), ResultCode::Ok);
    EXPECT_FALSE(loaded.Modified());
    EXPECT_EQ(Contents(loaded), Contents(list));
}

// A medium's remarks: none without a remarks file; a remarks file that is there but cannot be
// opened (here a FIFO, which the loader never opens) is an error, so nobody saves over it.
TEST_F(CommentFileTest, MediumRemarksAreEmptyOnlyWithoutARemarksFile) {
    TFileCommentList remarks;
    remarks.SetComment(1, -1, "left from before");
    EXPECT_EQ(remarks.LoadMediumRemarks(Path()), ResultCode::Ok);
    EXPECT_EQ(remarks.Count(), 0);

    m_drive.WriteFile("CD000001.CMT", kHeader + RemarkRecordBytes(1, -1, "Wurzel"));
    EXPECT_EQ(remarks.LoadMediumRemarks(Path()), ResultCode::Ok);
    EXPECT_EQ(Contents(remarks), (std::vector<KeyText>{{1, -1, "Wurzel"}}));

    std::filesystem::remove(m_drive.Host("CD000001.CMT"));
    ASSERT_EQ(::mkfifo(m_drive.Host("CD000001.CMT").c_str(), 0644), 0);
    EXPECT_EQ(remarks.LoadMediumRemarks(Path()), ResultCode::CannotOpen);
}

TEST_F(CommentFileTest, TextsBeyond31991BytesAreCutOnACharacterBoundary) {
    TFileCommentList list;
    list.SetComment(1, -1, std::string(31991, 'a'));
    list.SetComment(1, 0, std::string(32000, 'b'));
    list.SetComment(1, 1,
                    std::string(31990, 'c') + "\xE2\x82\xAC"); // the euro sign crosses the limit
    list.SetComment(1, 2, "after");
    ASSERT_EQ(list.SaveToFile(Path()), ResultCode::Ok);
    EXPECT_EQ(fs::file_size(m_drive.Host("CD000001.CMT")),
              32u + 32000u + 32000u + (8u + 31990u + 1u) + (8u + 5u + 1u));

    TFileCommentList loaded;
    ASSERT_EQ(loaded.LoadFromFile(Path()), ResultCode::Ok);
    EXPECT_EQ(Contents(loaded), (std::vector<KeyText>{{1, -1, std::string(31991, 'a')},
                                                      {1, 0, std::string(31991, 'b')},
                                                      {1, 1, std::string(31990, 'c')},
                                                      {1, 2, "after"}}));
}

// Loads with the smallest blocks, whose ends fall at every kind of place in a record: the first
// record is sized so that the first block ends `left` bytes behind it (inside the next key, right
// after it, inside the next text or exactly at the record's end). A save writes the file again.
TEST_F(CommentFileTest, RecordsCrossingBlockEndsAreReadWholeAndSavedAgain) {
    for (const std::size_t left : {0u, 4u, 8u, 9u, 20u}) {
        SCOPED_TRACE(left);
        std::string bytes =
            kHeader + RemarkRecordBytes(0, -1, std::string(kMaxCommentRecord - 32 - 9 - left, 'k'));
        std::vector<KeyText> expected{{0, -1, std::string(kMaxCommentRecord - 32 - 9 - left, 'k')}};
        std::uint32_t seed = 1;
        for (std::int32_t i = 0; i < 400; ++i) {
            seed = seed * 1103515245u + 12345u;
            const std::string text(1 + (seed >> 16) % 1200, static_cast<char>('a' + i % 26));
            bytes += RemarkRecordBytes(i / 3 + 1, i % 3 - 1, text);
            expected.emplace_back(i / 3 + 1, i % 3 - 1, text);
        }
        ASSERT_GT(bytes.size(), 5 * kMaxCommentRecord);
        m_drive.WriteFile("CD000001.CMT", bytes);

        TFileCommentList loaded(kMaxCommentRecord);
        ASSERT_EQ(loaded.LoadFromFile(Path()), ResultCode::Ok);
        EXPECT_EQ(Contents(loaded), expected);
        ExpectInvariant(loaded);
        ASSERT_EQ(loaded.SaveToFile(m_drive.Dos("COPY.CMT")), ResultCode::Ok);
        EXPECT_EQ(m_drive.ReadFile("COPY.CMT"), bytes);
    }
}

// After a load, the list holds records of the load and records of SetComment side by side; a save
// writes both in key order and drops what the file had but the list no longer holds.
TEST_F(CommentFileTest, EditsAfterALoadAreSavedBesideTheLoadedRecords) {
    m_drive.WriteFile("CD000001.CMT",
                      kHeader + RemarkRecordBytes(1, -1, "eins") + RemarkRecordBytes(1, 0, "") +
                          RemarkRecordBytes(1, 1, "zwei") + RemarkRecordBytes(2, -1, "drei") +
                          RemarkRecordBytes(3, -1, "vier") + RemarkRecordBytes(5, -1, "fünf") +
                          RemarkRecordBytes(6, -1, "sechs") + RemarkRecordBytes(7, -1, "sieben"));
    TFileCommentList list;
    ASSERT_EQ(list.LoadFromFile(Path()), ResultCode::Ok);
    EXPECT_EQ(list.SetComment(3, -1, ""), 3);
    EXPECT_EQ(list.SetComment(6, -1, "sechs, neu"), 4);
    EXPECT_EQ(list.SetComment(5, 3, "neu"), 4);
    list.Delete(6); // the list's own deletion disposes of loaded and set records alike
    EXPECT_EQ(list.SetComment(8, -1, "acht"), 6);
    list.Delete(6);
    EXPECT_EQ(list.SetComment(0, -1, "null"), 0);
    ExpectInvariant(list);
    ASSERT_EQ(list.SaveToFile(Path()), ResultCode::Ok);
    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"),
              kHeader + RemarkRecordBytes(0, -1, "null") + RemarkRecordBytes(1, -1, "eins") +
                  RemarkRecordBytes(1, 1, "zwei") + RemarkRecordBytes(2, -1, "drei") +
                  RemarkRecordBytes(5, -1, "fünf") + RemarkRecordBytes(5, 3, "neu") +
                  RemarkRecordBytes(6, -1, "sechs, neu"));

    // Out of order with a key twice: saved sorted, the last of the key kept.
    m_drive.WriteFile("CD000001.CMT",
                      kHeader + RemarkRecordBytes(2, 0, "b") + RemarkRecordBytes(1, 0, "a") +
                          RemarkRecordBytes(2, 0, "c") + RemarkRecordBytes(3, 0, "d"));
    ASSERT_EQ(list.LoadFromFile(Path()), ResultCode::Ok);
    ASSERT_EQ(list.SaveToFile(Path()), ResultCode::Ok);
    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), kHeader + RemarkRecordBytes(1, 0, "a") +
                                                    RemarkRecordBytes(2, 0, "c") +
                                                    RemarkRecordBytes(3, 0, "d"));

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SetComment(7, -1, "sieben"), 0);
    EXPECT_EQ(Contents(list), (std::vector<KeyText>{{7, -1, "sieben"}}));
    EXPECT_EQ(list.Status(), 0);
}

// Two records a load finds out of order, whether the keys differ in the file's sign, the
// directory's sign or at the ends of the number range, or not at all (the second one stays).
TEST_F(CommentFileTest, KeysOutOfOrderAtTheEndsOfTheirRangeAreSorted) {
    constexpr std::int32_t kLeast = INT32_MIN, kMost = INT32_MAX;
    const std::pair<KeyText, KeyText> cases[] = {
        {{1, 0, "a"}, {1, -1, "b"}},
        {{1, -1, "a"}, {-1, 5, "b"}},
        {{kMost, kLeast, "a"}, {kLeast, kMost, "b"}},
        {{0, kMost, "a"}, {0, kLeast, "b"}},
        {{kLeast, kLeast, "a"}, {kLeast, kLeast, "b"}},
    };
    for (const auto& [first, second] : cases) {
        const auto bytes = [](const KeyText& key) {
            return RemarkRecordBytes(std::get<0>(key), std::get<1>(key), std::get<2>(key));
        };
        m_drive.WriteFile("CD000001.CMT", kHeader + bytes(first) + bytes(second));
        TFileCommentList list;
        ASSERT_EQ(list.LoadFromFile(Path()), ResultCode::Ok);
        const bool sameKey =
            std::get<0>(first) == std::get<0>(second) && std::get<1>(first) == std::get<1>(second);
        const std::vector<KeyText> sorted =
            sameKey ? std::vector<KeyText>{second} : std::vector<KeyText>{second, first};
        EXPECT_EQ(Contents(list), sorted) << std::get<0>(first) << " " << std::get<1>(first);
    }
}

// Remarks written on the original platform are Windows-1252: they load converted, in memory
// only, and a save for another reason writes every record whole, in the order of its key.
TEST_F(CommentFileTest, RemarksThatAreNotUtf8LoadAsWindows1252) {
    const std::string stored = kHeader + RemarkRecordBytes(1, -1, "eins") +
                               RemarkRecordBytes(1, 0, "f\xFCr") + RemarkRecordBytes(1, 1, "zwei") +
                               RemarkRecordBytes(2, -1, "\x84zitat\x93") +
                               RemarkRecordBytes(3, -1, "für");
    m_drive.WriteFile("CD000001.CMT", stored);
    TFileCommentList list;
    ASSERT_EQ(list.LoadFromFile(Path()), ResultCode::Ok);
    EXPECT_EQ(
        Contents(list),
        (std::vector<KeyText>{
            {1, -1, "eins"}, {1, 0, "für"}, {1, 1, "zwei"}, {2, -1, "„zitat“"}, {3, -1, "für"}}));
    ExpectInvariant(list);
    EXPECT_FALSE(list.Modified());
    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), stored);

    EXPECT_EQ(list.SetComment(4, -1, "vier"), 5);
    ASSERT_EQ(list.SaveToFile(Path()), ResultCode::Ok);
    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"),
              kHeader + RemarkRecordBytes(1, -1, "eins") + RemarkRecordBytes(1, 0, "für") +
                  RemarkRecordBytes(1, 1, "zwei") + RemarkRecordBytes(2, -1, "„zitat“") +
                  RemarkRecordBytes(3, -1, "für") + RemarkRecordBytes(4, -1, "vier"));
}

// The records of a remarks file read one by one, as the format describes them: each ends at
// the first zero byte behind its key, a cut one at the end is dropped, empty texts are skipped,
// texts that are not UTF-8 are Windows-1252, and of a key given twice the last one counts.
std::vector<KeyText> RecordByRecord(const std::string& bytes) {
    std::vector<KeyText> records;
    std::size_t pos = kCommentFileHeaderSize;
    while (bytes.size() - pos > kCommentRecordKeySize) {
        const std::size_t end = bytes.find('\0', pos + kCommentRecordKeySize);
        if (end == std::string::npos) break;
        const std::string text = bytes.substr(pos + 8, end - pos - 8);
        if (!text.empty())
            records.emplace_back(GetLE32Signed(bytes.data() + pos),
                                 GetLE32Signed(bytes.data() + pos + 4),
                                 platform::CutUtf8(platform::WindowsToAnsi(text), kMaxCommentText));
        pos = end + 1;
    }
    const auto keyLess = [](const KeyText& a, const KeyText& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    };
    std::stable_sort(records.begin(), records.end(), keyLess);
    std::vector<KeyText> kept;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (i + 1 == records.size() || keyLess(records[i], records[i + 1]))
            kept.push_back(records[i]);
    return kept;
}

// Records of every awkward kind, in key order or with keys out of order and twice.
std::string AwkwardRemarksFile(bool ordered) {
    const std::string longest[] = {
        std::string(kMaxCommentText - 2, 'm') + "ä",
        std::string(kMaxCommentText - 1, 'w') + "\xE4", // longer than the longest once converted
    };
    const std::string others[] = {
        "",
        "Zeile 1\r\nZeile 2\r\n",
        "f\xFCr Windows \x84zitiert\x93",
        "Grüße aus Köln",
        "a",
        "\x80 allein",
        "\xE2\x82\xAC",
    };
    std::string bytes = kHeader;
    std::uint32_t seed = ordered ? 3 : 5;
    for (std::int32_t i = 0; i < 500; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t pick = (seed >> 16) % 64;
        const std::string& text = pick < 4 ? longest[pick % 2] : others[pick % 7];
        if (ordered)
            bytes += RemarkRecordBytes(i / 3 + 1, i % 3 - 1, text);
        else
            bytes += RemarkRecordBytes(1 + (seed >> 8) % 20,
                                       static_cast<std::int32_t>(seed % 5) - 1, text);
    }
    return bytes;
}

// Loads of whole and cut files, in blocks of the default size and of the smallest one, give
// the records of a reading record by record; a save of them loads again alike.
TEST_F(CommentFileTest, LoadsGiveTheRecordsOfAReadingRecordByRecord) {
    for (const bool ordered : {true, false}) {
        const std::string whole = AwkwardRemarksFile(ordered);
        ASSERT_GT(whole.size(), 2 * kMaxCommentRecord * 8); // pieces and blocks end in records
        for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{9},
                                      whole.size() / 3 + 5, whole.size() / 2 + 17}) {
            const std::string bytes = whole.substr(0, whole.size() - cut);
            const std::vector<KeyText> expected = RecordByRecord(bytes);
            ASSERT_GT(expected.size(), 40u);
            m_drive.WriteFile("CD000001.CMT", bytes);
            for (const std::size_t blockSize : {kCommentLoadBlockSize, kMaxCommentRecord}) {
                SCOPED_TRACE(testing::Message() << "ordered " << ordered << ", " << cut
                                                << " bytes cut, blocks of " << blockSize);
                TFileCommentList loaded(blockSize);
                ASSERT_EQ(loaded.LoadFromFile(Path()), ResultCode::Ok);
                EXPECT_EQ(Contents(loaded), expected);
                ExpectInvariant(loaded);
                ASSERT_EQ(loaded.SaveToFile(m_drive.Dos("COPY.CMT")), ResultCode::Ok);
                TFileCommentList again;
                ASSERT_EQ(again.LoadFromFile(m_drive.Dos("COPY.CMT")), ResultCode::Ok);
                EXPECT_EQ(Contents(again), expected);
            }
        }
    }
}

struct LoadCase {
    const char* what;
    std::string bytes;
    ResultCode result;
    std::vector<KeyText> contents;
};

TEST_F(CommentFileTest, DamagedFilesGiveTheirCodeAndNeverLoop) {
    const std::string endless(40000, 'x'); // no end of record within a whole buffer
    const LoadCase cases[] = {
        {"header only", kHeader, ResultCode::Ok, {}},
        {"short header", "VT" + std::string(20, '\0'), ResultCode::CannotRead, {}},
        {"no magic",
         "XY" + std::string(30, '\0') + RemarkRecordBytes(1, -1, "a"),
         ResultCode::BadFormat,
         {}},
        {"ends inside its last record",
         kHeader + RemarkRecordBytes(1, -1, "a") + RemarkRecordBytes(2, -1, "bcd").substr(0, 10),
         ResultCode::Ok,
         {{1, -1, "a"}}},
        {"ends inside a key",
         kHeader + RemarkRecordBytes(1, -1, "a") + std::string("\x05\x00", 2),
         ResultCode::Ok,
         {{1, -1, "a"}}},
        {"a record longer than a buffer",
         kHeader + RemarkRecordBytes(1, -1, "a") + RemarkRecordBytes(2, -1, endless),
         ResultCode::CannotRead,
         {{1, -1, "a"}}},
        {"records out of order",
         kHeader + RemarkRecordBytes(2, 0, "late") + RemarkRecordBytes(1, -1, "one") +
             RemarkRecordBytes(2, 0, "wins") + RemarkRecordBytes(1, 5, "five"),
         ResultCode::Ok,
         {{1, -1, "one"}, {1, 5, "five"}, {2, 0, "wins"}}},
        {"an empty text",
         kHeader + RemarkRecordBytes(1, -1, "") + RemarkRecordBytes(1, 0, "a"),
         ResultCode::Ok,
         {{1, 0, "a"}}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_drive.WriteFile("CD000001.CMT", c.bytes);
        TFileCommentList list;
        EXPECT_EQ(list.LoadFromFile(Path()), c.result);
        EXPECT_EQ(Contents(list), c.contents);
        ExpectInvariant(list);
    }
    TFileCommentList list;
    EXPECT_EQ(list.LoadFromFile(m_drive.Dos("MISSING.CMT")), ResultCode::CannotOpen);
}

TEST_F(CommentFileTest, AFailedSaveKeepsTheOldFile) {
    TFileCommentList old;
    old.SetComment(1, -1, "the old remarks");
    ASSERT_EQ(old.SaveToFile(Path()), ResultCode::Ok);
    const std::string before = m_drive.ReadFile("CD000001.CMT");

    TFileCommentList edited;
    for (std::int32_t i = 0; i < 12000; ++i) // about 590 000 bytes: several write buffers
        edited.SetComment(i + 1, -1, std::string(40, 'n'));
    for (const std::int64_t budget : {0, 20, 40000, 400000}) { // header, first and later buffer
        SCOPED_TRACE(budget);
        WriteFailureAfter failure(budget);
        EXPECT_EQ(edited.SaveToFile(Path()), ResultCode::CannotWrite);
        EXPECT_TRUE(edited.Modified());
        EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), before);
        EXPECT_FALSE(m_drive.Exists("CD000001.CMT.TMP"));
    }
    EXPECT_EQ(edited.SaveToFile(m_drive.Dos("NOWHERE\\CD000001.CMT")), ResultCode::CannotCreate);
}

// Each allocation of a save and of a load fails in turn: the save keeps the old file, the load
// reports -5, and neither throws.
TEST_F(CommentFileTest, RunningOutOfMemoryGivesMinus5AndKeepsTheOldFile) {
    TFileCommentList old;
    old.SetComment(1, -1, "old");
    ASSERT_EQ(old.SaveToFile(Path()), ResultCode::Ok);
    const std::string before = m_drive.ReadFile("CD000001.CMT");
    TFileCommentList edited;
    edited.SetComment(1, -1, std::string(100, 'n'));
    edited.SetComment(2, 0, "x");
    testsupport::ForEachAllocationFailure([&](testsupport::AllocationFailureRun& run) {
        const ResultCode result = run.Failing([&] { return edited.SaveToFile(Path()); });
        if (!run.Failed()) return;
        EXPECT_EQ(result, ResultCode::NoMemory);
        EXPECT_TRUE(edited.Modified());
        EXPECT_EQ(m_drive.ReadFile("CD000001.CMT"), before);
        EXPECT_FALSE(m_drive.Exists("CD000001.CMT.TMP"));
    });
    testsupport::ForEachAllocationFailure([&](testsupport::AllocationFailureRun& run) {
        TFileCommentList loaded;
        const ResultCode result = run.Failing([&] { return loaded.LoadFromFile(Path()); });
        if (!run.Failed()) {
            EXPECT_EQ(result, ResultCode::Ok);
            EXPECT_EQ(loaded.Count(), 2);
            return;
        }
        EXPECT_EQ(result, ResultCode::NoMemory);
        EXPECT_EQ(loaded.Count(), 0);
    });
}

TEST(CommentList, ASetCommentWithoutMemoryReportsMinus1) {
    TFileCommentList list;
    list.SetComment(1, -1, "kept");
    const std::string text(100, 'x');
    std::int32_t index = 0;
    {
        testsupport::FailingAllocation failing(0);
        index = list.SetComment(2, -1, text);
    }
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.Status(), TLongList::kStatusCommentError);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Modified());
}

} // namespace
