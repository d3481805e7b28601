#pragma once

#include <string>
#include <string_view>

#include "media/CatalogErrorText.h"
#include "media/MediumTexts.h"

namespace cli {

// The German texts of the tool's other messages, worded as in the window program (message-box
// line breaks CR LF included). The texts both share are in media/CatalogErrorText.h (result
// codes) and media/MediumTexts.h (medium management).

using texts::kAddCaption;
using texts::kChangeCaption;
using texts::kWriteProtectedText;
using texts::NameTakenText;
inline constexpr std::string_view kOpenCatalogCaption = "Katalog öffnen";
inline constexpr std::string_view kSearchCaption = "Suchen";
inline constexpr std::string_view kNoMediaChosenText = "Keine Datenträger ausgewählt!";
inline constexpr std::string_view kNothingFoundText =
    "Suchbegriff wurde auf den\r\nausgewählten Datenträgern\r\nnicht gefunden!";
using texts::kDirsReadLabel;
using texts::kImportLabel;
using texts::kWriteLabel;

} // namespace cli
