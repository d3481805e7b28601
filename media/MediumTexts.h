#pragma once

#include <string>
#include <string_view>

// The German texts of medium management that the window program and the command-line tool
// share (UTF-8, message-box line breaks CR LF).
namespace texts {

inline constexpr std::string_view kAddCaption = "Datenträger hinzufügen";
inline constexpr std::string_view kChangeCaption = "Datenträger-Info ändern";
inline constexpr std::string_view kWriteProtectedText =
    "Der Datenträger, von welchem\r\ndas Programm gestartet wurde\r\nist schreibgeschützt.\r\n"
    "\r\nEs können keine Daten gespeichert\r\noder geändert werden!";
// The warning for a medium name that is taken; the name is put in place of %s.
std::string NameTakenText(std::string_view name);
// Removing a medium: the caption, and the error for a file that cannot be removed (%s: path).
inline constexpr std::string_view kDeleteCaption = "Daten löschen";
std::string FileNotDeletedText(std::string_view path);
// The warning of a name search whose term holds * or ?.
inline constexpr std::string_view kWildcardsText =
    "Wildcards innnerhalb des\r\nSuchbegriffes werden\r\nnicht ausgewertet!";
// Labels of the progress dialog while a medium is added.
inline constexpr std::string_view kDirsReadLabel = "Gelesene Verzeichnisse:";
inline constexpr std::string_view kWriteLabel = "Datenbank erzeugen:";
inline constexpr std::string_view kImportLabel = "Datei-Informationen lesen";

} // namespace texts
