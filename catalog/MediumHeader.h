#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The 256-byte header at the start of every data file (integers little-endian):
//   0  2   magic "VT"
//   2  1   drive letter the medium was read from (lower case)
//   3  1   size of the fixed part of every entry record: 11, or 15 for 64-bit sizes
//   4  4   DirCount: directories below the root (signed)
//   8  9   reserved, zero
//  17  32  medium name, zero-terminated (at most 31 bytes)
//  49  207 remark on the medium, zero-terminated (at most 206 bytes, CR LF line breaks)
inline constexpr std::size_t kMediumHeaderSize = 256;
inline constexpr std::size_t kHeaderMagicOffset = 0;
inline constexpr std::size_t kHeaderDriveOffset = 2;
inline constexpr std::size_t kHeaderFixedPartOffset = 3;
inline constexpr std::size_t kHeaderDirCountOffset = 4;
inline constexpr std::size_t kHeaderNameOffset = 17;
inline constexpr std::size_t kHeaderNameField = 32;
inline constexpr std::size_t kHeaderCommentOffset = 49;
inline constexpr std::size_t kHeaderCommentField = 207;
inline constexpr std::size_t kMaxMediumName = kHeaderNameField - 1;       // 31 bytes
inline constexpr std::size_t kMaxMediumComment = kHeaderCommentField - 1; // 206 bytes

// Size of the fixed part of an entry record: classic files, and files holding a size that
// does not fit in 31 bits.
inline constexpr std::uint8_t kClassicFixedPart = 11;
inline constexpr std::uint8_t kWideFixedPart = 15;

using THeaderBytes = std::array<std::uint8_t, kMediumHeaderSize>;

// The fields of a data file header. Name and Comment longer than their fields are cut on a
// UTF-8 character boundary when the header is encoded.
struct TMediumHeader {
    char Drive = 0;
    std::uint8_t FixedPart = kClassicFixedPart;
    std::int32_t DirCount = 0;
    std::string Name;
    std::string Comment;

    bool operator==(const TMediumHeader&) const = default;
};

// A header for a new medium read from drive: magic, drive, fixed part 11, everything else zero.
TMediumHeader NewMediumHeader(char drive);

// The 256 header bytes: zero-filled, then the fields.
THeaderBytes EncodeMediumHeader(const TMediumHeader& header);
// True when the bytes begin with the magic "VT"; fills header from them. The texts end at their
// first zero byte or at their limit (31, 206).
bool DecodeMediumHeader(const std::uint8_t* bytes, TMediumHeader& header);
