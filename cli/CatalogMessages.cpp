/*
 * Turns result codes and catalog operations into the German captions and texts shown to the user.
 * A caption is made from the operation and the kind of code, a text from the code and mostly the
 * path concerned. Lines within a text are parted by CR LF.
 */
#include "cli/CatalogMessages.h"

#include "catalog/MediaList.h"

namespace cli {

namespace {

// Puts the quoted path on a line of its own between "Die Datei" and rest, so rest has to continue
// that sentence.
std::string FileText(std::string_view path, std::string_view rest) {
    std::string text = "Die Datei\r\n\"";
    text += path;
    text += "\"\r\n";
    text += rest;
    return text;
}

constexpr std::string_view kNoMemoryText = "Es steht nicht genügendSpeicher zur Verfügung!";

} // namespace

std::string_view OperationCaption(TCatalogOperation operation) {
    switch (operation) {
    case TCatalogOperation::CreateData:
        return "Daten erzeugen";
    case TCatalogOperation::ChangeInfo:
        return "Datenträger-Info ändern";
    case TCatalogOperation::ReadContents:
        return "Datenträger-Inhalt lesen";
    case TCatalogOperation::SaveRemarks:
        return "Bemerkungen speichern";
    }
    // Reached only by a value that is none of the enumerators; the caption is empty then.
    return {};
}

std::string CatalogErrorText(ResultCode code, std::string_view path) {
    switch (code) {
    case ResultCode::CannotCreate:
        return FileText(path, "kann nicht erzeugt/gespeichert werden!");
    case ResultCode::CannotOpen:
        return FileText(path, "kann nicht geöffnet werden!");
    case ResultCode::CannotRead:
        return FileText(path, "kann nicht gelesen werden!");
    case ResultCode::CannotWrite:
        return FileText(path, "kann nicht geändert werden!");
    case ResultCode::NoMemory:
        return std::string(kNoMemoryText);
    case ResultCode::BadFormat:
        return FileText(path, "besitzt kein gültiges Format!");
    case ResultCode::Cancelled:
        return "Vorgang wurde abgebrochen!";
    case ResultCode::NothingToStore:
        return "Datenträger enthält keine Verzeichnisse/Dateien!";
    case ResultCode::RemarksInTheWay:
        // Names the remarks file belonging to path, since that file is the obstacle and not the
        // data file.
        return FileText(RemarksPathOf(path),
                        "existiert bereits und kann nicht\r\nüberschrieben/gelöscht werden!");
    default:
        return "Daten können nicht erzeugt werden!";
    }
}

// A cancelled run and an empty medium are outcomes rather than failures; CatalogErrorCaption
// leaves out the error suffix for them.
bool IsCatalogWarning(ResultCode code) {
    return code == ResultCode::Cancelled || code == ResultCode::NothingToStore;
}

// CreateData with CannotOpen gives "Daten erzeugen - Fehler:", with Cancelled just "Daten
// erzeugen".
std::string CatalogErrorCaption(TCatalogOperation operation, ResultCode code) {
    std::string caption(OperationCaption(operation));
    if (!IsCatalogWarning(code)) caption += " - Fehler:";
    return caption;
}

// The closing line is added for every code, because a data file that cannot be listed is missing
// from the media list.
std::string MediaListErrorText(ResultCode code, std::string_view path) {
    std::string text =
        code == ResultCode::NoMemory ? std::string(kNoMemoryText) : CatalogErrorText(code, path);
    return text + "\r\n\r\n->Liste der Datenträger unvollständig!";
}

std::string NameTakenText(std::string_view name) {
    std::string text = "Díe Bezeichnung\r\n\"";
    text += name;
    text += "\"\r\nwurde bereits für einen anderen\r\nDatenträger vergeben!";
    return text;
}

} // namespace cli
