/*
 * Checks the on-disk bytes of a medium header and of entry records against hand-built arrays, then
 * decodes the same bytes to see the values come back. Comparing with literal bytes matters because
 * an encoder and a decoder that shared the same mistake would still agree with each other. The
 * header tests pin offsets, text limits and the magic. The record tests cover the classic and the
 * wide layout, a second encoder that must match the first byte for byte, and input that ends too
 * early.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/EntryRecord.h"
#include "catalog/MediumHeader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST(MediumHeaderFormat, NewHeaderIsMagicDriveAndFixedPartOnly) {
    // Comparing the whole array also proves that the bytes behind the first four are zero.
    const THeaderBytes bytes = EncodeMediumHeader(NewMediumHeader('e'));
    THeaderBytes expected{};
    expected[0] = 'V';
    expected[1] = 'T';
    expected[2] = 'e';
    expected[3] = 11;
    EXPECT_EQ(bytes, expected);
}

TEST(MediumHeaderFormat, FieldsLieAtTheirOffsets) {
    TMediumHeader header = NewMediumHeader('d');
    header.DirCount = 0x01020304;
    header.Name = "Tools";
    header.Comment = "Zeile 1\r\nZeile 2";
    const THeaderBytes bytes = EncodeMediumHeader(header);

    THeaderBytes expected{};
    // DirCount starts at offset 4 with its lowest byte first, so 0x01020304 is stored as 04 03 02
    // 01.
    const Bytes fixed = {'V', 'T', 'd', 11, 0x04, 0x03, 0x02, 0x01};
    std::copy(fixed.begin(), fixed.end(), expected.begin());
    const std::string name = "Tools";
    // The name field runs from 17 to 48: 31 text bytes and a closing zero, with the comment
    // starting right behind it at 49.
    std::copy(name.begin(), name.end(), expected.begin() + 17);
    const std::string comment = "Zeile 1\r\nZeile 2";
    std::copy(comment.begin(), comment.end(), expected.begin() + 49);
    EXPECT_EQ(bytes, expected);

    TMediumHeader decoded;
    ASSERT_TRUE(DecodeMediumHeader(bytes.data(), decoded));
    EXPECT_EQ(decoded, header);
}

TEST(MediumHeaderFormat, TextsAreCutToTheirFieldsOnCharacterBoundaries) {
    TMediumHeader header = NewMediumHeader('e');
    header.Name = std::string(30, 'a') + "\xC3\xA4";               // 32 bytes, "ä" would be cut
    header.Comment = std::string(205, 'b') + "\xE2\x82\xAC" + "x"; // "€" crosses byte 206
    const THeaderBytes bytes = EncodeMediumHeader(header);
    // Only one byte is left after the 30 letters, too little for the two-byte character, so it is
    // dropped whole and the zero lands at offset 47.
    EXPECT_EQ(bytes[17 + 30], 0);
    EXPECT_EQ(bytes[49 + 205], 0);

    TMediumHeader decoded;
    ASSERT_TRUE(DecodeMediumHeader(bytes.data(), decoded));
    EXPECT_EQ(decoded.Name, std::string(30, 'a'));
    // The "x" would fit once the three-byte sign is dropped, but the text ends at the cut and
    // nothing behind it moves up.
    EXPECT_EQ(decoded.Comment, std::string(205, 'b'));

    // Texts of exactly 31 and 206 bytes fill their fields and must survive uncut.
    header.Name = std::string(31, 'n');
    header.Comment = std::string(206, 'c');
    ASSERT_TRUE(DecodeMediumHeader(EncodeMediumHeader(header).data(), decoded));
    EXPECT_EQ(decoded.Name, header.Name);
    EXPECT_EQ(decoded.Comment, header.Comment);
}

TEST(MediumHeaderFormat, DecodingNeedsTheMagicAndStopsTextsAtTheirLimits) {
    THeaderBytes bytes{};
    bytes[0] = 'V';
    bytes[1] = 'X';
    TMediumHeader header;
    EXPECT_FALSE(DecodeMediumHeader(bytes.data(), header));

    // Unterminated texts in a foreign header end at 31 and 206 bytes.
    bytes.fill('z');
    bytes[0] = 'V';
    bytes[1] = 'T';
    ASSERT_TRUE(DecodeMediumHeader(bytes.data(), header));
    EXPECT_EQ(header.Name, std::string(31, 'z'));
    EXPECT_EQ(header.Comment, std::string(206, 'z'));
    EXPECT_EQ(header.FixedPart, 'z');
}

TEST(EntryRecordFormat, ClassicRecordBytes) {
    std::uint8_t out[kMaxEntryRecord];
    const TEntryRecord record{1, "README.TXT", 0x00012345, 0x2A4B6000, 0x21};
    const std::size_t length = EncodeEntryRecord(record, kClassicFixedPart, out);
    // Level, name length, size, time and attribute take 1 + 1 + 4 + 4 + 1 = 11 bytes, numbers
    // lowest byte first; the name follows without a terminator.
    Bytes expected = {1, 10, 0x45, 0x23, 0x01, 0x00, 0x00, 0x60, 0x4B, 0x2A, 0x21};
    const Bytes name = ToBytes("README.TXT");
    expected.insert(expected.end(), name.begin(), name.end());
    EXPECT_EQ(Bytes(out, out + length), expected);

    TEntryRecord decoded;
    ASSERT_EQ(DecodeEntryRecord(out, length, kClassicFixedPart, decoded), length);
    EXPECT_EQ(decoded.Level, 1);
    EXPECT_EQ(decoded.Name, "README.TXT");
    EXPECT_EQ(decoded.Size, 0x12345u);
    EXPECT_EQ(decoded.Time, 0x2A4B6000u);
    EXPECT_EQ(decoded.Attr, 0x21);
}

TEST(EntryRecordFormat, WideRecordBytesHoldA64BitSize) {
    std::uint8_t out[kMaxEntryRecord];
    const TEntryRecord record{3, "DVD.ISO", 5ull << 30, 0x11223344, 0x20};
    const std::size_t length = EncodeEntryRecord(record, kWideFixedPart, out);
    // 5 << 30 is 0x140000000, so the fifth size byte becomes 01. The eight-byte size brings the
    // fixed part to 15 bytes.
    Bytes expected = {3,    7,    0x00, 0x00, 0x00, 0x40, 0x01, 0x00,
                      0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x20};
    const Bytes name = ToBytes("DVD.ISO");
    expected.insert(expected.end(), name.begin(), name.end());
    EXPECT_EQ(Bytes(out, out + length), expected);

    TEntryRecord decoded;
    ASSERT_EQ(DecodeEntryRecord(out, length, kWideFixedPart, decoded), length);
    EXPECT_EQ(decoded.Size, 5ull << 30);
    EXPECT_EQ(decoded.Time, 0x11223344u);
    EXPECT_EQ(decoded.Name, "DVD.ISO");
}

// The add writes records in words, with the name in 16-byte pieces from a store that keeps
// readable bytes behind it: the record is the same, and nothing before it is touched.
TEST(EntryRecordFormat, RecordsWrittenInWordsEqualTheRecordsWrittenByteByByte) {
    // Lengths 15, 16 and 17 lie around the edge of one 16-byte piece, and 255 is the most that the
    // one-byte length can hold.
    const std::string names[] = {"A",
                                 "README.TXT",
                                 std::string(15, 'n'),
                                 std::string(16, 'o'),
                                 std::string(17, 'p'),
                                 std::string(255, 'q')};
    const std::uint64_t sizes[] = {0, 0x7FFFFFFF, 5ull << 30, 0xFEDCBA9876543210};
    for (const std::string& name : names)
        for (const std::uint64_t size : sizes) {
            const TEntryRecord record{0xC3, name, size, 0x89ABCDEF, 0x3F};
            std::string stored = name; // with readable bytes behind it
            // The append must come before the view is taken, since growing the string may move its
            // buffer and leave the view dangling.
            stored.append(kRecordWordSlack, 'x');
            const TEntryRecord fromStore{record.Level,
                                         std::string_view(stored).substr(0, name.size()),
                                         record.Size, record.Time, record.Attr};
            std::uint8_t bytes[kMaxEntryRecord];
            // One guard byte sits in front, and the slack behind gives room for word writes that
            // run past the record's end.
            std::uint8_t words[1 + kMaxEntryRecord + kRecordWordSlack];
            words[0] = 0x5A;
            // The classic layout has only four size bytes, so larger sizes are compared in the
            // wide layout alone.
            if (size <= kMaxClassicSize) {
                const std::size_t length = EncodeEntryRecord(record, kClassicFixedPart, bytes);
                // Equal lengths are asserted first because the next comparison reads that many
                // bytes from both buffers.
                ASSERT_EQ(EncodeRecordInWords<kClassicFixedPart>(fromStore, words + 1), length);
                EXPECT_EQ(Bytes(words + 1, words + 1 + length), Bytes(bytes, bytes + length))
                    << name.size() << " " << size;
            }
            const std::size_t length = EncodeEntryRecord(record, kWideFixedPart, bytes);
            ASSERT_EQ(EncodeRecordInWords<kWideFixedPart>(fromStore, words + 1), length);
            EXPECT_EQ(Bytes(words + 1, words + 1 + length), Bytes(bytes, bytes + length))
                << name.size() << " " << size;
            EXPECT_EQ(words[0], 0x5A);
        }
}

TEST(EntryRecordFormat, IncompleteRecordsAreNotDecoded) {
    std::uint8_t out[kMaxEntryRecord];
    const std::size_t length =
        EncodeEntryRecord({2, "ABC", 1, 2, 0x20}, kClassicFixedPart, out); // 14 bytes
    TEntryRecord decoded;
    // Covers a cut inside the 11 fixed bytes as well as one inside the name; 0 is the answer for
    // an incomplete record.
    for (std::size_t available = 0; available < length; ++available)
        EXPECT_EQ(DecodeEntryRecord(out, available, kClassicFixedPart, decoded), 0u)
            << available << " bytes";
    // With surplus bytes behind it, the result is still the record's own length, which tells a
    // reader where the next record starts.
    EXPECT_EQ(DecodeEntryRecord(out, length + 5, kClassicFixedPart, decoded), length);
}

TEST(EntryRecordFormat, ClassicSizesReadUnsignedAndWideFilesAreAnnounced) {
    // The size bytes have their top bit set: read as signed and widened to 64 bits, they would
    // give 0xFFFFFFFFFFFFFFFE instead. The length is 11 + 1 = 12.
    const std::uint8_t wrapped[] = {1, 1, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x20, 'X'};
    TEntryRecord decoded;
    ASSERT_EQ(DecodeEntryRecord(wrapped, sizeof wrapped, kClassicFixedPart, decoded), 12u);
    EXPECT_EQ(decoded.Size, 0xFFFFFFFEu);

    EXPECT_EQ(FixedPartFor(0), kClassicFixedPart);
    EXPECT_EQ(FixedPartFor(0x7FFFFFFF), kClassicFixedPart);
    // The choice turns wide at 2^31, although the classic field can be read up to 2^32 - 1.
    EXPECT_EQ(FixedPartFor(0x80000000), kWideFixedPart);
}

} // namespace
