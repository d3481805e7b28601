/*
 * Finds the catalog directory, reads its media list and picks the medium that a command line
 * names. OpenNamedMedium runs the whole path: ResolveCatalogDir gives the DOS directory,
 * ReadCatalog fills the list, FindNamedMedium picks one record and ReadContents loads its
 * directories. Errors are written to the console where they are found, so callers only pass on the
 * status or stop on a null or false result.
 */
#include "cli/Catalog.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "catalog/CatalogFiles.h"
#include "cli/TextFormat.h"
#include "platform/CatalogDirectory.h"
#include "platform/DosError.h"
#include "platform/DosFind.h"
#include "platform/DosPath.h"

namespace cli {

namespace {

// Reports the data files the media list leaves out.
class TMediaListReporter final : public platform::IMessageTarget {
public:
    explicit TMediaListReporter(TConsole& console) : m_console(console) {}

    // Receives the path of the data file in lParam and the result code in wParam. Other messages
    // are ignored and answered with 0.
    platform::LRESULT Perform(unsigned message, platform::WPARAM wParam,
                              platform::LPARAM lParam) override {
        if (message == platform::WM_MEDIALISTERROR) {
            const char* path = reinterpret_cast<const char*>(lParam);
            const int code = static_cast<int>(ResultCodeFromWParam(wParam));
            m_console.Message(texts::kMediaListCaption,
                              texts::MediaListErrorText(path ? path : "", code));
        }
        return 0;
    }

private:
    TConsole& m_console;
};

} // namespace

int ResolveCatalogDir(TConsole& console, const std::optional<std::string>& hostDir,
                      std::string& dosDir) {
    std::string shown; // the host path given, behind the DOS one
    if (!hostDir) {
        dosDir = platform::UserCatalogDirectory();
    } else {
        // The directory is given as a host path: the one place where the tool meets one.
        std::error_code ec;
        // canonical resolves links and fails on a path that does not exist; with ec it reports
        // this without throwing, so both cases end in the same usage error.
        const std::filesystem::path real = std::filesystem::canonical(*hostDir, ec);
        if (ec || !std::filesystem::is_directory(real, ec))
            return console.UsageError("Das Katalogverzeichnis \"" + *hostDir +
                                      "\" ist nicht vorhanden.");
        dosDir = platform::DosPathOf(real.string());
        if (dosDir.empty()) {
            console.Message(kOpenCatalogCaption,
                            "Das Katalogverzeichnis \"" + *hostDir +
                                "\" liegt auf keinem Laufwerk (\"volutrak-cli drives\" zeigt "
                                "die Laufwerke).");
            return kExitCatalogError;
        }
        shown = " (" + *hostDir + ")";
    }
    // The callers append file names and patterns directly, so the backslash must be there:
    // "C:\VOLUTRAK" becomes "C:\VOLUTRAK\" and is searched as "C:\VOLUTRAK\*.*".
    if (dosDir.back() != '\\') dosDir += '\\';
    platform::TSearchRec rec;
    const int listed = platform::FindFirst(dosDir + "*.*", platform::faDirectory, rec);
    platform::FindClose(rec);
    // The search only tests whether the directory can be read; what it finds is not used. An empty
    // directory answers with kDosNoMoreFiles and is accepted as an empty catalog.
    if (listed != 0 && listed != platform::kDosNoMoreFiles) {
        console.Message(kOpenCatalogCaption, "Das Katalogverzeichnis \"" + dosDir + "\"" + shown +
                                                 " kann nicht gelesen werden.");
        return kExitCatalogError;
    }
    return kExitOk;
}

bool ReadCatalog(TConsole& console, TCatalog& catalog) {
    TMediaListReporter reporter(console);
    return ReadMediaList(&reporter, catalog.Dir, catalog.Media, catalog.Numbering);
}

int OpenCatalog(TConsole& console, const std::optional<std::string>& hostDir, TCatalog& catalog,
                bool& complete) {
    if (const int status = ResolveCatalogDir(console, hostDir, catalog.Dir)) return status;
    complete = ReadCatalog(console, catalog);
    return kExitOk;
}

// An exact match hides the others. With media "Backup" and "BACKUP", the name "Backup" gives only
// the first, while "backup" matches neither exactly and gives both, which FindNamedMedium reports
// as ambiguous. The pointers refer to records owned by media and must not outlive them.
std::vector<const TMediumRecord*> MediaNamed(const TMediaList& media, std::string_view name) {
    std::vector<const TMediumRecord*> exact, folded;
    for (const auto& record : media) {
        if (record->Name == name)
            exact.push_back(record.get());
        else if (CompareMediumNames(record->Name, name) == 0)
            folded.push_back(record.get());
    }
    return exact.empty() ? folded : exact;
}

const TMediumRecord* FindNamedMedium(TConsole& console, const TMediaList& media,
                                     std::string_view name) {
    const std::vector<const TMediumRecord*> found = MediaNamed(media, name);
    if (found.size() == 1) return found.front();
    const std::string quoted = "\"" + CleanName(name) + "\"";
    if (found.empty()) {
        console.UsageError("Es gibt keinen Datenträger mit der Bezeichnung " + quoted + ".");
        return nullptr;
    }
    // The data file name is shown beside each medium, since the names may differ only in case or
    // not at all.
    std::string message = "Die Bezeichnung " + quoted + " passt auf mehrere Datenträger:";
    for (const TMediumRecord* record : found) {
        message += "\n  " + CleanName(record->Name) + " (";
        message += DataFileName(record->Info->FileName);
        message += ")";
    }
    console.UsageError(message);
    return nullptr;
}

bool ReadContents(TConsole& console, const TMediumRecord& medium, TOutlineDirList& dirList) {
    const std::string& path = medium.Info->FileName;
    // Preset for the catch below: when Add or ReadMedium throws, code still holds NoMemory and the
    // common error path reports it.
    ResultCode code = ResultCode::NoMemory;
    try {
        // Takes index 0, so that the root becomes item 1, where ForEachEntry starts.
        dirList.Add(nullptr);
        code = ReadMedium(path, nullptr, dirList, TReadOptions{false, false, true});
    } catch (const std::bad_alloc&) {
    }
    if (code == ResultCode::Ok) return true;
    console.CatalogError(TCatalogOperation::ReadContents, code, path);
    return false;
}

int OpenNamedMedium(TConsole& console, const CommandLine& line, TOpenedMedium& opened) {
    bool complete = true; // a medium found in an incomplete list is shown all the same
    if (const int status = OpenCatalog(console, line.CatalogDir, opened.Catalog, complete))
        return status;
    // Medium points into opened.Catalog.Media, so it is valid only as long as that list keeps its
    // records.
    opened.Medium = FindNamedMedium(console, opened.Catalog.Media, line.Arguments.at(0));
    if (!opened.Medium) return kExitUsage;
    if (!ReadContents(console, *opened.Medium, opened.Dirs)) return kExitCatalogError;
    return kExitOk;
}

// "C:\VOLUTRAK\CD000007.DAT" has its last backslash at index 11, so the name starts at 12. A path
// without one is returned whole. The result is a view into dataPath.
std::string_view DataFileName(std::string_view dataPath) {
    const std::size_t slash = dataPath.find_last_of('\\');
    return slash == std::string_view::npos ? dataPath : dataPath.substr(slash + 1);
}

} // namespace cli
