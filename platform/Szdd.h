#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// The compressed file format of the platform's LZ expansion ("SZDD"): a 14-byte header (magic,
// mode 'A', the missing last character of the expanded name, the expanded length) followed by
// LZSS data over a 4096-byte ring that starts filled with blanks.

inline constexpr std::size_t kSzddHeaderSize = 14;

struct SzddHeader {
    char MissingChar = 0;     // last character of the expanded name; 0 when not recorded
    std::uint32_t Length = 0; // expanded length in bytes
};

// The header of a compressed file from its first bytes; nothing when they do not begin with the
// eight bytes of the SZDD magic. Behind the magic a damaged header (too short, mode other than
// 'A') sets *damaged.
std::optional<SzddHeader> ParseSzddHeader(std::span<const std::uint8_t> head, bool* damaged);

// Compresses data into a complete SZDD file recording missingChar.
std::vector<std::uint8_t> CompressSzdd(std::span<const std::uint8_t> data, char missingChar);

// Expands the LZSS data behind the header step by step, never producing more than the header's
// length: input is handed in as it is read, output taken out as space allows.
class SzddDecoder {
public:
    explicit SzddDecoder(std::uint32_t length);

    // Expands from input into output; returns the bytes written and advances input past what it
    // consumed. Stops when output is full, input is used up or the expanded length is reached.
    std::size_t Decode(std::span<const std::uint8_t>& input, std::span<std::uint8_t> output);
    // True once the header's length has been produced.
    bool Finished() const { return m_produced == m_length; }

private:
    void Emit(std::uint8_t byte, std::uint8_t*& out);

    std::array<std::uint8_t, 4096> m_ring;
    unsigned m_position;
    std::uint32_t m_length;
    std::uint32_t m_produced = 0;
    unsigned m_flags = 0;     // flag byte of the current group, shifted; bit 8 marks its end
    unsigned m_matchFrom = 0; // ring position of the match being copied
    unsigned m_matchLeft = 0; // bytes of that match still to copy
    std::optional<std::uint8_t> m_matchLow; // first byte of a match whose second has not come yet
};

} // namespace platform
