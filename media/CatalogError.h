#pragma once

#include <QString>

#include <string>

#include "catalog/ResultCode.h"
#include "media/CatalogErrorText.h"

// The error report of the window program: the texts of media/CatalogErrorText.h as QString
// and in message boxes.

// texts::CatalogErrorText as a QString.
QString CatalogErrorText(const std::string& path, int code);
// texts::CatalogErrorCaption as a QString.
QString CatalogErrorCaption(TCatalogOperation operation, int code);

// Reports a failing result code with one message box (OK only, no help), the normal arrow
// cursor showing while the box is open.
void ShowCatalogError(const std::string& path, int code, TCatalogOperation operation);
inline void ShowCatalogError(const std::string& path, ResultCode code,
                             TCatalogOperation operation) {
    ShowCatalogError(path, static_cast<int>(code), operation);
}

// The warning for a data file that could not be listed at start-up (the WM_MEDIALISTERROR
// handler): texts::MediaListErrorText as a QString.
QString MediaListErrorText(const std::string& path, int code);
// Shows that warning under the caption "Liste der Datenträger lesen" with an OK button.
void ShowMediaListError(const std::string& path, int code);
