#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Comparisons of entry names in the DOS world. Names are UTF-8 bytes as the file system
// delivers them; bytes that are not valid UTF-8 only ever equal themselves.

// The listing order: a-z taken as equal to A-Z (both as upper case), ties broken by byte order.
// Negative, zero or positive like strcmp.
int CompareDosNames(std::string_view a, std::string_view b);

// True when the names are equal ignoring case (simple Unicode case mapping of C.UTF-8).
bool EqualNamesNoCase(std::string_view a, std::string_view b);

// Decodes the code point at text[pos], advances pos past it and returns it case-folded.
// An invalid byte comes back as U+DC80 + (byte - 0x80) (or the byte itself below 0x80).
char32_t NextFoldedCodePoint(std::string_view text, std::size_t& pos);

} // namespace platform
