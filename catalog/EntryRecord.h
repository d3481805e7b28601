#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/MediumHeader.h"
#include "platform/DosDateTime.h"

// One entry record of a data file, behind the header (integers little-endian):
//   0  1  level: backslashes in the entry's full path (1 for an entry in the root)
//   1  1  n: length of the name (1..255)
//   2  4  size, 32-bit signed (8 bytes, unsigned, in records with the 15-byte fixed part)
//   6  4  DOS packed date and time      (10 in the wide form)
//  10  1  DOS attribute byte            (14 in the wide form)
//  11  n  the entry's own name, no terminator (15 in the wide form)
inline constexpr std::size_t kRecordLevelOffset = 0;
inline constexpr std::size_t kRecordNameLengthOffset = 1;
inline constexpr std::size_t kRecordSizeOffset = 2;
inline constexpr std::size_t kMaxRecordName = 255;
inline constexpr std::size_t kMaxEntryRecord = kWideFixedPart + kMaxRecordName;
// The largest size a classic record holds.
inline constexpr std::uint64_t kMaxClassicSize = 0x7FFFFFFF;
inline constexpr std::uint8_t kDirectoryAttr = 0x10;

struct TEntryRecord {
    std::uint8_t Level = 0;
    std::string_view Name; // 1..255 bytes
    std::uint64_t Size = 0;
    platform::DosStamp Time = 0;
    std::uint8_t Attr = 0;
};

// The fixed part a file needs whose largest entry size is maxSize.
inline std::uint8_t FixedPartFor(std::uint64_t maxSize) {
    return maxSize > kMaxClassicSize ? kWideFixedPart : kClassicFixedPart;
}

// Writes the record with the given fixed part (11 or 15) to out, which has room for
// kMaxEntryRecord bytes; returns the record's length. The caller keeps the name within 1..255
// bytes and, for the classic form, the size within kMaxClassicSize.
std::size_t EncodeEntryRecord(const TEntryRecord& record, std::uint8_t fixedPart,
                              std::uint8_t* out);

// Reads the record at p from `available` bytes. Returns its length, or 0 when the record is not
// complete within those bytes. record.Name points into p.
std::size_t DecodeEntryRecord(const std::uint8_t* p, std::size_t available,
                              std::uint8_t fixedPart, TEntryRecord& record);
