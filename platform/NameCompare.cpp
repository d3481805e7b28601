/*
 * Orders names by ASCII case alone, but tests them for equality with the wider case folding of
 * decoded UTF-8. CompareDosNames works on bytes and never decodes, while EqualNamesNoCase walks
 * both names through NextFoldedCodePoint. Names that are equal for the second can therefore still
 * differ in the order of the first.
 */
#include "platform/NameCompare.h"

#include "platform/AsciiCase.h"

#include <cstring>
#include <cwctype>
#include <locale.h>

namespace platform {

namespace {

locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

// Upper case first, then lower, so that characters sharing one capital meet: ς and σ both go
// through Σ to σ. Without the locale, non-ASCII characters are compared exactly.
char32_t FoldNonAscii(char32_t c) {
    const locale_t locale = Utf8Locale();
    if (!locale) return c;
    const auto upper = towupper_l(static_cast<wint_t>(c), locale);
    return static_cast<char32_t>(towlower_l(upper, locale));
}

// The code point at text[pos] and its length; length 1 and valid = false for a byte that does
// not start a well-formed sequence (overlong forms and surrogates included).
char32_t Decode(std::string_view text, std::size_t pos, std::size_t& length, bool& valid) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    length = 1;
    valid = true;
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        valid = false;
        return lead;
    }
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {
        valid = false;
        return lead;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            valid = false;
            return lead;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9. The minimum refuses overlong forms such as C0 80,
    // which would decode to 0.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        valid = false;
        return lead;
    }
    length = static_cast<std::size_t>(extra) + 1;
    return cp;
}

} // namespace

int CompareDosNames(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    // Names of one directory often share a prefix: skip it eight bytes at a time.
    while (i + 8 <= common && std::memcmp(a.data() + i, b.data() + i, 8) == 0)
        i += 8;
    for (; i < common; ++i) {
        if (a[i] == b[i]) continue;
        // Upper case decides where the characters between Z and a sort: _ (0x5F) comes after B
        // (0x42), while lower case would put it before b.
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // Only names that agree over the shorter length get here: AB sorts before ABC, and ABC before
    // abc, so 0 means identical bytes.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

char32_t NextFoldedCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead >= 'A' && lead <= 'Z' ? static_cast<char32_t>(lead - 'A' + 'a') : lead;
    }
    std::size_t length = 0;
    bool valid = false;
    const char32_t cp = Decode(text, pos, length, valid);
    pos += length;
    // Decode refuses surrogates, so this value cannot equal that of a valid character.
    if (!valid) return 0xDC00 + lead;
    return FoldNonAscii(cp);
}

bool EqualNamesNoCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The positions move separately, since two cases of a letter can differ in length, as Ⱥ
        // (two bytes) and ⱥ (three) do.
        if (NextFoldedCodePoint(a, i) != NextFoldedCodePoint(b, j)) return false;
    }
    return i == a.size() && j == b.size();
}

} // namespace platform
