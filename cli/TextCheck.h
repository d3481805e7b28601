#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// The checks of the texts a command line hands to the catalog, as the window's dialogs make
// them.

// "e:", "E:", "e:\" or "e": the upper-case letter, or 0.
char ParseDrive(std::string_view text);
// A name (multiLine false) or remark as the add dialog would accept it: valid UTF-8, no control
// characters but line breaks and tabs in a remark, at most limit bytes. Empty when it is
// sound, else the usage error's message naming it as what ("Die Bezeichnung").
std::string CheckText(std::string_view what, std::string_view text, std::size_t limit,
                      bool multiLine);

} // namespace cli
