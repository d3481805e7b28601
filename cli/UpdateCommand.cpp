/*
 * Reads a catalogued medium again and tells the user on err what changed. RunUpdate settles
 * options, catalog and drive letter before it scans, and each of these steps can end the command
 * early with its own status. The summary is printed only after the rescan returned Ok. The medium
 * is reached by reference through the change object, which therefore lives until the command ends.
 */
#include <cstdio>
#include <string>

#include "catalog/LostRemarksFile.h"
#include "catalog/MediumRescan.h"
#include "catalog/MediumScan.h"
#include "cli/AddProgress.h"
#include "cli/CatalogChange.h"
#include "cli/Commands.h"
#include "cli/ScanRun.h"
#include "cli/TextFormat.h"

namespace cli {

namespace {

void SummaryLine(TConsole& console, const std::string& text) {
    // The text goes through "%s" because names and remarks may contain a percent sign.
    std::fprintf(console.Err(), "%s\n", text.c_str());
}

std::string Count(std::int32_t count, const char* what) {
    return std::to_string(count) + " " + what;
}

// What the update changed, for the user on err.
void PrintSummary(TConsole& console, const TMediumRecord& medium, const TRescanResult& result) {
    const TMediumChanges& changes = result.Changes;
    SummaryLine(console, "Datenträger \"" + CleanName(medium.Name) + "\" neu eingelesen:");
    SummaryLine(console, "  Verzeichnisse: " + Count(changes.DirsAdded, "neu") + ", " +
                             Count(changes.DirsRemoved, "entfernt"));
    SummaryLine(console, "  Dateien: " + Count(changes.FilesAdded, "neu") + ", " +
                             Count(changes.FilesRemoved, "entfernt") + ", " +
                             Count(changes.FilesChanged, "in Größe oder Datum geändert"));
    SummaryLine(console, "  Bemerkungen: " + Count(result.RemarksCarried, "übernommen") + ", " +
                             Count(static_cast<std::int32_t>(result.Lost.size()), "ohne Eintrag"));
    if (result.Lost.empty()) return;
    // The path is decoded first and cleaned afterwards. CleanName replaces tabs in the path and
    // EscapeText escapes those in the remark, so the one tab between them stays a clear separator.
    for (const TLostRemark& lost : result.Lost)
        SummaryLine(console, "  ohne Eintrag: " +
                                 (lost.Path.empty() ? std::string("(ohne Pfad)")
                                                    : CleanName(ShownPath(lost.Path, false))) +
                                 "\t" + EscapeText(lost.Text));
    SummaryLine(console, "  Die Bemerkungen ohne Eintrag stehen in " +
                             LostRemarksPathOf(medium.Info->FileName) + ".");
}

} // namespace

// Reads a medium of the catalog again from its drive (or the one given) and carries its
// remarks over; refuses while the window program holds the catalog's lock, since the window
// would keep the remarks of the old tree.
int RunUpdate(TConsole& console, const CommandLine& line) {
    bool importing = false;
    if (const int status = DescriptionsOption(console, line, importing)) return status;
    TCatalogChange change;
    if (const int status = change.Open(console, line, false)) return status;
    const TMediumRecord& medium = *change.Medium;
    // Without --drive the medium's own letter is used, as a one-character text, so that both
    // sources pass through the same DriveArgument check.
    const char letter =
        DriveArgument(console, line.Value("--drive").value_or(std::string(1, medium.Info->Drive)));
    if (!letter) return kExitUsage;

    TMediumScan scan;
    TAddProgress progress(console, importing);
    TRescanResult result;
    ResultCode code = ResultCode::Ok;
    {
        // The block ends the interrupt object's life right after the rescan, before progress is
        // finished and messages are written. It refers to scan, which is declared earlier and so
        // outlives it.
        const TScanInterrupt interrupt(scan);
        code = RescanMedium(scan, medium, letter, &progress, result);
    }
    // Runs for every result code, ahead of the warnings and errors that follow.
    progress.Finish();
    WarnOfUnreadableDirs(console, scan);
    // These three codes are reported as a failure to read contents, any other failure as one to
    // create data; both messages name the medium's data file.
    if (code == ResultCode::CannotOpen || code == ResultCode::CannotRead ||
        code == ResultCode::BadFormat)
        return console.CatalogError(TCatalogOperation::ReadContents, code, medium.Info->FileName);
    if (code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::CreateData, code, medium.Info->FileName);
    PrintSummary(console, medium, result);
    return kExitOk;
}

} // namespace cli
