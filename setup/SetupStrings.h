#pragma once

#include <string_view>

#include "platform/StringTable.h"

// The source text of the string table built into the setup program
// (resources/setup/INSTALL.STR).
extern const std::string_view kSetupStringsSource;

// The string table built into the setup program (configuration and messages).
platform::StringTable LoadSetupStrings();
