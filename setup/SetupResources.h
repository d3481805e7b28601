#pragma once

#include <string_view>

#include "platform/StringTable.h"

// The resources built into the setup program: the source text of its string table
// (resources/setup/INSTALL.STR) and its help text RCDATA_HELP (resources/setup/HELP.TXT: lines
// ended by a line feed, "~" marking a heading).
extern const std::string_view kSetupStringsSource;
extern const std::string_view kSetupHelpText;

// The string table built into the setup program (configuration and messages).
platform::StringTable LoadSetupStrings();
