#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// On this platform the ANSI and the OEM character set of names and typed texts is UTF-8.

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// The length of the text at the front of bytes that ends at its first zero byte (bytes.size()
// when there is none), and in valid whether that text is well-formed UTF-8: strnlen and
// IsValidUtf8 in one pass.
std::size_t Utf8TextLength(std::string_view bytes, bool& valid);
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
// Text in code page 850 in the program's character set, whatever it looks like.
std::string FromCodePage850(std::string_view text);
// A remark in the program's character set: text that is valid UTF-8 stays as it is, anything
// else is read as Windows-1252 (remarks written on the original platform).
std::string WindowsToAnsi(std::string_view text);
// The room ShownNameInto needs for a name of nameBytes bytes.
constexpr std::size_t ShownNameRoom(std::size_t nameBytes) {
    return 3 * nameBytes;
}
// A file or directory name of a catalog as the program shows it, written to out (room for
// ShownNameRoom(name.size()) bytes); returns its length. A name that is not valid UTF-8 is read
// as code page 850 (names written on the original platform); with lower in lower case. A valid
// name costs no more than AnsiLowerInto or a copy.
std::size_t ShownNameInto(std::string_view name, bool lower, char* out);
// Finishes ShownNameInto for a name whose bytes out already holds, its ASCII letters in lower
// case with lower, every other byte as stored: maps its characters beyond ASCII in place, where
// they are all two-byte characters whose lower case is a two-byte character too (the usual
// umlauts), and returns true; so the shown name has the stored length. False for any other name;
// out then holds nothing of use.
bool MapTwoByteCharsInPlace(std::string_view name, bool lower, char* out);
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
