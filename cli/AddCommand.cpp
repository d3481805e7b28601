/*
 * Runs the add command from its arguments to the exit status. The arguments are checked first,
 * then the catalog is opened and refused if it is write-protected or already has the name, and
 * only then is a data file name chosen and the drive scanned into it. The first step that fails
 * reports its error and ends the command, so the scan never starts on input that was turned down.
 */
#include <cctype>
#include <string>
#include <string_view>

#include "catalog/CommentList.h"
#include "catalog/MediumHeader.h"
#include "catalog/MediumScan.h"
#include "cli/AddProgress.h"
#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/ScanRun.h"
#include "cli/TextCheck.h"

namespace cli {

// Adds a medium as the add command of the window does: write-protection test, the name check,
// the walk, the data file and the description step with the answer given beforehand.
int RunAdd(TConsole& console, const CommandLine& line) {
    const char letter = DriveArgument(console, line.Arguments[0]);
    if (!letter) return kExitUsage;
    const std::string& name = line.Arguments[1];
    if (name.empty()) return console.UsageError("Die Bezeichnung darf nicht leer sein.");
    if (std::string error = CheckText("Die Bezeichnung", name, kMaxMediumName, false);
        !error.empty())
        return console.UsageError(error);
    // Line ends are converted before the check, so the length limit applies to the very text that
    // goes into the header.
    const std::string remark = WithCrLf(line.Value("--remark").value_or(""));
    if (std::string error = CheckText("Die Bemerkung", remark, kMaxMediumComment, true);
        !error.empty())
        return console.UsageError(error);
    bool importing = false;
    if (const int status = DescriptionsOption(console, line, importing)) return status;

    TCatalog catalog;
    bool complete = true;
    if (const int status = OpenCatalog(console, line.CatalogDir, catalog, complete)) return status;
    if (IsWriteProtected(catalog.Dir)) {
        console.Message(kAddCaption, kWriteProtectedText);
        return kExitCatalogError;
    }
    // Uses the same comparison as the lookup by name, so a name differing from an existing one
    // only in the case of a-z counts as taken.
    for (const auto& record : catalog.Media) {
        if (CompareMediumNames(record->Name, name) == 0) {
            console.Message(kAddCaption, NameTakenText(name));
            return kExitUsage;
        }
    }

    std::string dataPath;
    if (const ResultCode code = NewDataFileName(catalog.Dir, catalog.Numbering, dataPath);
        code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::CreateData, code, dataPath);

    TMediumHeader header = NewMediumHeader(static_cast<char>(std::tolower(letter)));
    header.Name = name;
    header.Comment = remark;
    TMediumScan scan;
    TAddProgress progress(console, importing);
    ResultCode code = ResultCode::Ok;
    {
        // The inner block ends the life of interrupt as soon as the scan returns, before anything
        // is reported.
        const TScanInterrupt interrupt(scan);
        code = scan.CreateMediumFiles(header, &progress, dataPath);
    }
    // Closes the progress line first, so that the warnings and errors below start on a line of
    // their own.
    progress.Finish();
    WarnOfUnreadableDirs(console, scan);
    if (code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::CreateData, code, dataPath);
    // The medium is stored; a remarks file that could not be written is reported after it.
    if (scan.RemarksNotSaved())
        return console.CatalogError(TCatalogOperation::SaveRemarks, scan.ImportResult(),
                                    RemarksPathOf(dataPath));
    return kExitOk;
}

} // namespace cli
