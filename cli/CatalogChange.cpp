/*
 * Prepares a change to one medium and writes its header back. Open must succeed before Header or
 * WriteHeader is called, as both read through Medium, which is null until then. The lock taken by
 * Open lives in the object, so the object has to stay alive until the command has finished
 * writing.
 */
#include "cli/CatalogChange.h"

#include <string>

#include "catalog/CatalogFiles.h"
#include "catalog/MediumChange.h"

namespace cli {

int TCatalogChange::Open(TConsole& console, const CommandLine& line, bool mayForce) {
    bool complete = true; // a medium found in an incomplete list can be changed all the same
    if (const int status = OpenCatalog(console, line.CatalogDir, Catalog, complete)) return status;
    Medium = FindNamedMedium(console, Catalog.Media, line.Arguments.at(0));
    if (!Medium) return kExitUsage;
    if (IsWriteProtected(Catalog.Dir)) {
        console.Message(kChangeCaption, kWriteProtectedText);
        return kExitCatalogError;
    }
    // Returns before the lock is tried, so with --force the command runs without holding one.
    if (mayForce && line.Has("--force")) return kExitOk;
    m_lock.emplace(Catalog.Dir);
    if (m_lock->Acquired()) return kExitOk;
    // The lock is the window program's; a changing command holds it only for a moment.
    console.Message(kChangeCaption,
                    "Der Katalog ist gesperrt (" + m_lock->LockFile() +
                        "): Das Katalogprogramm oder ein anderer Befehl arbeitet damit. " +
                        (mayForce ? "Beenden Sie das Katalogprogramm, oder geben Sie --force an."
                                  : "Beenden Sie das Katalogprogramm."));
    return kExitCatalogError;
}

// Starts from a new header and copies in the values of the record, so a command can alter one
// field and hand the rest back to WriteHeader unchanged.
TMediumHeader TCatalogChange::Header() const {
    TMediumHeader header = NewMediumHeader(Medium->Info->Drive);
    header.Name = Medium->Name;
    header.Comment = Medium->Info->Comment;
    header.DirCount = Medium->DirCount;
    return header;
}

int TCatalogChange::WriteHeader(TConsole& console, const TMediumHeader& header) const {
    const std::string& path = Medium->Info->FileName;
    if (const ResultCode code = ChangeMediumHeader(path, header); code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::ChangeInfo, code, path);
    return kExitOk;
}

} // namespace cli
