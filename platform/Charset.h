#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// On this platform the ANSI and the OEM character set of names and typed texts is UTF-8.

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// Lower / upper case of every UTF-8 encoded code point (simple 1:1 mapping of the C.UTF-8
// locale); bytes that are not valid UTF-8 stay as they are.
std::string AnsiLower(std::string_view text);
std::string AnsiUpper(std::string_view text);
// AnsiLower written to out, which has room for 2 * text.size() bytes (no character's case
// counterpart is longer than twice the character); returns the number of bytes written.
std::size_t AnsiLowerInto(std::string_view text, char* out);
// The contents of a description file in the program's character set: text that is valid
// UTF-8 stays as it is, anything else is read as code page 850.
std::string OemToAnsi(std::string_view text);
// A remark in the program's character set: text that is valid UTF-8 stays as it is, anything
// else is read as Windows-1252 (remarks typed on the original platform).
std::string RemarkToAnsi(std::string_view text);
// The longest prefix of at most maxBytes bytes that does not end inside a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);
// Decodes one code point at text[pos]; returns its length in bytes (1 for an invalid byte,
// whose value is then returned as codePoint with valid = false; 0 when pos is at or beyond
// the end). Overlong forms, surrogates and values beyond U+10FFFF are invalid.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint, bool& valid);
// Appends the UTF-8 encoding of a code point; a surrogate or a value beyond U+10FFFF is
// appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace platform
