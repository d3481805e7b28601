// The text matcher against a plain reference: the text and the pattern decoded into characters
// once, then compared character by character from every start. MatchText and a prepared
// TMatchTerm must both give the reference's position.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "search/TextMatcher.h"

namespace {

// Matching counts in characters but reports bytes, so each character keeps the byte offset it
// began at: in "äb" the b is character 1 at offset 2.
struct RefChar {
    char32_t Code; // 0x110000 + byte for a byte outside a well-formed sequence
    std::size_t Offset;
};

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF); any other byte
// stands for itself.
std::vector<RefChar> Decode(std::string_view text) {
    std::vector<RefChar> chars;
    for (std::size_t i = 0; i < text.size();) {
        // Reads 0 past the end of the text. 0 is no continuation byte, so a sequence cut off by
        // the end fails its cont test and its bytes stand alone.
        const auto b = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        const auto cont = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
        std::size_t length = 1;
        // Values from 0x110000 up lie above every real character, so a stray byte 0xE4 equals
        // neither 'ä' nor anything Fold or IsWord knows.
        char32_t code = 0x110000 + b(0);
        if (b(0) < 0x80) {
            code = b(0);
        } else if (b(0) >= 0xC2 && b(0) <= 0xDF && cont(1)) {
            length = 2;
        } else if (b(0) >= 0xE0 && b(0) <= 0xEF && cont(1) && cont(2)) {
            length = 3;
        } else if (b(0) >= 0xF0 && b(0) <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            length = 4;
        }
        if (length > 1) {
            // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2,
            // 3 and 4. For C3 A4 this gives 3, then 3 << 6 | 0x24 = 0xE4, which is 'ä'.
            char32_t value = b(0) & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k)
                value = value << 6 | (b(k) & 0x3F);
            // Indexed by length: the smallest value that needs that many bytes. E0 80 80 decodes
            // to 0, below 0x800, so only E0 is taken as a lone byte and decoding goes on at the
            // next one.
            const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
            if (value < lowest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
                length = 1;
            else
                code = value;
        }
        chars.push_back({code, i});
        i += length;
    }
    return chars;
}

// Folds the ASCII letters and the three umlauts only; 'ß' and other accented letters must match
// exactly.
char32_t Fold(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c == U'ä') return U'Ä';
    if (c == U'ö') return U'Ö';
    if (c == U'ü') return U'Ü';
    return c;
}

bool IsWord(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           c == U'_' || std::u32string_view(U"ÄÖÜßäöü").find(c) != std::u32string_view::npos;
}

std::int32_t ReferenceMatch(std::string_view text, std::string_view pattern, bool wholeWord,
                            bool matchCase) {
    const std::vector<RefChar> t = Decode(text);
    const std::vector<RefChar> p = Decode(pattern);
    if (t.empty() || p.empty()) return -1;
    const auto same = [&](char32_t a, char32_t b) {
        return matchCase ? a == b : Fold(a) == Fold(b);
    };
    // Adding p.size() on the left, rather than subtracting it on the right, keeps the unsigned
    // sizes from wrapping when the pattern is longer than the text.
    for (std::size_t start = 0; start + p.size() <= t.size(); ++start) {
        std::size_t k = 0;
        while (k < p.size() && same(t[start + k].Code, p[k].Code))
            ++k;
        if (k < p.size()) continue;
        if (wholeWord) {
            // The first occurrence alone decides: "cat" in "concat cat" gives -1, because the
            // first hit follows an 'n' and the search does not go on to offset 7.
            const bool before = start > 0 && IsWord(t[start - 1].Code);
            const bool after = start + k < t.size() && IsWord(t[start + k].Code);
            if (before || after) return -1;
        }
        return static_cast<std::int32_t>(t[start].Offset);
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const bool wholeWord = (flags & 1) != 0;
    const bool matchCase = (flags & 2) != 0;
    const std::string pattern(input.UpTo('\0'));
    const std::string text(input.UpTo('\0'));

    const std::int32_t expected = ReferenceMatch(text, pattern, wholeWord, matchCase);
    fuzzsupport::Require(MatchText(text.c_str(), pattern.c_str(), wholeWord, matchCase) == expected,
                         "MatchText agrees with the reference");
    // The empty pattern is checked through MatchText alone, where the reference gives -1.
    if (!pattern.empty()) {
        const TMatchTerm term(pattern, wholeWord, matchCase);
        fuzzsupport::Require(term.Match(text) == expected, "TMatchTerm agrees with the reference");
    }
    return 0;
}
