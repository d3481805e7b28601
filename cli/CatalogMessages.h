#pragma once

#include <string>
#include <string_view>

#include "media/CatalogErrorText.h"

namespace cli {

// The German texts of the tool's other messages, worded as in the window program (message-box
// line breaks CR LF included). The texts for result codes, which both share, are in
// media/CatalogErrorText.h.

inline constexpr std::string_view kAddCaption = "Datenträger hinzufügen";
inline constexpr std::string_view kOpenCatalogCaption = "Katalog öffnen";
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
