/*
 * Checks the functions that turn stored names, remarks, attributes and time stamps into text for
 * the command line's output. The inputs are raw bytes, some from a DOS or Windows code page and
 * some already UTF-8, and the expected texts are UTF-8. Each function is called on its own with
 * fixed values and keeps no state between the calls shown here.
 */
#include "cli/TextFormat.h"

#include <gtest/gtest.h>

#include "platform/DosDateTime.h"

namespace {

TEST(TextFormatTest, EscapeTextWritesBreaksTabsAndBackslashesAsEscapes) {
    // The backslash itself is doubled, so a real line break, written as \n, cannot be confused
    // with a backslash followed by the letter n in the text.
    EXPECT_EQ(cli::EscapeText("Zeile 1\r\nZeile\t2 C:\\DOS"), "Zeile 1\\r\\nZeile\\t2 C:\\\\DOS");
    EXPECT_EQ(cli::EscapeText("Grüße"), "Grüße");
    EXPECT_EQ(cli::EscapeText(""), "");
}

TEST(TextFormatTest, CleanNameMasksControlCharactersOnly) {
    // The literal is split after \x7F because a hex escape takes in every hex digit that follows,
    // and the "d" would become part of it. The byte 0x7F is masked like those below 0x20, while
    // the backslash and the umlaut stay.
    EXPECT_EQ(cli::CleanName("a\tb\nc\x7F"
                             "d\x01\\Ä"),
              "a?b?c?d?\\Ä");
}

TEST(TextFormatTest, AttributesShowOneLetterPerBit) {
    struct Case {
        std::uint8_t Attr;
        const char* Text;
    };
    // Every letter has its fixed column, with a dash for a clear bit. 0x37 is 0x01 + 0x02 + 0x04 +
    // 0x10 + 0x20 and so shows all five letters; 0x08 has no column and leaves only dashes.
    const Case cases[] = {
        {0x00, "-----"}, {0x01, "R----"}, {0x02, "-H---"}, {0x04, "--S--"},
        {0x10, "---D-"}, {0x20, "----A"}, {0x37, "RHSDA"}, {0x08, "-----"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::FormatAttributes(c.Attr), c.Text) << int(c.Attr);
}

TEST(TextFormatTest, DateAndTimeComeFromTheStampOrStayEmpty) {
    // DOS times count seconds in steps of two, so an even value such as 38 comes back unchanged.
    const platform::DosStamp stamp = platform::PackDosDateTime({1994, 3, 7, 14, 5, 38});
    EXPECT_EQ(cli::FormatDate(stamp), "1994-03-07");
    EXPECT_EQ(cli::FormatTime(stamp), "14:05:38");
    EXPECT_EQ(cli::FormatDate(0), "");
    EXPECT_EQ(cli::FormatTime(0), "");
    // Month 13 is no valid date.
    const platform::DosStamp bad = (((1994u - 1980u) << 9) | (13u << 5) | 7u) << 16;
    // The date is in the upper 16 bits of the stamp and the time in the lower ones. The time here
    // is 0, midnight, yet it stays empty too because the date beside it is invalid.
    EXPECT_EQ(cli::FormatDate(bad), "");
    EXPECT_EQ(cli::FormatTime(bad), "");
}

TEST(TextFormatTest, OneLineJoinsMessageBoxLines) {
    EXPECT_EQ(cli::OneLine("Die Datei\r\n\"C:\\X.DAT\"\r\nkann nicht gelesen werden!"),
              "Die Datei \"C:\\X.DAT\" kann nicht gelesen werden!");
    // A run of breaks becomes one blank, and a break at the end leaves its blank as well.
    EXPECT_EQ(cli::OneLine("a\r\n\r\nb\n"), "a b ");
}

// Each part of a path is converted on its own: a name from the original platform beside UTF-8.
TEST(TextFormatTest, ShownPathsConvertEveryPartOnItsOwn) {
    EXPECT_EQ(cli::ShownPath("e:\\Dir\x81\\Stra\xC3\x9F"
                             "e",
                             false),
              "e:\\Dirü\\Straße");
    EXPECT_EQ(cli::ShownPath("e:\\Dir\x81\\Stra\xC3\x9F"
                             "E",
                             true),
              "e:\\dirü\\straße");
    // A byte that cannot be converted, here 0xFF, is kept, while the letters around it are still
    // lowered: C3 9C (Ü) becomes C3 BC (ü).
    EXPECT_EQ(cli::LowerPath("A\xFF\xC3\x9C"), "a\xFF\xC3\xBC");
}

TEST(TextFormatTest, JsonFieldsEscapeAndKeepTheStoredBytes) {
    const auto field = [](std::string_view value, cli::TFieldKind kind) {
        std::string out;
        cli::AppendJsonField(out, "k", value, kind, false);
        return out;
    };
    EXPECT_EQ(field("a\"b\\c\x01\t\n\x7F", cli::TFieldKind::Path),
              "\"k\":\"a\\\"b\\\\c\\u0001\\t\\n\\u007f\"");
    // The shown text no longer has the stored bytes, so a second field gives them in hex. A name
    // reads ü from 0x81 and a text reads it from 0xFC, so the field kind decides the code page.
    EXPECT_EQ(field("M\x81LL", cli::TFieldKind::Name), "\"k\":\"MüLL\",\"k_hex\":\"4d814c4c\"");
    EXPECT_EQ(field("f\xFCr", cli::TFieldKind::Text), "\"k\":\"für\",\"k_hex\":\"66fc72\"");
    EXPECT_EQ(field("42", cli::TFieldKind::Number), "\"k\":42");
    // An empty number becomes null, because nothing after the colon would not be valid JSON.
    EXPECT_EQ(field("", cli::TFieldKind::Number), "\"k\":null");
}

} // namespace
