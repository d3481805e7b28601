#pragma once

namespace platform {

// The code point of a byte of Windows-1252 (bytes below 0x80 are ASCII, 0xA0 ... 0xFF are
// Latin-1; the five bytes that the code page leaves free stand for the C1 controls of their
// value, as Windows converts them).
char32_t Cp1252ToUnicode(unsigned char byte);

} // namespace platform
