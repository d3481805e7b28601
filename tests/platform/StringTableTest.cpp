/*
 * Parses small tables of numbered, quoted strings and checks what comes back. Parse gives a table,
 * or a false result and the number of the offending line; Load then takes a string's number and a
 * buffer size and answers with unescaped text cut to fit.
 */
#include <gtest/gtest.h>

#include "platform/StringTable.h"

namespace {

using platform::StringTable;

TEST(StringTableTest, EntriesAreReadWithinTheirBuffer) {
    const auto table = StringTable::Parse("# comment\n"
                                          "\n"
                                          "1 \"C:\\\\VOLUTRAK\"\n"
                                          "  2   \"Die Datei\\n%s\\n\\\"x\\\"\\tEnde\"  \n"
                                          "3 \"Bestätigung:\"\r\n"
                                          "4 \"\"\n");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Load(1, 80), "C:\\VOLUTRAK");
    EXPECT_EQ(table->Load(2, 256), "Die Datei\n%s\n\"x\"\tEnde");
    EXPECT_EQ(table->Load(4, 256), "");
    EXPECT_EQ(table->Load(99, 256), ""); // absent
    // Cut to the buffer size less one, never inside a UTF-8 sequence.
    EXPECT_EQ(table->Load(1, 5), "C:\\V");
    // Size 6 leaves 5 bytes: four for "Best" and the first of the two that encode ä, so that half
    // is dropped. Size 7 leaves 6, and ä fits whole.
    EXPECT_EQ(table->Load(3, 6), "Best");
    EXPECT_EQ(table->Load(3, 7), "Bestä");
    EXPECT_EQ(table->Load(1, 1), "");
    EXPECT_EQ(table->Load(1, 0), "");
}

TEST(StringTableTest, MalformedLinesAreReportedByNumber) {
    // The first line is good in each source and the second is at fault, so 2 also shows that
    // counting starts at one.
    const char* const sources[] = {
        "1 \"ok\"\nzwei \"x\"\n", "1 \"ok\"\n2 ohne Anführung\n", "1 \"ok\"\n2 \"offen\n",
        "1 \"ok\"\n2 \"\\q\"\n",  "1 \"ok\"\n1 \"doppelt\"\n",    "1 \"ok\"\n2 \"a\" \"b\"\n",
    };
    for (const char* source : sources) {
        int badLine = 0;
        EXPECT_FALSE(StringTable::Parse(source, &badLine)) << source;
        EXPECT_EQ(badLine, 2) << source;
    }
}

} // namespace
