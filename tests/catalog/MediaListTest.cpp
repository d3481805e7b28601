/*
 * Runs the catalog's listing, numbering and lookup functions against real files in a temporary
 * directory that stands for a DOS drive. The fixture ties them together: listing fills the media
 * list, raises the shared numbering to the highest file number found and reports failures to a
 * recording window, and asking for a new file name continues from that numbering. Tests therefore
 * write their files first, then list, then ask for names. Where a test asks without listing,
 * numbering starts from its default state and the name search has to find the occupied numbers
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "catalog/MediaList.h"
#include "catalog/MediumHeader.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/TempDrive.h"

namespace {

using testsupport::TempDrive;

// Goes through the real encoder, so a file holding just these bytes is listed as a good medium.
// Tests that need a bad file damage this string instead of building one by hand.
std::string HeaderBytes(std::string_view name, std::int32_t dirCount = 0, char drive = 'e',
                        std::string_view comment = "") {
    TMediumHeader header = NewMediumHeader(drive);
    header.Name = name;
    header.DirCount = dirCount;
    header.Comment = comment;
    const THeaderBytes bytes = EncodeMediumHeader(header);
    return std::string(bytes.begin(), bytes.end());
}

// The text behind the message's second parameter is copied into a string during the call, so the
// recorded errors don't depend on how long the sender keeps its buffer.
struct ErrorRecorder : platform::IMessageTarget {
    std::vector<std::pair<ResultCode, std::string>> Errors;
    platform::LRESULT Perform(unsigned message, platform::WPARAM w, platform::LPARAM l) override {
        EXPECT_EQ(message, platform::WM_MEDIALISTERROR);
        Errors.emplace_back(ResultCodeFromWParam(w), reinterpret_cast<const char*>(l));
        return 0;
    }
};

std::vector<std::string> Names(const TMediaList& list) {
    std::vector<std::string> names;
    for (const auto& record : list)
        names.push_back(record->Name);
    return names;
}

class MediaListTest : public testing::Test {
protected:
    bool List() { return ReadMediaList(&window, catalog.Dos(), media, numbering); }
    // Expects success, so tests of exhausted numbers call NewDataFileName directly.
    std::string Next() {
        std::string path;
        EXPECT_EQ(NewDataFileName(catalog.Dos(), numbering, path), ResultCode::Ok);
        return path;
    }
    TempDrive catalog{'L'};
    TMediaList media;
    TFileNumbering numbering;
    ErrorRecorder window;
};

TEST_F(MediaListTest, ACatalogDirectoryThatCannotBeReadIsReported) {
    EXPECT_FALSE(ReadMediaList(&window, catalog.Dos("MISSING"), media, numbering));
    EXPECT_TRUE(media.empty());
    // The error carries the search pattern, as no single file is at fault.
    EXPECT_EQ(window.Errors, (std::vector<std::pair<ResultCode, std::string>>{
                                 {ResultCode::CannotOpen, "L:\\MISSING\\CD*.DAT"}}));
}

TEST_F(MediaListTest, AnEmptyCatalogStartsAtOne) {
    EXPECT_TRUE(List());
    EXPECT_TRUE(media.empty());
    EXPECT_EQ(numbering.LastFileNo, 0);
    EXPECT_EQ(Next(), "L:\\CD000001.DAT");
    EXPECT_EQ(Next(), "L:\\CD000002.DAT") << "every call consumes a number";
}

TEST_F(MediaListTest, ListsGoodHeadersAndNumbersFromAllDigits) {
    catalog.WriteFile("CD000003.DAT", HeaderBytes("Drei", 4, 'd', "Bemerkung"));
    catalog.WriteFile("CD000010.DAT", HeaderBytes("Zehn"));
    // Matches CD*.DAT and so is listed, but its number is 0 and leaves the numbering alone.
    // README.TXT doesn't match and is not listed despite its good header.
    catalog.WriteFile("CDXYZ.DAT", HeaderBytes("Ohne Nummer"));
    catalog.WriteFile("README.TXT", HeaderBytes("kein Datenträger"));
    EXPECT_TRUE(List());
    // The order is by name, not by file: CDXYZ.DAT comes last in the directory, yet its medium
    // stands before "Zehn".
    EXPECT_EQ(Names(media), std::vector<std::string>({"Drei", "Ohne Nummer", "Zehn"}));
    EXPECT_EQ(numbering.LastFileNo, 10);
    EXPECT_EQ(Next(), "L:\\CD000011.DAT");

    const TMediumRecord& drei = *media[0];
    EXPECT_EQ(drei.DirCount, 4);
    EXPECT_EQ(drei.Info->Drive, 'd');
    EXPECT_EQ(drei.Info->FileName, "L:\\CD000003.DAT");
    EXPECT_EQ(drei.Info->Comment, "Bemerkung");
}

TEST(MediaList, DataFileNumbersComeFromAllTheirDigitsOrAreZero) {
    // One character that is not a digit between "CD" and the extension makes the whole number 0,
    // even after good digits as in CD12X. A number too large for 32 bits stops at 2147483647
    // instead of wrapping to a negative one.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"CD000012.DAT", 12}, {"CD12X.DAT", 0},
        {"CDX12.DAT", 0},     {"CD1 2.DAT", 0},
        {"CD.DAT", 0},        {"CD1000000.DAT", 1000000},
        {"CD-12.DAT", 0},     {"CD99999999999.DAT", 2147483647},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(DataFileNumber(name), number) << name;
}

TEST_F(MediaListTest, BadFilesAreReportedOneByOneAndStillCount) {
    catalog.WriteFile("CD000003.DAT", HeaderBytes("Gut"));
    // Replaces the first two bytes and keeps the length, so the read succeeds and the format check
    // fails. The next file is cut to 255 bytes, less than a header, so there the read itself
    // fails.
    catalog.WriteFile("CD000020.DAT", "VX" + HeaderBytes("Falsch").substr(2));
    catalog.WriteFile("CD000021.DAT", HeaderBytes("Kurz").substr(0, 255));
    catalog.MakeDir("CD000030.DAT"); // not an ordinary file: not listed, not counted
    EXPECT_FALSE(List());
    EXPECT_EQ(Names(media), std::vector<std::string>({"Gut"}));
    ASSERT_EQ(window.Errors.size(), 2u);
    EXPECT_EQ(window.Errors[0],
              std::make_pair(ResultCode::BadFormat, std::string("L:\\CD000020.DAT")));
    EXPECT_EQ(window.Errors[1],
              std::make_pair(ResultCode::CannotRead, std::string("L:\\CD000021.DAT")));
    // The unreadable files 20 and 21 count although neither is listed, so the next name is 22 and
    // not 4.
    EXPECT_EQ(numbering.LastFileNo, 21);
    EXPECT_EQ(Next(), "L:\\CD000022.DAT");
}

TEST_F(MediaListTest, ResultCodesTravelAsTheirByteInWParam) {
    // The byte must not be sign-extended on its way into the wider WPARAM: a signed -2 has to
    // arrive as 254, not as a huge number.
    EXPECT_EQ(WParamFromResultCode(ResultCode::CannotOpen), 254u);
    EXPECT_EQ(WParamFromResultCode(ResultCode::BadFormat), 250u);
    EXPECT_EQ(ResultCodeFromWParam(246), ResultCode::RemarksInTheWay);
}

TEST_F(MediaListTest, EqualNamesKeepBothTheLaterListedInFront) {
    catalog.WriteFile("CD000001.DAT", HeaderBytes("Tools"));
    catalog.WriteFile("CD000002.DAT", HeaderBytes("TOOLS"));
    catalog.WriteFile("CD000003.DAT", HeaderBytes("archiv"));
    catalog.WriteFile("CD000004.DAT", HeaderBytes("Zubehör"));
    EXPECT_TRUE(List());
    ASSERT_EQ(Names(media), std::vector<std::string>({"archiv", "TOOLS", "Tools", "Zubehör"}));
    EXPECT_EQ(media[1]->Info->FileName, "L:\\CD000002.DAT");

    const auto probe = NewMediumRecord("tOoLs", "", "", 0, 'e');
    // The search returns the first of several equal names, and the insert position is the same
    // index, in front of them. That is why TOOLS, listed second, precedes Tools.
    EXPECT_EQ(FindMediumByName(&media, probe.get()), 1);
    EXPECT_EQ(MediumInsertPos(media, *probe), 1);
    const auto umlaut = NewMediumRecord("ZUBEHÖR", "", "", 0, 'e');
    EXPECT_EQ(FindMediumByName(&media, umlaut.get()), -1) << "only a-z and A-Z are equal";
    EXPECT_EQ(FindMediumByName(&media, static_cast<const TMediumRecord*>(nullptr)), -1);
    EXPECT_EQ(FindMediumByName(static_cast<const TMediaList*>(nullptr), probe.get()), -1);

    // The search lists refer to the records of the media list.
    const std::vector<TMediumRecord*> toSearch = {media[3].get(), media[0].get()};
    // This list is not in name order, and the result is the position in it: "archiv" is at 1 here
    // but at 0 in the media list.
    EXPECT_EQ(FindMediumByName(&toSearch, media[0].get()), 1);
}

TEST_F(MediaListTest, NewDataFileNameSkipsNumbersInUse) {
    // Numbers 1 to 3 are each taken in another way: by a directory, by a remarks file without its
    // data file, and by a name in lower case. Without a listing the search starts at 1 and ends at
    // 4.
    catalog.MakeDir("CD000001.DAT");
    catalog.WriteFile("CD000002.CMT", "stale remarks");
    catalog.WriteFile("cd000003.dat", "foreign");
    EXPECT_EQ(Next(), "L:\\CD000004.DAT");
    EXPECT_EQ(numbering.LastFileNo, 4);
}

TEST_F(MediaListTest, NumbersEndAt999999) {
    catalog.WriteFile("CD999998.DAT", HeaderBytes("Fast voll"));
    EXPECT_TRUE(List());
    EXPECT_EQ(Next(), "L:\\CD999999.DAT");
    // The error names the file that could not be made.
    std::string path;
    // The path is filled in even though the call fails, so the caller can show it.
    EXPECT_EQ(NewDataFileName(catalog.Dos(), numbering, path), ResultCode::CannotCreate);
    EXPECT_EQ(path, "L:\\CD1000000.DAT");
}

TEST_F(MediaListTest, SevenDigitNumbersCountWhole) {
    catalog.WriteFile("CD1000000.DAT", HeaderBytes("Sieben Stellen"));
    EXPECT_TRUE(List());
    // Reading just six digits would give 100000, and new names would go on from there instead of
    // being refused.
    EXPECT_EQ(numbering.LastFileNo, 1000000);
    std::string path;
    EXPECT_EQ(NewDataFileName(catalog.Dos(), numbering, path), ResultCode::CannotCreate);
}

// Whichever allocation fails, the listing returns; it says true only with every medium listed.
TEST_F(MediaListTest, LackOfMemoryNeverEndsTheListingWithAnException) {
    catalog.WriteFile("CD000001.DAT", HeaderBytes("Eins", 0, 'e', "eine Bemerkung"));
    catalog.WriteFile("CD000002.DAT", HeaderBytes("Zwei"));
    const std::string dir = catalog.Dos();
    testsupport::ForEachAllocationFailure([&](testsupport::AllocationFailureRun& run) {
        TMediaList list;
        // Room for both media is reserved outside the failing section, so adding two records need
        // not grow the list itself.
        list.reserve(2);
        TFileNumbering numbers;
        const bool complete =
            run.Failing([&] { return ReadMediaList(nullptr, dir, list, numbers); });
        if (complete) {
            EXPECT_EQ(list.size(), 2u);
        }
        // Without this check a listing that returned false every time would pass. With no
        // allocation failed, it has to be complete.
        if (!run.Failed()) {
            EXPECT_TRUE(complete);
        }
    });
}

TEST(MediaList, NewMediumRecordCopiesEveryText) {
    std::string name = "Name", file = "C:\\VOLUTRAK\\CD000001.DAT", comment = "Text";
    const auto record = NewMediumRecord(name, file, comment, 7, 'f');
    // Overwriting the sources shows that the record owns its texts and does not refer to the
    // caller's strings.
    name = file = comment = "changed";
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name, "Name");
    EXPECT_EQ(record->DirCount, 7);
    EXPECT_EQ(record->Info->Drive, 'f');
    EXPECT_EQ(record->Info->FileName, "C:\\VOLUTRAK\\CD000001.DAT");
    EXPECT_EQ(record->Info->Comment, "Text");
}

TEST(MediaList, RemarksPathReplacesTheExtensionOfTheLastComponent) {
    // Only a dot after the last backslash starts an extension. "D:\OLD.DATA\CD000002" has none, so
    // .CMT is appended and the directory's dot stays; in "NAME.X.DAT" just the last part is
    // replaced.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\VOLUTRAK\\CD000007.DAT", "C:\\VOLUTRAK\\CD000007.CMT"},
        {"C:\\X.DAT\\CD000001.DAT", "C:\\X.DAT\\CD000001.CMT"},
        {"D:\\OLD.DATA\\CD000002", "D:\\OLD.DATA\\CD000002.CMT"},
        {"E:\\A.B\\NAME.X.DAT", "E:\\A.B\\NAME.X.CMT"},
        {"CD000003.DAT", "CD000003.CMT"}};
    for (const auto& [data, remarks] : cases)
        EXPECT_EQ(RemarksPathOf(data), remarks) << data;
}

TEST(MediaList, WriteProtectionIsTestedWithAScratchFileThatNoOneElseSees) {
    TempDrive catalog('L');
    // Files of that name from earlier versions or from other programs are left alone.
    catalog.WriteFile("X_X_X_X_.TMP", "someone else's");
    EXPECT_FALSE(IsWriteProtected(catalog.Dos()));
    EXPECT_EQ(catalog.ReadFile("X_X_X_X_.TMP"), "someone else's");
    // One entry is left, the foreign file, so the scratch file is gone once the test returns.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(catalog.HostDir()),
                            std::filesystem::directory_iterator()),
              1);
    ::chmod(catalog.HostDir().c_str(), 0555);
    // Root may write despite mode 0555, so the expected answer depends on the effective user.
    EXPECT_EQ(IsWriteProtected(catalog.Dos()), geteuid() != 0);
    ::chmod(catalog.HostDir().c_str(), 0755);
    // The mode is writable again by now, so the answer comes from the missing directory alone:
    // where no scratch file can be made, the place counts as write-protected.
    EXPECT_TRUE(IsWriteProtected(catalog.Dos("MISSING\\")));
}

} // namespace
