#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/Console.h"
#include "platform/DosDateTime.h"

namespace cli {

// The fields of the tool's tab-separated output lines.

// A free text (remark) on one line: backslash, tab, CR and LF become \\, \t, \r and \n.
std::string EscapeText(std::string_view text);
// A name or path as it stands, but with every control character (below 0x20, and 0x7F)
// shown as '?', so that it cannot break the line or the columns.
std::string CleanName(std::string_view name);
// A path or name of a data file as the window shows it: each part between backslashes that is
// not UTF-8 read as code page 850, with lower in lower case (Unicode-aware).
std::string ShownPath(std::string_view stored, bool lower);
// A stored path in lower case where it is UTF-8, its other bytes as they are.
std::string LowerPath(std::string_view stored);
// A remark as the window shows it: read as Windows-1252 when it is not UTF-8.
std::string ShownText(std::string_view stored);
// Appends "key":value of a JSON object: digits as a number, anything else as a string (shown
// as ShownPath or ShownText), followed by "key_hex":"..." with the stored bytes when they are
// not UTF-8.
void AppendJsonField(std::string& out, std::string_view key, std::string_view value,
                     TFieldKind kind, bool lower);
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
