#pragma once

#include <QString>

#include <string>

#include "catalog/ResultCode.h"

// The operation whose result is reported; it gives the message's caption.
enum class TCatalogOperation : int {
    CreateData = 1,   // "Daten erzeugen": adding a medium
    ChangeInfo = 2,   // "Datenträger-Info ändern": changing a medium
    ReadContents = 3, // "Datenträger-Inhalt lesen": opening a medium's contents
    SaveRemarks = 4,  // "Bemerkungen speichern": saving remarks
};

// The message text for a result code; path is the file concerned (DOS path, UTF-8). For
// RemarksInTheWay the text names the remarks file of the data file path. Lines are
// separated by CR LF.
QString CatalogErrorText(const std::string& path, int code);
// The caption: the operation's own for Cancelled and NothingToStore (shown as warnings),
// else the operation's followed by " - Fehler:" (shown as errors).
QString CatalogErrorCaption(TCatalogOperation operation, int code);

// Reports a failing result code with one message box (OK only, no help), the normal arrow
// cursor showing while the box is open.
void ShowCatalogError(const std::string& path, int code, TCatalogOperation operation);
inline void ShowCatalogError(const std::string& path, ResultCode code,
                             TCatalogOperation operation) {
    ShowCatalogError(path, static_cast<int>(code), operation);
}

// The warning for a data file that could not be listed at start-up (the WM_MEDIALISTERROR
// handler): the error text followed by an empty line and "->Liste der Datenträger
// unvollständig!".
QString MediaListErrorText(const std::string& path, int code);
// Shows that warning under the caption "Liste der Datenträger lesen" with an OK button.
void ShowMediaListError(const std::string& path, int code);
