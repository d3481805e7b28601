/*
 * Builds the bytes of data files and remarks files by appending one field after another. Record
 * writes the layout shared by both record forms, which differ only in the width of the size, and
 * DataFile sets a header before a row of such records. Numbers go through PutLittleEndian, so the
 * result does not depend on the byte order of the host.
 */
#include "tests/support/DataFileBytes.h"

namespace testsupport {

namespace {

// Writes the lowest byte first and drops whatever lies above the given width: 0x0123 in 4 bytes
// becomes 23 01 00 00. The width may be at most 8, the size of the value.
void PutLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The part before the name takes 1 + 1 + 4 + 4 + 1 = 11 bytes with a 4-byte size and 15 with an
// 8-byte one; the header's fixedPart has to match.
std::string Record(std::uint8_t level, std::string_view name, std::uint64_t size, int sizeBytes,
                   std::uint8_t attr, std::uint32_t time) {
    std::string r;
    r += static_cast<char>(level);
    // The length is kept in one byte, so a name of 260 characters is recorded as 4 although all of
    // it is appended.
    r += static_cast<char>(name.size());
    PutLittleEndian(r, size, sizeBytes);
    PutLittleEndian(r, time, 4);
    r += static_cast<char>(attr);
    r += name;
    return r;
}

} // namespace

std::uint32_t PackedStamp(int year, int month, int day, int hour, int minute, int second) {
    // Years count from 1980: 11 February 2001, 12:00:00 gives 21 << 9 | 2 << 5 | 11 = 0x2A4B, and
    // with the time 0x6000 the stamp 0x2A4B6000. Halving the seconds loses an odd one, so 59 is
    // stored as 29.
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

std::string DataFileHeader(std::int32_t dirCount, std::uint8_t fixedPart, std::string_view name,
                           std::string_view comment, char drive) {
    std::string h = "VT";
    h += drive;
    h += static_cast<char>(fixedPart);
    PutLittleEndian(h, static_cast<std::uint32_t>(dirCount), 4);
    // These zeros bring the header to offset 2 + 1 + 1 + 4 + 9 = 17, where the name begins.
    h.append(9, '\0');
    h += name;
    // The name must not exceed 32 bytes, nor the comment 207: the padding length is unsigned and
    // would wrap to a huge value.
    h.append(32 - name.size(), '\0');
    h += comment;
    h.append(207 - comment.size(), '\0');
    return h;
}

std::string RecordBytes(std::uint8_t level, std::string_view name, std::uint32_t size,
                        std::uint8_t attr, std::uint32_t time) {
    return Record(level, name, size, 4, attr, time);
}

std::string WideRecordBytes(std::uint8_t level, std::string_view name, std::uint64_t size,
                            std::uint8_t attr, std::uint32_t time) {
    return Record(level, name, size, 8, attr, time);
}

std::string DirRecordBytes(std::uint8_t level, std::string_view name) {
    return RecordBytes(level, name, 0, 0x10);
}

// The stamp is 0 here, while DirRecordBytes keeps the default stamp of RecordBytes.
DataFileEntry DirEntry(int level, std::string name) {
    return {level, std::move(name), 0, 0, 0x10};
}

DataFileEntry FileEntry(int level, std::string name, std::uint32_t size, std::uint32_t time) {
    return {level, std::move(name), size, time, 0x20};
}

std::string DataFile(std::string_view name, char drive, std::string_view comment,
                     const std::vector<DataFileEntry>& entries) {
    std::int32_t dirs = 0;
    for (const DataFileEntry& e : entries)
        dirs += (e.Attr & 0x10) ? 1 : 0;
    // The 11 fits the 4-byte sizes that RecordBytes writes below.
    std::string bytes = DataFileHeader(dirs, 11, name, comment, drive);
    for (const DataFileEntry& e : entries)
        bytes += RecordBytes(static_cast<std::uint8_t>(e.Level), e.Name, e.Size, e.Attr, e.Time);
    return bytes;
}

std::string RemarksFileHeader() {
    return "VT" + std::string(30, '\0');
}

std::string RemarkRecordBytes(std::int32_t dirNo, std::int32_t fileNo, std::string_view text) {
    std::string r;
    // The casts keep the bit pattern, so -1 is written as four FF bytes.
    PutLittleEndian(r, static_cast<std::uint32_t>(dirNo), 4);
    PutLittleEndian(r, static_cast<std::uint32_t>(fileNo), 4);
    r += text;
    r += '\0';
    return r;
}

} // namespace testsupport
