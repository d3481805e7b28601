#include <gtest/gtest.h>

#include <string>

#include "mainwin/RemarkPosition.h"

namespace {

TEST(RemarkPositionTest, BytePositionsBecomeEditorPositions) {
    struct Case {
        std::string Remark;
        std::size_t BytePos, ByteLength;
        int Start, Length;
    };
    const Case cases[] = {
        {"plain text", 6, 4, 6, 4},
        {"one\r\ntwo\r\nthree", 10, 5, 8, 5},   // each CR LF is one position
        {"Grüße\r\naus Köln", 13, 5, 10, 4},    // ü, ß, ö: two bytes, one position
        {"\xF0\x9F\x98\x80 smile", 5, 5, 3, 5}, // beyond the BMP: two positions
        {"caf\xE9 au lait", 5, 2, 5, 2},        // not UTF-8: one position per byte
        {"short", 3, 10, 3, 2},                 // cut at the end of the text
        {"short", 9, 1, 5, 0},
        {"a\rb", 2, 1, 2, 1}, // a lone CR is a character of its own
    };
    for (const Case& c : cases) {
        const TEditorRange range = EditorRangeOf(c.Remark, c.BytePos, c.ByteLength);
        EXPECT_EQ(range.Start, c.Start) << c.Remark;
        EXPECT_EQ(range.Length, c.Length) << c.Remark;
    }
}

} // namespace
