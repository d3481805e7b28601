#include "platform/Charset.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::AnsiLower;
using platform::AnsiLowerInto;
using platform::AnsiUpper;
using platform::AppendUtf8;
using platform::CutUtf8;
using platform::DecodeUtf8;
using platform::FromCodePage850;
using platform::IsValidUtf8;
using platform::OemToAnsi;
using platform::ShownNameInto;
using platform::ShownNameRoom;
using platform::Utf8TextLength;
using platform::WindowsToAnsi;

// Calls check(text, at) for ASCII texts of every length up to 26 bytes with other inserted at
// every position at.
template <class Check> void ForEachPlacement(const std::string& other, Check check) {
    const std::string ascii = "Az@[`{09 AbcdEfghIJKLmnopQRSTuvwXYZ";
    for (std::size_t length = 0; length <= 26; ++length)
        for (std::size_t at = 0; at <= length; ++at)
            check(ascii.substr(0, at) + other + ascii.substr(at, length - at), at);
}

struct CaseCase {
    const char* text;
    const char* lower;
    const char* upper;
};

TEST(CharsetTest, CaseMappingWorksOnCodePointsAndLeavesInvalidBytesAlone) {
    const CaseCase cases[] = {
        {"AbC xyz 09", "abc xyz 09", "ABC XYZ 09"},
        {"äöü éàç ñ", "äöü éàç ñ", "ÄÖÜ ÉÀÇ Ñ"},
        {"ÄÖÜ ÉÀÇ Ñ", "äöü éàç ñ", "ÄÖÜ ÉÀÇ Ñ"},
        {"Straße", "straße", "STRAßE"}, // ß has no simple upper case
        {"ẞ", "ß", "ẞ"},
        {"Привет", "привет", "ПРИВЕТ"},
        {"Σίσυφος", "σίσυφος", "ΣΊΣΥΦΟΣ"},
        {"日本語 😀x", "日本語 😀x", "日本語 😀X"},
        // Invalid bytes stay: a lone continuation, 0xFF, a cut sequence, an overlong "A",
        // an encoded surrogate.
        {"X\x80Y\xFFZ\xC3", "x\x80y\xFFz\xC3", "X\x80Y\xFFZ\xC3"},
        {"\xC1\x81Q", "\xC1\x81q", "\xC1\x81Q"},
        {"\xED\xA0\x80q", "\xED\xA0\x80q", "\xED\xA0\x80Q"},
        {"", "", ""},
    };
    for (const CaseCase& c : cases) {
        EXPECT_EQ(AnsiLower(c.text), c.lower) << c.text;
        EXPECT_EQ(AnsiUpper(c.text), c.upper) << c.text;
    }
}

std::string Utf8(char32_t codePoint) {
    std::string encoded;
    AppendUtf8(encoded, codePoint);
    return encoded;
}

// AnsiLowerInto into a buffer of exactly the room it promises to need, so that the address
// sanitizer catches any byte written beyond it.
std::string LowerIntoExactRoom(const std::string& text) {
    const auto out = std::make_unique<char[]>(2 * text.size() + (text.empty() ? 1 : 0));
    return std::string(out.get(), AnsiLowerInto(text, out.get()));
}

// Every character of the planes that hold letters with case (the last ones in plane 1).
TEST(CharsetTest, EveryCharacterMapsAsTheLocaleMapsIt) {
    const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
    ASSERT_NE(locale, locale_t{});
    for (char32_t cp = 0; cp <= 0x1FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string text = Utf8(cp);
        const std::string lower = Utf8(char32_t(towlower_l(wint_t(cp), locale)));
        // Behind a run of ASCII, where whole words are mapped at once.
        ASSERT_EQ(LowerIntoExactRoom("ABCDEFGH" + text), "abcdefgh" + lower)
            << std::hex << unsigned(cp);
        ASSERT_EQ(AnsiUpper(text), Utf8(char32_t(towupper_l(wint_t(cp), locale))))
            << std::hex << unsigned(cp);
    }
    freelocale(locale);
}

// Texts of every length up to 26 bytes with one character beyond ASCII (or none) at every
// position: each maps like its characters one by one. The ASCII runs are mapped eight bytes at
// a time and the end of a text again with its last eight bytes, so every cut is tried.
TEST(CharsetTest, MappingATextEqualsMappingItsCharacters) {
    // Keeps its length, grows (U+023A to U+2C65), shrinks (U+0130 to "i"), an invalid byte.
    const std::string others[] = {"", "\xC3\x84", "\xC8\xBA", "\xC4\xB0", "\xFF", "\xE2\x84\xAA"};
    for (const std::string& other : others) {
        ForEachPlacement(other, [&](const std::string& text, std::size_t at) {
            std::string lower, upper;
            for (std::size_t pos = 0; pos < text.size();) {
                const std::size_t piece = pos == at ? std::max<std::size_t>(other.size(), 1) : 1;
                lower += AnsiLower(text.substr(pos, piece));
                upper += AnsiUpper(text.substr(pos, piece));
                pos += piece;
            }
            ASSERT_EQ(LowerIntoExactRoom(text), lower) << text;
            ASSERT_EQ(AnsiLower(text), lower) << text;
            ASSERT_EQ(AnsiUpper(text), upper) << text;
        });
    }
}

TEST(CharsetTest, ValidityRejectsOverlongsSurrogatesAndOutOfRange) {
    const std::vector<std::string> valid = {
        "",         "plain",        "\xC3\xA4",         "\xE2\x82\xAC",        "\xF0\x9D\x84\x9E",
        "\xC2\x80", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF", std::string("a\0b", 3)};
    const std::vector<std::string> invalid = {"\x80",
                                              "\xFF",
                                              "\xC3",
                                              "\xC3(",
                                              "\xC0\xAF",
                                              "\xC1\xBF",
                                              "\xE0\x80\xAF",
                                              "\xE0\x9F\xBF",
                                              "\xF0\x80\x80\xAF",
                                              "\xF0\x8F\xBF\xBF",
                                              "\xED\xA0\x80",
                                              "\xED\xBF\xBF",
                                              "\xF4\x90\x80\x80",
                                              "\xF5\x80\x80\x80",
                                              "\xE2\x82",
                                              "ok\xE2\x82\xACok\xA4"};
    for (const std::string& text : valid)
        EXPECT_TRUE(IsValidUtf8(text)) << text;
    for (const std::string& text : invalid)
        EXPECT_FALSE(IsValidUtf8(text)) << text;
}

// Validity decided one code point at a time.
bool DecodesWhole(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t codePoint = 0;
        bool valid = false;
        pos += DecodeUtf8(text, pos, codePoint, valid);
        if (!valid) return false;
    }
    return true;
}

// The text up to a zero byte: its length and validity, whatever follows the zero.
TEST(CharsetTest, TextLengthStopsAtTheZeroAndChecksOnlyTheTextBeforeIt) {
    struct LengthCase {
        std::string bytes;
        std::size_t length;
        bool valid;
    };
    const LengthCase cases[] = {
        {"", 0, true},
        {"no zero", 7, true},
        {std::string("\0\xFF", 2), 0, true},
        {std::string("f\xC3\xBCr\0\xFF", 6), 4, true},
        {std::string("f\xFCr\0ok", 6), 3, false},
        {std::string("\xC3\0\xA4", 3), 1, false}, // a sequence cut by the zero
        {std::string("seventeen bytes \xE2\x82\xAC and more\0", 29), 28, true},
        {std::string("eight by\0", 9), 8, true},
        {"ends inside \xE2\x82", 14, false},
    };
    for (const LengthCase& c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(Utf8TextLength(c.bytes, valid), c.length) << c.bytes;
        EXPECT_EQ(valid, c.valid) << c.bytes;
    }
}

// Random texts of the bytes that matter (ASCII, zero, lead and continuation bytes, bytes that
// never occur in UTF-8) at every offset from the eight- and sixteen-byte pieces the scan reads.
TEST(CharsetTest, ScansAgreeWithDecodingOneCodePointAtATime) {
    const unsigned char alphabet[] = {'a',  ' ',  0x00, 0xC1, 0x80, 0xA4, 0xBF, 0xC2,
                                      0xC3, 0xDF, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xFF};
    std::uint32_t seed = 7;
    for (int round = 0; round < 20000; ++round) {
        seed = seed * 1103515245u + 12345u;
        std::string bytes((seed >> 16) & 63, 'a');
        for (char& byte : bytes) {
            seed = seed * 1103515245u + 12345u;
            // Mostly ASCII, as remarks are.
            const std::uint32_t pick = (seed >> 16) & 63;
            byte = static_cast<char>(pick < 16 ? alphabet[pick] : 'a' + pick % 26);
        }
        const std::size_t zero = std::min(bytes.find('\0'), bytes.size());
        bool valid = false;
        ASSERT_EQ(Utf8TextLength(bytes, valid), zero) << round;
        ASSERT_EQ(valid, DecodesWhole(std::string_view(bytes).substr(0, zero))) << round;
        ASSERT_EQ(IsValidUtf8(bytes), DecodesWhole(bytes)) << round;
    }
}

TEST(CharsetTest, DecodeGivesLengthCodePointAndValidity) {
    struct DecodeCase {
        std::string text;
        std::size_t pos;
        std::size_t length;
        char32_t codePoint;
        bool valid;
    };
    const DecodeCase cases[] = {
        {"A", 0, 1, U'A', true},
        {"x\xC3\xA4", 1, 2, 0xE4, true},
        {"\xE2\x82\xAC", 0, 3, 0x20AC, true},
        {"\xF4\x8F\xBF\xBF", 0, 4, 0x10FFFF, true},
        {"\xC3\xA4", 1, 1, 0xA4, false},     // inside a sequence
        {"\xC0\x80", 0, 1, 0xC0, false},     // overlong NUL
        {"\xED\xB0\x80", 0, 1, 0xED, false}, // low surrogate
        {"\xF4\x90\x80\x80", 0, 1, 0xF4, false},
        {"\xE2\x82", 0, 1, 0xE2, false}, // sequence cut by the end
        {"\xE2\x82(", 0, 1, 0xE2, false},
        {"ab", 2, 0, 0, false}, // at the end
    };
    for (const DecodeCase& c : cases) {
        char32_t codePoint = 12345;
        bool valid = !c.valid;
        EXPECT_EQ(DecodeUtf8(c.text, c.pos, codePoint, valid), c.length) << c.text;
        EXPECT_EQ(codePoint, c.codePoint) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

TEST(CharsetTest, EveryScalarValueRoundTripsAndOthersBecomeReplacement) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string encoded;
        AppendUtf8(encoded, cp);
        const std::size_t expectedLength = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        ASSERT_EQ(encoded.size(), expectedLength) << std::hex << static_cast<unsigned>(cp);
        char32_t decoded = 0;
        bool valid = false;
        ASSERT_EQ(DecodeUtf8(encoded, 0, decoded, valid), expectedLength)
            << std::hex << static_cast<unsigned>(cp);
        ASSERT_TRUE(valid) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(decoded, cp);
    }
    for (const char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string encoded;
        AppendUtf8(encoded, bad);
        EXPECT_EQ(encoded, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(bad);
    }
}

TEST(CharsetTest, OemToAnsiReadsCodePage850UnlessTextIsUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"Gr\x94\xE1\x65 M\x81ller \x84", "Größe Müller ä"}, // 0x65 is the "e"
        {"\xC9\xCD\xBB\r\n\xBA \xBA\r\n\xC8\xCD\xBC", "╔═╗\r\n║ ║\r\n╚═╝"},
        {"\xB0\xB1\xB2\xDB\xDC\xDF", "░▒▓█▄▀"},
        {"\x9B\xD5\xF2\xFE\xFF", "øı‗■\u00A0"},
        {"Größe", "Größe"}, // UTF-8 stays
        {"plain ASCII\t\x01", "plain ASCII\t\x01"},
        // One byte that is not UTF-8 makes the whole text code page 850: C3 A4 become ├ñ.
        {"\xC3\xA4\x84", "├ñä"},
        {"", ""},
    };
    for (const auto& [oem, ansi] : cases)
        EXPECT_EQ(OemToAnsi(oem), ansi) << oem;
}

// The system's converter, as the reference for both code page tables.
std::string Iconv(const char* from, const std::string& input) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no converter>";
    std::string in = input;
    std::string out(input.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) return "<iconv failed>";
    out.resize(out.size() - outLeft);
    return out;
}

TEST(CharsetTest, CodePage850TableMatchesTheSystemConverter) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string single(1, static_cast<char>(byte));
        EXPECT_EQ(OemToAnsi(single), Iconv("CP850", single)) << std::hex << byte;
    }
    std::string all;
    for (int byte = 0; byte <= 0xFF; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(OemToAnsi(all), Iconv("CP850", all));
}

TEST(CharsetTest, WindowsToAnsiReadsWindows1252UnlessTextIsUtf8) {
    EXPECT_EQ(WindowsToAnsi("f\xFCr Gr\xF6\xDF"
                            "e \x80 \x84zitat\x93"),
              "für Größe € „zitat“");
    EXPECT_EQ(WindowsToAnsi("für"), "für");
    EXPECT_EQ(WindowsToAnsi(""), "");
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string single(1, static_cast<char>(byte));
        // The five bytes Windows-1252 leaves free have no glibc conversion.
        const bool free =
            byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        std::string expected;
        AppendUtf8(expected, static_cast<char32_t>(byte));
        EXPECT_EQ(WindowsToAnsi(single), free ? expected : Iconv("WINDOWS-1252", single))
            << std::hex << byte;
    }
}

// Written into a buffer of exactly the room it promises to need, so that the address sanitizer
// catches any byte written beyond it.
std::string ShownName(const std::string& name, bool lower) {
    auto room = std::make_unique<char[]>(ShownNameRoom(name.size()));
    return std::string(room.get(), ShownNameInto(name, lower, room.get()));
}

TEST(CharsetTest, NamesThatAreNotUtf8AreShownAsCodePage850) {
    struct Case {
        std::string Name;
        const char* Lower;
        const char* AsStored;
    };
    const Case cases[] = {
        {"README.TXT", "readme.txt", "README.TXT"},
        {"MÜLL.TXT", "müll.txt", "MÜLL.TXT"},    // UTF-8 stays
        {"M\x81LL.TXT", "müll.txt", "MüLL.TXT"}, // code page 850
        {"\x9A\x8E\x99", "üäö", "ÜÄÖ"},
        {"\xC9\xCD\xBB", "╔═╗", "╔═╗"},          // three bytes for each byte
        {"DIR\xC3\xA4\x84", "dir├ñä", "DIR├ñä"}, // one invalid byte: all code page 850
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownName(c.Name, true), c.Lower) << c.Name;
        EXPECT_EQ(ShownName(c.Name, false), c.AsStored) << c.Name;
    }
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string name(255, static_cast<char>(byte));
        EXPECT_EQ(ShownName(name, false), Iconv("CP850", name)) << std::hex << byte;
        EXPECT_EQ(ShownName(name, true), AnsiLower(Iconv("CP850", name))) << std::hex << byte;
    }
}

// One character or invalid byte at every position of ASCII names of every length up to 26: a
// name is shown as its text when that is valid UTF-8 and read as code page 850 otherwise, with
// lower in lower case. The usual name is mapped a word at a time and its two-byte characters in
// place afterwards, so every cut between words is tried, with characters whose lower case keeps
// its bytes, changes its lead byte, shrinks or grows.
TEST(CharsetTest, ShownNamesAreTheirTextOrCodePage850WhereverACharacterStands) {
    const std::string others[] = {
        "",
        "\xC3\x84",         // Ä
        "\xC3\x84\xC3\x96", // ÄÖ
        "\xC5\xB8",         // Ÿ, whose lower case has another lead byte
        "\xC3\x9F",         // ß, without a case counterpart
        "\xC4\xB0",         // İ, lower case "i"
        "\xC8\xBA",         // Ⱥ, lower case of three bytes
        "\xE2\x82\xAC",     // €
        "\xF0\x9F\x98\x80",
        "\x84",     // a second byte alone
        "\xC3",     // a lead byte alone
        "\xC0\x80", // overlong
        "\xC3\x84\x84",
    };
    for (const std::string& other : others) {
        ForEachPlacement(other, [](const std::string& name, std::size_t) {
            const std::string text = IsValidUtf8(name) ? name : FromCodePage850(name);
            ASSERT_EQ(ShownName(name, true), AnsiLower(text)) << name;
            ASSERT_EQ(ShownName(name, false), text) << name;
        });
    }
    const std::string longName = std::string(150, 'X') + "\xC3\x84" + std::string(150, 'Y');
    EXPECT_EQ(ShownName(longName, true), AnsiLower(longName));
    EXPECT_EQ(ShownName(longName, false), longName);
}

TEST(CharsetTest, CutNeverSplitsASequence) {
    const std::string text = "Gö€😀\xFFx"; // sequences of 1, 2, 3 and 4 bytes, an invalid byte
    const std::pair<std::size_t, std::string> cases[] = {
        {0, ""},    {1, "G"},     {2, "G"},         {3, "Gö"},  {5, "Gö"},   {6, "Gö€"},
        {9, "Gö€"}, {10, "Gö€😀"}, {11, "Gö€😀\xFF"}, {12, text}, {100, text},
    };
    for (const auto& [maxBytes, expected] : cases)
        EXPECT_EQ(CutUtf8(text, maxBytes), expected) << maxBytes;

    // Invalid bytes are units of their own and may be cut between.
    EXPECT_EQ(CutUtf8("a\xE2\x82z", 2), "a\xE2");
    EXPECT_EQ(CutUtf8("\x80\x80\x80\x80", 3), "\x80\x80\x80");
}

} // namespace
