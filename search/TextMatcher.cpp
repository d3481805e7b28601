#include "search/TextMatcher.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

using Byte = unsigned char;

// A byte outside a well-formed sequence decodes to kStrayByte + its value, which is no
// character of Unicode: it neither folds nor counts as a word character.
constexpr char32_t kStrayByte = 0x110000;
// The lead byte of ä ö ü and Ä Ö Ü; their second bytes differ by 0x20.
constexpr Byte kUmlautLead = 0xC3;

struct Character {
    char32_t code;
    std::uint32_t length;
};

constexpr bool IsContinuation(Byte b) {
    return (b & 0xC0) == 0x80;
}

// The character starting at p. Stops at the first byte that cannot continue the sequence, so
// it never reads past a terminating zero.
Character DecodeAt(const Byte* p) {
    const Byte b0 = p[0];
    if (b0 < 0x80) return {b0, 1};
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (IsContinuation(p[1])) return {char32_t(b0 & 0x1F) << 6 | char32_t(p[1] & 0x3F), 2};
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        const Byte low = b0 == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        const Byte high = b0 == 0xED ? 0x9F : 0xBF; // no surrogates
        if (p[1] >= low && p[1] <= high && IsContinuation(p[2]))
            return {char32_t(b0 & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | char32_t(p[2] & 0x3F),
                    3};
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        const Byte low = b0 == 0xF0 ? 0x90 : 0x80;
        const Byte high = b0 == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        if (p[1] >= low && p[1] <= high && IsContinuation(p[2]) && IsContinuation(p[3]))
            return {char32_t(b0 & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                        char32_t(p[2] & 0x3F) << 6 | char32_t(p[3] & 0x3F),
                    4};
    }
    return {kStrayByte + b0, 1};
}

// True when a character starts at text + pos. Only a continuation byte can lie inside a
// character, and only when a lead at most three bytes before it covers it.
bool StartsCharacter(const Byte* text, std::uint32_t pos) {
    if (pos == 0 || !IsContinuation(text[pos])) return true;
    for (std::uint32_t back = 1; back <= 3 && back <= pos; ++back) {
        const Byte* lead = text + pos - back;
        if (!IsContinuation(*lead)) return DecodeAt(lead).length <= back;
    }
    return true;
}

// The character that ends just before text + pos; pos > 0 is the start of a character.
char32_t CharacterBefore(const Byte* text, std::uint32_t pos) {
    for (std::uint32_t back = 1; back <= 4 && back <= pos; ++back) {
        const Byte* lead = text + pos - back;
        if (!IsContinuation(*lead)) {
            const Character c = DecodeAt(lead);
            if (c.length == back) return c.code;
            break;
        }
    }
    return kStrayByte + text[pos - 1];
}

// Byte tables of the folding: a–z to A–Z anywhere, and behind the lead 0xC3 also the second
// bytes of ä ö ü to those of Ä Ö Ü. Folded pairs have encodings of equal length, so a match
// spans exactly as many bytes as the pattern.
using FoldTable = std::array<Byte, 256>;

constexpr FoldTable MakeFoldTable(bool afterUmlautLead) {
    FoldTable table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = Byte(b);
    for (unsigned b = 'a'; b <= 'z'; ++b)
        table[b] = Byte(b - 0x20);
    if (afterUmlautLead)
        for (Byte b : {Byte(0xA4), Byte(0xB6), Byte(0xBC)})
            table[b] = Byte(b - 0x20);
    return table;
}

constexpr FoldTable kFold = MakeFoldTable(false);
constexpr FoldTable kFoldAfterUmlautLead = MakeFoldTable(true);

// Texts longer than the largest position are searched in their first 2 GiB.
std::uint32_t Clamp(std::size_t length) {
    return std::uint32_t(std::min<std::size_t>(length, std::numeric_limits<std::int32_t>::max()));
}

// The length of text, at most limit. memchr stops at the first zero, so nothing behind the
// terminator is read.
std::uint32_t LengthWithin(const char* text, std::uint32_t limit) {
    const void* zero = std::memchr(text, 0, limit);
    return zero ? std::uint32_t(static_cast<const char*>(zero) - text) : limit;
}

// Whether the pattern's bytes from the second on occur at t + 1: each equal, or equal after
// folding. Character boundaries are not looked at.
bool RestMatchesAt(const Byte* t, const Byte* pattern, std::uint32_t patLen, bool noCase) {
    for (std::uint32_t k = 1; k < patLen; ++k) {
        const Byte tb = t[k];
        const Byte pb = pattern[k];
        if (tb == pb) continue;
        if (!noCase) return false;
        const FoldTable& fold = pattern[k - 1] == kUmlautLead ? kFoldAfterUmlautLead : kFold;
        if (fold[tb] != fold[pb]) return false;
    }
    return true;
}

// The first byte in [p, end) that is key or, with a mask of 0x20, key without 0x20 (key is a
// lower-case letter then); null when there is none. Both cases are looked for with memchr,
// window by window, so that a case that does not occur is not searched to the end again and
// again: a window is searched anew at most once per candidate.
const Byte* FirstKeyByte(const Byte* p, const Byte* end, Byte key, Byte mask) {
    if (mask == 0) return static_cast<const Byte*>(std::memchr(p, key, std::size_t(end - p)));
    constexpr std::ptrdiff_t kWindow = 256;
    const Byte upper = key ^ mask;
    while (p < end) {
        const Byte* windowEnd = end - p > kWindow ? p + kWindow : end;
        const auto* lower =
            static_cast<const Byte*>(std::memchr(p, key, std::size_t(windowEnd - p)));
        const auto* other = static_cast<const Byte*>(
            std::memchr(p, upper, std::size_t((lower ? lower : windowEnd) - p)));
        if (other) return other;
        if (lower) return lower;
        p = windowEnd;
    }
    return nullptr;
}

// FindExact and FindNoCase: the lengths bounded by the terminators, so the scan never meets one.
const char* FindIn(const char* text, const char* pattern, std::uint32_t textLen,
                   std::uint32_t patLen, bool matchCase) {
    if (text == nullptr || pattern == nullptr) return nullptr;
    const std::string_view patternBytes(pattern, patLen == 0 ? Clamp(std::strlen(pattern))
                                                             : LengthWithin(pattern, patLen));
    const std::int32_t pos = TMatchTerm(patternBytes, false, matchCase)
                                 .Find(std::string_view(text, LengthWithin(text, textLen)));
    return pos < 0 ? nullptr : text + pos;
}

} // namespace

char32_t UpCaseChar(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c == U'ä' || c == U'ö' || c == U'ü') return c - 0x20;
    return c;
}

bool IsWordChar(char32_t c) {
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return true;
    switch (c) {
    case U'_':
    case U'Ä':
    case U'Ö':
    case U'Ü':
    case U'ß':
    case U'ä':
    case U'ö':
    case U'ü':
        return true;
    default:
        return false;
    }
}

TMatchTerm::TMatchTerm(std::string_view pattern, bool wholeWord, bool matchCase)
    : m_pattern(reinterpret_cast<const Byte*>(pattern.data())), m_length(Clamp(pattern.size())),
      m_wholeWord(wholeWord), m_noCase(!matchCase), m_key(0), m_mask(0), m_mayStartInside(false) {
    if (m_length == 0) return;
    // Candidate positions are found by their first byte alone: a letter of a–z matches both
    // cases through one OR; any other first byte only itself (ä and Ä share their lead byte).
    const Byte first = m_pattern[0];
    const Byte lower = first | 0x20;
    m_mask = m_noCase && lower >= 'a' && lower <= 'z' ? 0x20 : 0;
    m_key = first | m_mask;
    m_mayStartInside = IsContinuation(first);
}

const char* TMatchTerm::NextCandidate(const char* from, const char* end) const {
    if (m_length == 0 || end - from < std::ptrdiff_t(m_length)) return nullptr;
    const auto* p = reinterpret_cast<const Byte*>(from);
    const auto* stop = reinterpret_cast<const Byte*>(end) - m_length + 1; // behind the last start
    for (; (p = FirstKeyByte(p, stop, m_key, m_mask)) != nullptr; ++p)
        if (RestMatchesAt(p, m_pattern, m_length, m_noCase))
            return reinterpret_cast<const char*>(p);
    return nullptr;
}

std::int32_t TMatchTerm::Find(std::string_view text) const {
    const auto* t = reinterpret_cast<const Byte*>(text.data());
    const char* end = text.data() + Clamp(text.size());
    for (const char* c = NextCandidate(text.data(), end); c != nullptr;
         c = NextCandidate(c + 1, end)) {
        const auto pos = std::uint32_t(c - text.data());
        if ((!m_mayStartInside || StartsCharacter(t, pos)) && StartsCharacter(t, pos + m_length))
            return std::int32_t(pos);
    }
    return -1;
}

std::int32_t TMatchTerm::Match(std::string_view text) const {
    const std::int32_t pos = Find(text);
    if (pos < 0 || !m_wholeWord) return pos;
    const auto* t = reinterpret_cast<const Byte*>(text.data());
    if (pos > 0 && IsWordChar(CharacterBefore(t, std::uint32_t(pos)))) return -1;
    if (IsWordChar(DecodeAt(t + pos + m_length).code)) return -1;
    return pos;
}

const char* FindExact(const char* text, const char* pattern, std::uint32_t textLen,
                      std::uint32_t patLen) {
    return FindIn(text, pattern, textLen, patLen, true);
}

const char* FindNoCase(const char* text, const char* pattern, std::uint32_t textLen,
                       std::uint32_t patLen) {
    return FindIn(text, pattern, textLen, patLen, false);
}

std::int32_t MatchText(const char* text, const char* pattern, bool wholeWord, bool matchCase) {
    if (text == nullptr || pattern == nullptr) return -1;
    return TMatchTerm(pattern, wholeWord, matchCase).Match(text);
}
