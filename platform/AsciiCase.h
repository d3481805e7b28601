#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace platform {

// Case rules of the DOS world that fold only a-z to A-Z (drive letters, medium names, the names
// of description files); every other byte stands for itself.

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// AsciiUpper on the eight bytes of a word at once, whatever their order: a byte is lower case
// when its low seven bits lie in 'a'..'z' and its high bit is clear.
constexpr std::uint64_t AsciiUpperBytes(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    const std::uint64_t low = word & (0x7F * kOnes);
    const std::uint64_t fromA = low + (0x80 - 'a') * kOnes;
    const std::uint64_t beyondZ = low + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lower = fromA & ~beyondZ & ~word & (0x80 * kOnes);
    return word ^ (lower >> 2);
}

inline bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// Byte order with a-z taken as A-Z: negative, zero or positive like strcmp.
inline int CompareAsciiNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace platform
