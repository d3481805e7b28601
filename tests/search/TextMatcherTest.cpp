#include "search/TextMatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct MatchCase {
    const char* text;
    const char* pattern;
    bool wholeWord;
    bool matchCase;
    std::int32_t expected;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << "'" << c.pattern << "' in '" << (c.text ? c.text : "(null)") << "'"
        << (c.wholeWord ? " whole word" : "") << (c.matchCase ? " with case" : "");
}

class MatchTextTable : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchTextTable, GivesThePositionOrMinusOne) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(MatchText(c.text, c.pattern, c.wholeWord, c.matchCase), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MatchTextTable,
    testing::Values(
        // Empty and null texts and patterns, a pattern longer than the text.
        MatchCase{nullptr, "a", false, false, -1}, MatchCase{"", "a", false, false, -1},
        MatchCase{"abc", "", false, false, -1}, MatchCase{"abc", "abcd", false, false, -1},
        // Folding: a–z and ä ö ü only.
        MatchCase{"ärger", "ÄRGER", false, false, 0}, MatchCase{"ÄRGER", "ärger", false, false, 0},
        MatchCase{"Öl und Übel", "öl", false, false, 0},
        MatchCase{"Öl und Übel", "üBEL", false, false, 8},
        MatchCase{"ärger", "ÄRGER", false, true, -1},
        MatchCase{"straße", "STRASSE", false, false, -1},
        MatchCase{"STRASSE", "straße", false, false, -1}, MatchCase{"é", "É", false, false, -1},
        MatchCase{"café", "CAFÉ", false, false, -1}, MatchCase{"café", "CAFé", false, false, 0},
        // Case option.
        MatchCase{"README", "Readme", false, true, -1},
        MatchCase{"README", "Readme", false, false, 0},
        MatchCase{"xREADME", "README", false, true, 1},
        // Whole words: only the leftmost occurrence is judged.
        MatchCase{"my doc.txt", "doc", true, false, 3}, MatchCase{"docs", "doc", true, false, -1},
        MatchCase{"doc_old", "doc", true, false, -1}, MatchCase{"doc-old", "doc", true, false, 0},
        MatchCase{"darüber", "über", true, false, -1}, MatchCase{"über", "ber", true, false, -1},
        MatchCase{"Xtest test", "test", true, false, -1},
        MatchCase{"test Xtest", "test", true, false, 0},
        MatchCase{"a test", "test", true, false, 2}, MatchCase{"test", "test", true, false, 0},
        MatchCase{"testß", "test", true, false, -1}, MatchCase{"étest", "test", true, false, 2},
        MatchCase{"Ötest", "test", true, false, -1},
        MatchCase{"x\\test\\y", "test", true, false, 2},
        // No wildcards.
        MatchCase{"*.TXT", "*.TXT", false, true, 0}, MatchCase{"*.txt", "*.TXT", false, false, 0},
        MatchCase{"A.TXT", "*.TXT", false, false, -1}, MatchCase{"ab", "a?", false, false, -1},
        // Positions are bytes, CR LF and multi-byte characters included.
        MatchCase{"Zeile eins\r\nzwei Wörter", "wörter", false, false, 17},
        MatchCase{"ü-x", "x", true, false, 3},
        // The first character match is not enough; later candidates are tried.
        MatchCase{"aab", "ab", false, false, 1}, MatchCase{"ÄäÄb", "äb", false, false, 4}));

// Texts that are not Latin: their bytes must not be taken for umlauts or word characters.
INSTANTIATE_TEST_SUITE_P(
    Utf8, MatchTextTable,
    testing::Values(
        // 中 is E4 B8 AD: its lead byte is ä in Latin-1 and must neither fold nor be a letter.
        MatchCase{"中文", "Ä", false, false, -1}, MatchCase{"中文", "ä", false, false, -1},
        MatchCase{"\xC4\xB8\xAD", "中", false, false, -1},
        MatchCase{"test中", "test", true, false, 0}, MatchCase{"中test", "test", true, false, 3},
        MatchCase{"中文", "文", false, false, 3},
        MatchCase{"datei中文.txt", "中文", true, false, -1},
        MatchCase{"datei 中文.txt", "中文", true, false, 6},
        // A Latin-1 byte in a name is a byte of its own, not the letter it stands for there.
        MatchCase{"\xE4rger", "ärger", false, false, -1},
        MatchCase{"\xE4rger", "ÄRGER", false, false, -1},
        MatchCase{"x\xE4test", "test", true, false, 2},
        MatchCase{"\xE4rger", "rger", false, false, 1},
        // A pattern that ends inside a character does not match the whole character.
        MatchCase{"中文", "\xE4\xB8", false, true, -1},
        MatchCase{"\xE4\xB8x", "\xE4\xB8", false, true, 0},
        // A character is matched only from its start.
        MatchCase{"中", "\xB8\xAD", false, true, -1},
        MatchCase{"a\xB8\xAD", "\xB8\xAD", false, true, 1},
        // Characters outside the Basic Multilingual Plane.
        MatchCase{"smile 😀 now", "NOW", true, false, 11},
        MatchCase{"😀now", "now", true, false, 4}));

// Long texts: the first byte of the term is looked for in both cases, 256 bytes at a time,
// and every candidate that fails must lead on to the next one, in whichever case it comes.
TEST(MatchText, FindsTheLeftmostOccurrenceInLongTexts) {
    const std::string x(300, 'x');
    const std::string x100(100, 'x');
    std::string alternating;
    for (int i = 0; i < 300; ++i)
        alternating += "rR";
    std::string partials;
    for (int i = 0; i < 200; ++i)
        partials += "Readm";
    const struct {
        std::string text;
        const char* pattern;
        bool wholeWord;
        std::int32_t expected;
    } cases[] = {
        {std::string(300, 'R') + "eadme", "readme", false, 299},
        {std::string(300, 'r') + "EADME", "readme", false, 299},
        {x + "README", "readme", false, 300},                     // only the other case, far away
        {std::string(255, 'x') + "README", "readme", false, 255}, // across the first window end
        {x100 + "r" + x100 + "README", "readme", false, 201},
        {x100 + "R" + x100 + "readme", "readme", false, 201},
        {x100 + "README" + x100 + "r" + x100, "readme", false, 100},
        {alternating + "rEADME", "Readme", false, 600},
        {partials, "readme", false, -1},
        {partials + "E", "readme", false, 995},
        {x + "\xC3\x84pfel", "\xC3\xA4PFEL", false, 300},
        {x + " readme.txt", "readme", true, 301},
        {x + "xreadme readme", "readme", true, -1}, // only the leftmost occurrence is judged
        {x + "readme", "readmex", false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchText(c.text.c_str(), c.pattern, c.wholeWord, false), c.expected)
            << c.pattern << " in " << c.text.size() << " bytes";
}

TEST(TMatchTerm, CandidatesMatchTheBytesWithinTheRangeWithoutCharacterBoundaries) {
    const std::string text = "x\xE4\xB8\xAD"
                             "aBy"; // x 中 a B y
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const TMatchTerm inside("\xB8\xAD", false, true);
    EXPECT_EQ(inside.NextCandidate(begin, end), begin + 2); // though no character starts there
    EXPECT_EQ(inside.Find(text), -1);
    const TMatchTerm ab("ab", false, false);
    EXPECT_EQ(ab.NextCandidate(begin, end), begin + 4);
    EXPECT_EQ(ab.NextCandidate(begin, begin + 5), nullptr); // "aB" must end within the range
    EXPECT_EQ(ab.NextCandidate(begin, begin + 6), begin + 4);
    EXPECT_EQ(ab.NextCandidate(begin + 5, end), nullptr);
    EXPECT_EQ(TMatchTerm("ab", false, true).NextCandidate(begin, end), nullptr);
    EXPECT_EQ(TMatchTerm("", false, false).NextCandidate(begin, end), nullptr);
}

TEST(UpCaseChar, FoldsAsciiLettersAndThreeUmlautsOnly) {
    EXPECT_EQ(UpCaseChar(U'a'), U'A');
    EXPECT_EQ(UpCaseChar(U'z'), U'Z');
    EXPECT_EQ(UpCaseChar(U'Z'), U'Z');
    EXPECT_EQ(UpCaseChar(U'ä'), U'Ä');
    EXPECT_EQ(UpCaseChar(U'ö'), U'Ö');
    EXPECT_EQ(UpCaseChar(U'ü'), U'Ü');
    EXPECT_EQ(UpCaseChar(U'ß'), U'ß');
    EXPECT_EQ(UpCaseChar(U'é'), U'é');
    EXPECT_EQ(UpCaseChar(U'ÿ'), U'ÿ');
    EXPECT_EQ(UpCaseChar(U'`'), U'`');
    EXPECT_EQ(UpCaseChar(U'{'), U'{');
    EXPECT_EQ(UpCaseChar(U'中'), U'中');
}

TEST(IsWordChar, HoldsExactlySeventyCharacters) {
    std::u32string words;
    for (char32_t c = 0; c < 0x3000; ++c)
        if (IsWordChar(c)) words += c;
    EXPECT_EQ(words, U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyzÄÖÜßäöü");
    EXPECT_FALSE(IsWordChar(U'中'));
}

TEST(FindExact, HonoursTextLengthAndPatternLength) {
    const char* text = "abcdef";
    EXPECT_EQ(FindExact(text, "cd", 6, 0), text + 2);
    EXPECT_EQ(FindExact(text, "cd", 3, 0), nullptr); // "cd" does not fit in "abc"
    EXPECT_EQ(FindExact(text, "cd", 4, 0), text + 2);
    EXPECT_EQ(FindExact(text, "cdXX", 6, 2), text + 2); // only the first two pattern bytes
    EXPECT_EQ(FindExact(text, "CD", 6, 0), nullptr);
    EXPECT_EQ(FindNoCase(text, "CD", 6, 0), text + 2);
    EXPECT_EQ(FindExact(text, "", 6, 0), nullptr);
    EXPECT_EQ(FindExact(text, "f", 6, 0), text + 5);
}

TEST(FindExact, StopsAtTheTerminatorWhateverLengthIsGiven) {
    // The buffer holds bytes behind the terminator that would match; they must not be read.
    const char buffer[] = "ab\0cd";
    EXPECT_EQ(FindExact(buffer, "cd", 5, 0), nullptr);
    EXPECT_EQ(FindNoCase(buffer, "CD", 5, 0), nullptr);
    EXPECT_EQ(FindExact(buffer, "b", 5, 0), buffer + 1);
}

} // namespace
