#pragma once

#include <cstdint>
#include <string_view>

// The text matcher of every search: substring scans over zero-terminated UTF-8 texts, the
// search's own case folding and word characters applied to code points, and the whole-word
// rule. Positions are byte offsets from the start of the text. Nothing here allocates, copies
// or reads past a text's terminating zero. A byte that is not part of a well-formed UTF-8
// sequence stands for itself: it equals only the same byte, never folds and is no word character.

// a–z become A–Z and ä, ö, ü become Ä, Ö, Ü; every other character (ß and all other accented
// letters included) is returned unchanged. Independent of the locale.
char32_t UpCaseChar(char32_t c);

// True for the 70 word characters: 0–9, A–Z, a–z, '_' and Ä Ö Ü ß ä ö ü. Everything else
// (blank, punctuation, CR, LF, the terminator, other accented letters) is a delimiter.
bool IsWordChar(char32_t c);

// The leftmost occurrence of pattern among the first textLen bytes of text, compared
// character by character exactly (FindExact) or after UpCaseChar on both sides (FindNoCase);
// null when there is none. A patLen of 0 stands for the pattern's own length; an empty
// pattern is never found. Occurrences start and end on character boundaries.
const char* FindExact(const char* text, const char* pattern, std::uint32_t textLen,
                      std::uint32_t patLen);
const char* FindNoCase(const char* text, const char* pattern, std::uint32_t textLen,
                       std::uint32_t patLen);

// The byte position of the leftmost occurrence of pattern in text, or -1 (also for a null or
// empty text or pattern). With wholeWord only that leftmost occurrence is judged: it counts
// when neither the character before it nor the one after it is a word character.
std::int32_t MatchText(const char* text, const char* pattern, bool wholeWord, bool matchCase);

// A search term prepared once for a walk over many texts: the term's length and first byte are
// taken once, and texts whose length is known are not measured again. Texts hold no zero byte
// and are followed by a readable byte (their terminator, or more text that is not searched).
class TMatchTerm {
public:
    // The pattern's bytes must outlive the term.
    TMatchTerm(std::string_view pattern, bool wholeWord, bool matchCase);

    // The position of the leftmost occurrence in text, or -1; the whole-word rule not applied.
    std::int32_t Find(std::string_view text) const;
    // The first position from `from` on where the term's bytes lie within [from, end), compared
    // like Find compares them but without regard to character boundaries; null when there is
    // none. Every occurrence Find reports starts at such a position. Reads only [from, end).
    const char* NextCandidate(const char* from, const char* end) const;
    // MatchText for the text: Find, then the whole-word rule when the term has it.
    std::int32_t Match(std::string_view text) const;

private:
    const unsigned char* m_pattern;
    std::uint32_t m_length;
    bool m_wholeWord;
    bool m_noCase;
    unsigned char m_key;   // candidate positions: (byte | m_mask) == m_key
    unsigned char m_mask;  // 0x20 when the first character is a letter a–z compared without case
    bool m_mayStartInside; // the pattern starts with a continuation byte
};
