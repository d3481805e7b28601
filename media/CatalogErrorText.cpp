/*
 * Words the result codes of catalog operations in German. A code passes through CodeOf and then
 * one switch that picks the message, with the path quoted in it where a file is concerned; the
 * caption comes from the operation and is lengthened for errors. The functions keep no state, so
 * they can be called in any order.
 */
#include "media/CatalogErrorText.h"

#include <cstdint>
#include <limits>

#include "catalog/MediaList.h"

namespace texts {

namespace {

// Builds "Die Datei", the path in quotation marks and what, each starting a new line; what may
// hold further line breaks.
std::string FileText(std::string_view path, std::string_view what) {
    std::string text = "Die Datei\r\n\"";
    text += path;
    text += "\"\r\n";
    text += what;
    return text;
}

// The code as a result code; a value outside the codes' 8-bit range must not wrap onto one.
ResultCode CodeOf(int code) {
    using Limits = std::numeric_limits<std::int8_t>;
    // The range is -128 to 127; 300, for example, becomes Ok and so ends in the general text of
    // CatalogErrorText.
    if (code < Limits::min() || code > Limits::max()) return ResultCode::Ok;
    return static_cast<ResultCode>(code);
}

} // namespace

std::string OperationCaption(TCatalogOperation operation) {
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
    // Reached only by a value that is none of the four enumerators; the caption is then empty.
    return {};
}

std::string CatalogErrorText(std::string_view path, int code) {
    switch (CodeOf(code)) {
    case ResultCode::CannotCreate:
        return FileText(path, "kann nicht erzeugt/gespeichert werden!");
    case ResultCode::CannotOpen:
        return FileText(path, "kann nicht geöffnet werden!");
    case ResultCode::CannotRead:
        return FileText(path, "kann nicht gelesen werden!");
    case ResultCode::CannotWrite:
        return FileText(path, "kann nicht geändert werden!");
    case ResultCode::NoMemory:
        return "Es steht nicht genügendSpeicher zur Verfügung!";
    case ResultCode::BadFormat:
        return FileText(path, "besitzt kein gültiges Format!");
    case ResultCode::Cancelled:
        return "Vorgang wurde abgebrochen!";
    case ResultCode::NothingToStore:
        return "Datenträger enthält keine Verzeichnisse/Dateien!";
    case ResultCode::RemarksInTheWay:
        return FileText(RemarksPathOf(path),
                        "existiert bereits und kann nicht\r\nüberschrieben/gelöscht werden!");
    case ResultCode::Ok:
        break;
    }
    return "Daten können nicht erzeugt werden!";
}

// Compares the plain int without CodeOf, so an out-of-range code counts as an error.
bool IsCatalogWarning(int code) {
    return code == static_cast<int>(ResultCode::Cancelled) ||
           code == static_cast<int>(ResultCode::NothingToStore);
}

std::string CatalogErrorCaption(TCatalogOperation operation, int code) {
    std::string caption = OperationCaption(operation);
    if (!IsCatalogWarning(code)) caption += " - Fehler:";
    return caption;
}

std::string MediaListErrorText(std::string_view path, int code) {
    return CatalogErrorText(path, code) + "\r\n\r\n->Liste der Datenträger unvollständig!";
}

} // namespace texts
