#include "media/MediumTexts.h"

namespace texts {

std::string NameTakenText(std::string_view name) {
    std::string text = "Díe Bezeichnung\r\n\"";
    text += name;
    text += "\"\r\nwurde bereits für einen anderen\r\nDatenträger vergeben!";
    return text;
}

} // namespace texts
