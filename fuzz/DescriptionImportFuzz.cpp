// The import of description files on a small medium: FILES.BBS in the root, DIRINFO.TXT and
// FILE_ID.DIZ in a subdirectory, with any contents. The remarks name existing entries, are in
// key order, never empty and valid UTF-8.
#include <cstdint>
#include <string>

#include "catalog/CommentList.h"
#include "catalog/DescriptionImport.h"
#include "catalog/LongList.h"
#include "catalog/MediumScan.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Charset.h"
#include "tests/support/RecordingTarget.h"
#include "tests/support/TempDrive.h"

// Zero bytes split the input into the three description files: "a\0b\0c" puts a in FILES.BBS, b in
// DIRINFO.TXT and c in FILE_ID.DIZ. Without a zero byte everything lands in FILES.BBS and the
// other two are written empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::TempDrive drive('F');
    // The static initialiser writes the fixed entries once per process, after drive exists. Later
    // runs overwrite only the description files, so the tree stays the same for each input.
    static const bool fixture = [] {
        drive.WriteFile("README.TXT", "read me");
        drive.WriteFile("TOOL.EXE", "MZ");
        drive.WriteFile("\xC3\x84rger.txt", "x"); // "Ärger.txt"
        drive.WriteFile("SUB/A.ZIP", "PK");
        return true;
    }();
    (void)fixture;
    fuzzsupport::FuzzInput input(data, size);
    drive.WriteFile("FILES.BBS", input.UpTo('\0'));
    drive.WriteFile("SUB/DIRINFO.TXT", input.UpTo('\0'));
    drive.WriteFile("SUB/FILE_ID.DIZ", input.Rest());

    TMediumScan run;
    fuzzsupport::Require(run.ScanDir(nullptr, "F:"), "the fixture walks");
    const std::int32_t entries = run.ScanList()->Count();
    testsupport::RecordingTarget window;
    TFileCommentList remarks;
    const ResultCode code = ImportDescriptions(run, &window, &remarks);
    fuzzsupport::Require(code == ResultCode::Ok || code == ResultCode::NothingToStore,
                         "the import stores remarks or finds nothing");
    // Comparing the two truths checks both directions: Ok with an empty list fails, and so does
    // NothingToStore with remarks present.
    fuzzsupport::Require((code == ResultCode::Ok) == (remarks.Count() > 0),
                         "remarks exactly when the import reports them");
    for (std::int32_t i = 0; i < remarks.Count(); ++i) {
        const TCommentRecord& record = *remarks.Comment(i);
        // Directory numbers start at 1, and the fixture has just the root and SUB.
        fuzzsupport::Require(record.DirNo >= 1 && record.DirNo <= 2, "a remark names a directory");
        fuzzsupport::Require(record.FileNo >= -1 && record.FileNo < entries,
                             "a remark names a file");
        fuzzsupport::Require(!record.Text.empty(), "no remark is empty");
        fuzzsupport::Require(platform::IsValidUtf8(record.Text), "a remark is UTF-8");
        if (i > 0) {
            const TCommentRecord& previous = *remarks.Comment(i - 1);
            // The strict order also rules out a key stored twice: (2,0) after (1,3) passes, a
            // second (1,3) does not.
            fuzzsupport::Require(previous.DirNo < record.DirNo || (previous.DirNo == record.DirNo &&
                                                                   previous.FileNo < record.FileNo),
                                 "remarks are in key order");
        }
    }
    return 0;
}
