#pragma once

#include <string>
#include <string_view>

#include "catalog/ResultCode.h"

namespace cli {

// The catalog's own German texts as the window program shows them (message-box line breaks
// CR LF included), for the tool's messages on standard error.

// The operations whose failures the error report names.
enum class TCatalogOperation {
    CreateData = 1,   // adding a medium
    ChangeInfo = 2,   // changing a medium
    ReadContents = 3, // reading a medium's contents (data file or remarks file)
    SaveRemarks = 4,  // saving remarks
};

// The caption of an operation ("Daten erzeugen", ...).
std::string_view OperationCaption(TCatalogOperation operation);
// The error report's text for a failing code; path is the file concerned (for -10 the data
// file, whose remarks file the text names).
std::string CatalogErrorText(ResultCode code, std::string_view path);
// True for the codes the error report shows as a warning (-7 cancelled, -8 nothing to store),
// whose caption lacks " - Fehler:".
bool IsCatalogWarning(ResultCode code);
// The caption of the message box: the operation's caption, with " - Fehler:" for errors.
std::string CatalogErrorCaption(TCatalogOperation operation, ResultCode code);
// The text reported for a data file that cannot be listed, with the closing line that the
// list of media is incomplete.
std::string MediaListErrorText(ResultCode code, std::string_view path);

inline constexpr std::string_view kMediaListCaption = "Liste der Datenträger lesen";
inline constexpr std::string_view kAddCaption = "Datenträger hinzufügen";
inline constexpr std::string_view kWriteProtectedText =
    "Der Datenträger, von welchem\r\ndas Programm gestartet wurde\r\nist schreibgeschützt.\r\n"
    "\r\nEs können keine Daten gespeichert\r\noder geändert werden!";
// The warning for a medium name that is taken; the name is put in place of %s.
std::string NameTakenText(std::string_view name);
inline constexpr std::string_view kSearchCaption = "Suchen";
inline constexpr std::string_view kNoMediaChosenText = "Keine Datenträger ausgewählt!";
inline constexpr std::string_view kNothingFoundText =
    "Suchbegriff wurde auf den\r\nausgewählten Datenträgern\r\nnicht gefunden!";
// Labels of the progress dialog while a medium is added.
inline constexpr std::string_view kDirsReadLabel = "Gelesene Verzeichnisse:";
inline constexpr std::string_view kWriteLabel = "Datenbank erzeugen:";
inline constexpr std::string_view kImportLabel = "Datei-Informationen lesen";

} // namespace cli
