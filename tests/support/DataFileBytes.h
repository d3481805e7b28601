#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Data files and remarks files built byte by byte, independent of the encoders under test.
// Nothing is checked: tests build broken files on purpose.

// A packed DOS stamp from its fields: date in the high word, time (seconds / 2) in the low one.
std::uint32_t PackedStamp(int year, int month, int day, int hour, int minute, int second);

// The 256-byte header: "VT", drive letter, length of a record's fixed part, directory count,
// then the name (32 bytes from offset 17) and the comment (207 bytes from offset 49).
std::string DataFileHeader(std::int32_t dirCount, std::uint8_t fixedPart = 11,
                           std::string_view name = "", std::string_view comment = "",
                           char drive = 'e');

// One entry record with a 4-byte size (fixed part 11): level, name length, size, stamp,
// attributes, then the name.
std::string RecordBytes(std::uint8_t level, std::string_view name, std::uint32_t size = 0,
                        std::uint8_t attr = 0x20, std::uint32_t time = 0x2A4B6000);
// The same with an 8-byte size (fixed part 15).
std::string WideRecordBytes(std::uint8_t level, std::string_view name, std::uint64_t size,
                            std::uint8_t attr = 0x20, std::uint32_t time = 0x2A4B6000);
// A directory record (attributes 0x10, size 0).
std::string DirRecordBytes(std::uint8_t level, std::string_view name);

// One entry of DataFile: level = backslashes in the entry's path.
struct DataFileEntry {
    int Level;
    std::string Name;
    std::uint32_t Size = 0;
    std::uint32_t Time = 0;
    std::uint8_t Attr = 0x20;
};
DataFileEntry DirEntry(int level, std::string name);
DataFileEntry FileEntry(int level, std::string name, std::uint32_t size, std::uint32_t time);

// A whole data file with 4-byte sizes; the header counts the directories among the entries.
std::string DataFile(std::string_view name, char drive, std::string_view comment,
                     const std::vector<DataFileEntry>& entries);

// The 32-byte header of a remarks file: "VT" and 30 zero bytes.
std::string RemarksFileHeader();
// One remark record: DirNo and FileNo (signed 32-bit each), the text and a zero byte.
std::string RemarkRecordBytes(std::int32_t dirNo, std::int32_t fileNo, std::string_view text);

} // namespace testsupport
