#pragma once

#include <string>
#include <string_view>

#include "catalog/ResultCode.h"

// The German texts with which the window program and the command-line tool report the result
// codes of catalog operations: UTF-8, lines separated by CR LF as in a message box. The core
// reports codes only; these texts are the front ends' wording of them.

// The operation whose result is reported; it gives the message's caption.
enum class TCatalogOperation : int {
    CreateData = 1,   // "Daten erzeugen": adding a medium
    ChangeInfo = 2,   // "Datenträger-Info ändern": changing a medium
    ReadContents = 3, // "Datenträger-Inhalt lesen": opening a medium's contents
    SaveRemarks = 4,  // "Bemerkungen speichern": saving remarks
};

namespace texts {

// The caption of an operation ("Daten erzeugen", ...).
std::string OperationCaption(TCatalogOperation operation);
// The message text for a result code; path is the file concerned (DOS path). For
// RemarksInTheWay the text names the remarks file of the data file path. Codes without a text
// of their own (0, unknown ones) give "Daten können nicht erzeugt werden!".
std::string CatalogErrorText(std::string_view path, int code);
// True for Cancelled and NothingToStore, which are reported as warnings.
bool IsCatalogWarning(int code);
// The caption: the operation's own for warnings, else followed by " - Fehler:".
std::string CatalogErrorCaption(TCatalogOperation operation, int code);
// The warning for a data file that could not be listed: the error text, an empty line and
// "->Liste der Datenträger unvollständig!".
std::string MediaListErrorText(std::string_view path, int code);
// The caption of that warning.
inline constexpr std::string_view kMediaListCaption = "Liste der Datenträger lesen";

} // namespace texts
