/*
 * Builds the two messages that quote a variable name or path, putting it in quotation marks on a
 * line of its own.
 */
#include "media/MediumTexts.h"

namespace texts {

std::string NameTakenText(std::string_view name) {
    std::string text = "Díe Bezeichnung\r\n\"";
    text += name;
    text += "\"\r\nwurde bereits für einen anderen\r\nDatenträger vergeben!";
    return text;
}

std::string FileNotDeletedText(std::string_view path) {
    std::string text = "Die Datei\r\n\"";
    text += path;
    text += "\"\r\nkann nicht gelöscht werden!";
    return text;
}

} // namespace texts
