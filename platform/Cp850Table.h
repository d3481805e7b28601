#pragma once

namespace platform {

// The code point of a byte of code page 850 (bytes below 0x80 are ASCII).
char32_t Cp850ToUnicode(unsigned char byte);

} // namespace platform
