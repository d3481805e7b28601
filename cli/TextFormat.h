#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DosDateTime.h"

namespace cli {

// The fields of the tool's tab-separated output lines.

// A free text (remark) on one line: backslash, tab, CR and LF become \\, \t, \r and \n.
std::string EscapeText(std::string_view text);
// A name or path as it stands, but with every control character (below 0x20, and 0x7F)
// shown as '?', so that it cannot break the line or the columns.
std::string CleanName(std::string_view name);
// Five characters RHSDA for read-only, hidden, system, directory and archive; '-' for a bit
// that is not set.
std::string FormatAttributes(std::uint8_t attr);
// "YYYY-MM-DD" and "HH:MM:SS" of a DOS stamp; both empty when the stamp is not valid.
std::string FormatDate(platform::DosStamp stamp);
std::string FormatTime(platform::DosStamp stamp);
// A message text written for a message box on one line: every run of CR and LF becomes a
// single space.
std::string OneLine(std::string_view message);

} // namespace cli
