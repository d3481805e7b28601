#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalog/MediumHeader.h"
#include "platform/DosDateTime.h"
#include "platform/LittleEndian.h"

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
inline constexpr std::size_t kClassicTimeOffset = 6;
inline constexpr std::size_t kClassicAttrOffset = 10;
inline constexpr std::size_t kWideTimeOffset = 10;
inline constexpr std::size_t kWideAttrOffset = 14;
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

// Writes the fixed part of the record, wide (15 bytes) or classic (11), to out.
template <bool kWide> inline void PutRecordFields(const TEntryRecord& record, std::uint8_t* out) {
    out[kRecordLevelOffset] = record.Level;
    out[kRecordNameLengthOffset] = static_cast<std::uint8_t>(record.Name.size());
    if constexpr (kWide)
        PutLE64(out + kRecordSizeOffset, record.Size);
    else
        PutLE32(out + kRecordSizeOffset, static_cast<std::uint32_t>(record.Size));
    PutLE32(out + (kWide ? kWideTimeOffset : kClassicTimeOffset), record.Time);
    out[kWide ? kWideAttrOffset : kClassicAttrOffset] = record.Attr;
}

// Writes the record with the given fixed part (11 or 15) to out, which has room for
// kMaxEntryRecord bytes; returns the record's length. The caller keeps the name within 1..255
// bytes and, for the classic form, the size within kMaxClassicSize.
inline std::size_t EncodeEntryRecord(const TEntryRecord& record, std::uint8_t fixedPart,
                                     std::uint8_t* out) {
    if (fixedPart == kWideFixedPart)
        PutRecordFields<true>(record, out);
    else
        PutRecordFields<false>(record, out);
    std::memcpy(out + fixedPart, record.Name.data(), record.Name.size());
    return fixedPart + record.Name.size();
}

// The bytes EncodeRecordInWords reads behind a name and writes behind a record, at most.
inline constexpr std::size_t kRecordWordSlack = 15;

// EncodeEntryRecord for a fixed part known when compiling, written in words and the name in
// 16-byte pieces:
// kRecordWordSlack readable bytes follow the name, and out has room for as many behind
// kMaxEntryRecord bytes.
template <std::uint8_t kFixedPart>
inline std::size_t EncodeRecordInWords(const TEntryRecord& record, std::uint8_t* out) {
    static_assert(kFixedPart == kClassicFixedPart || kFixedPart == kWideFixedPart);
    const auto put = [out](std::size_t at, auto value) {
        if constexpr (std::endian::native == std::endian::big) {
            if constexpr (sizeof value == 8)
                value = __builtin_bswap64(value);
            else
                value = __builtin_bswap32(value);
        }
        std::memcpy(out + at, &value, sizeof value);
    };
    const std::uint64_t front = record.Level | std::uint64_t{record.Name.size()} << 8 |
                                record.Size << (8 * kRecordSizeOffset);
    // The bytes behind the fixed part are the name's, written after it.
    if constexpr (kFixedPart == kWideFixedPart) {
        put(0, front);
        put(8, record.Size >> (64 - 8 * kRecordSizeOffset) |
                   std::uint64_t{record.Time} << (8 * (kWideTimeOffset - 8)) |
                   std::uint64_t{record.Attr} << (8 * (kWideAttrOffset - 8)));
    } else {
        put(0, (front & 0xFFFF'FFFF'FFFF) | std::uint64_t{record.Time} << (8 * kClassicTimeOffset));
        put(8,
            static_cast<std::uint32_t>(record.Time >> 16 | std::uint32_t{record.Attr}
                                                               << (8 * (kClassicAttrOffset - 8))));
    }
    const char* const name = record.Name.data();
    std::size_t i = 0;
    do {
        std::memcpy(out + kFixedPart + i, name + i, 16);
        i += 16;
    } while (i < record.Name.size());
    return kFixedPart + record.Name.size();
}

// Reads the record at p from `available` bytes. Returns its length, or 0 when the record is not
// complete within those bytes. record.Name points into p. Classic sizes are read as unsigned:
// a file of 2 GiB or more that an older writer stored wrapped shows its real size.
inline std::size_t DecodeEntryRecord(const std::uint8_t* p, std::size_t available,
                                     std::uint8_t fixedPart, TEntryRecord& record) {
    // The fixed part and at least one name byte must be there before the length can be trusted.
    if (available <= fixedPart) return 0;
    const std::size_t nameLength = p[kRecordNameLengthOffset];
    if (available < fixedPart + nameLength) return 0;
    const bool wide = fixedPart == kWideFixedPart;
    record.Level = p[kRecordLevelOffset];
    record.Size = wide ? GetLE64(p + kRecordSizeOffset) : GetLE32(p + kRecordSizeOffset);
    record.Time = GetLE32(p + (wide ? kWideTimeOffset : kClassicTimeOffset));
    record.Attr = p[wide ? kWideAttrOffset : kClassicAttrOffset];
    record.Name = std::string_view(reinterpret_cast<const char*>(p + fixedPart), nameLength);
    return fixedPart + nameLength;
}
