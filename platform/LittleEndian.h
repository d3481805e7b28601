#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Little-endian fields of binary files (the catalog files, resources), read and written in
// explicit byte order so that no struct layout or host byte order ever reaches a file. Byte is
// any one-byte type (char, uint8_t).

template <typename Byte>
requires(sizeof(Byte) == 1) inline void PutLittleEndian(Byte* p, std::uint64_t value,
                                                        std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        p[i] = static_cast<Byte>(value & 0xFF);
        value >>= 8;
    }
}

// One load each, for the inner loops that read records and words of bytes.
template <typename Byte> inline std::uint16_t GetLE16(const Byte* p) {
    std::uint16_t value = 0;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap16(value);
    return value;
}
template <typename Byte> inline std::uint32_t GetLE32(const Byte* p) {
    std::uint32_t value = 0;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    return value;
}
template <typename Byte> inline std::int32_t GetLE32Signed(const Byte* p) {
    return static_cast<std::int32_t>(GetLE32(p));
}
template <typename Byte> inline std::uint64_t GetLE64(const Byte* p) {
    std::uint64_t value = 0;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

template <typename Byte> inline void PutLE16(Byte* p, std::uint16_t value) {
    PutLittleEndian(p, value, 2);
}
template <typename Byte> inline void PutLE32(Byte* p, std::uint32_t value) {
    PutLittleEndian(p, value, 4);
}
template <typename Byte> inline void PutLE32Signed(Byte* p, std::int32_t value) {
    PutLittleEndian(p, static_cast<std::uint32_t>(value), 4);
}
template <typename Byte> inline void PutLE64(Byte* p, std::uint64_t value) {
    PutLittleEndian(p, value, 8);
}
