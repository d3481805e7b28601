#pragma once

#include "platform/StringTable.h"

// The string table built into the setup program (configuration and messages).
platform::TStringTable LoadSetupStrings();
