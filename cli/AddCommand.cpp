#include <cctype>
#include <csignal>
#include <string>
#include <string_view>

#include "catalog/CommentList.h"
#include "catalog/MediumHeader.h"
#include "catalog/MediumScan.h"
#include "cli/AddProgress.h"
#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextCheck.h"
#include "platform/DriveTable.h"
#include "platform/Messages.h"

namespace cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

// Ctrl-C cancels the walk like the progress dialog's Cancel button, so that no data file is
// left behind; the previous handler comes back afterwards.
class InterruptAsCancel {
public:
    InterruptAsCancel() {
        g_interrupted = 0;
        m_previous = std::signal(SIGINT, OnInterrupt);
    }
    ~InterruptAsCancel() { std::signal(SIGINT, m_previous); }
    InterruptAsCancel(const InterruptAsCancel&) = delete;
    InterruptAsCancel& operator=(const InterruptAsCancel&) = delete;

private:
    void (*m_previous)(int);
};

} // namespace

// Adds a medium as the add command of the window does: write-protection test, the name check,
// the walk, the data file and the description step with the answer given beforehand.
int RunAdd(TConsole& console, const CommandLine& line) {
    const char letter = ParseDrive(line.Arguments[0]);
    if (!letter)
        return console.UsageError("\"" + line.Arguments[0] + "\" ist kein Laufwerk (etwa e:).");
    if (!platform::CurrentDrives().Find(letter))
        return console.UsageError(std::string("Das Laufwerk ") + letter + ": ist nicht vorhanden.");
    const std::string& name = line.Arguments[1];
    if (name.empty()) return console.UsageError("Die Bezeichnung darf nicht leer sein.");
    if (std::string error = CheckText("Die Bezeichnung", name, kMaxMediumName, false);
        !error.empty())
        return console.UsageError(error);
    const std::string remark = WithCrLf(line.Value("--remark").value_or(""));
    if (std::string error = CheckText("Die Bemerkung", remark, kMaxMediumComment, true);
        !error.empty())
        return console.UsageError(error);
    const std::string descriptions = line.Value("--descriptions").value_or("no");
    if (descriptions != "yes" && descriptions != "no")
        return console.UsageError("Die Option \"--descriptions\" erwartet yes oder no.");

    TCatalog catalog;
    bool complete = true;
    if (const int status = OpenCatalog(console, line.CatalogDir, catalog, complete)) return status;
    if (IsWriteProtected(catalog.Dir)) {
        console.Message(kAddCaption, kWriteProtectedText);
        return kExitCatalogError;
    }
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
    TAddProgress progress(console, descriptions == "yes");
    InterruptAsCancel interrupt;
    platform::ScopedProcessMessagesHook hook([&scan] {
        if (g_interrupted) scan.SetScanAborted(true);
    });
    const ResultCode code = scan.CreateMediumFiles(header, &progress, dataPath);
    progress.Finish();
    if (const std::int32_t unreadable = scan.UnreadableDirs(); unreadable > 0)
        console.Warning(unreadable == 1 ? std::string("1 Verzeichnis konnte nicht gelesen werden.")
                                        : std::to_string(unreadable) +
                                              " Verzeichnisse konnten nicht gelesen werden.");
    if (code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::CreateData, code, dataPath);
    // The medium is stored; a remarks file that could not be written is reported after it.
    if (scan.RemarksNotSaved())
        return console.CatalogError(TCatalogOperation::SaveRemarks, scan.ImportResult(),
                                    RemarksPathOf(dataPath));
    return kExitOk;
}

} // namespace cli
