/*
 * Compresses and expands LZSS data in the SZDD format. CompressSzdd writes the header, then groups
 * of a flag byte and up to eight items, each a literal byte or a two-byte match that MatchFinder
 * found in the earlier data. SzddDecoder mirrors this with a ring of recent output, and keeps its
 * position within a group or match in its members, so input and output may be split at any byte.
 * Both sides must agree on ring size, start position and minimum match length.
 */
#include "platform/Szdd.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::uint8_t kModeA = 'A';
constexpr unsigned kRingSize = 4096;
constexpr unsigned kRingMask = kRingSize - 1;
constexpr unsigned kRingStart = kRingSize - 16;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
// Matches reach back no further than this, so that a match never reads ring bytes that the
// decoder is overwriting with the same match.
constexpr std::size_t kMaxDistance = kRingSize - kMaxMatch;
constexpr unsigned kHashBits = 14;
constexpr int kMaxChain = 256;

unsigned HashAt(std::span<const std::uint8_t> data, std::size_t i) {
    const unsigned v = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16);
    // The product's top bits choose the chain; different byte triples may share one, so Longest
    // compares the bytes themselves.
    return (v * 2654435761u) >> (32 - kHashBits);
}

// From is an index into the data, not a ring position; Length 0 means that nothing was found.
struct Match {
    std::size_t From = 0;
    std::size_t Length = 0;
};

// Greedy longest match through hash chains over the positions seen so far.
class MatchFinder {
public:
    explicit MatchFinder(std::span<const std::uint8_t> data)
        : m_data(data), m_head(std::size_t{1} << kHashBits, kNone), m_previous(data.size(), kNone) {
    }

    // Walks the chain from the newest position back, so among equal lengths the nearest wins. The
    // position itself must not be inserted yet, or it would match itself at distance 0.
    Match Longest(std::size_t at) const {
        Match best;
        if (at + kMinMatch > m_data.size()) return best;
        const std::size_t limit = std::min(kMaxMatch, m_data.size() - at);
        std::size_t candidate = m_head[HashAt(m_data, at)];
        for (int steps = 0;
             candidate != kNone && at - candidate <= kMaxDistance && steps < kMaxChain;
             ++steps, candidate = m_previous[candidate]) {
            std::size_t length = 0;
            // The comparison may run past the current position: in a run of one byte, distance 1
            // matches up to 18 bytes. The decoder can follow because it stores each byte before
            // reading the next.
            while (length < limit && m_data[candidate + length] == m_data[at + length])
                ++length;
            if (length > best.Length) {
                best = {candidate, length};
                if (length == limit) break;
            }
        }
        return best;
    }

    void Insert(std::size_t at) {
        if (at + kMinMatch > m_data.size()) return;
        const unsigned hash = HashAt(m_data, at);
        // The old head becomes the predecessor, so chains descend in position only if insertions
        // come in ascending order.
        m_previous[at] = m_head[hash];
        m_head[hash] = at;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::span<const std::uint8_t> m_data;
    std::vector<std::size_t> m_head;
    std::vector<std::size_t> m_previous;
};

} // namespace

std::optional<SzddHeader> ParseSzddHeader(std::span<const std::uint8_t> head, bool* damaged) {
    if (damaged) *damaged = false;
    if (head.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), head.begin()))
        return std::nullopt;
    // From here on the magic has matched, so a failure means damage and not just another kind of
    // file.
    if (head.size() < kSzddHeaderSize || head[8] != kModeA) {
        if (damaged) *damaged = true;
        return std::nullopt;
    }
    SzddHeader header;
    header.MissingChar = static_cast<char>(head[9]);
    header.Length =
        static_cast<std::uint32_t>(head[10]) | static_cast<std::uint32_t>(head[11]) << 8 |
        static_cast<std::uint32_t>(head[12]) << 16 | static_cast<std::uint32_t>(head[13]) << 24;
    return header;
}

std::vector<std::uint8_t> CompressSzdd(std::span<const std::uint8_t> data, char missingChar) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    out.push_back(kModeA);
    out.push_back(static_cast<std::uint8_t>(missingChar));
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(data.size() >> shift));

    MatchFinder finder(data);
    std::size_t flagsAt = 0;
    // A full count makes the loop open a flag byte before the first item.
    int items = 8;
    for (std::size_t i = 0; i < data.size();) {
        if (items == 8) {
            flagsAt = out.size();
            out.push_back(0);
            items = 0;
        }
        const Match match = finder.Longest(i);
        std::size_t taken = 1;
        if (match.Length >= kMinMatch) {
            // Data index 0 lies at ring position 4080 (0xFF0). A match of length 5 from there
            // becomes 0xF0, then 0xF2: the upper four position bits and the length less 3.
            const unsigned ring = (kRingStart + static_cast<unsigned>(match.From)) & kRingMask;
            out.push_back(static_cast<std::uint8_t>(ring & 0xFF));
            out.push_back(
                static_cast<std::uint8_t>(((ring >> 4) & 0xF0) | (match.Length - kMinMatch)));
            taken = match.Length;
        } else {
            // A set bit marks a literal, lowest bit first; a match leaves its bit 0.
            out[flagsAt] |= static_cast<std::uint8_t>(1u << items);
            out.push_back(data[i]);
        }
        ++items;
        // Positions inside a match are entered as well, so that later matches can start there.
        for (std::size_t k = 0; k < taken; ++k)
            finder.Insert(i + k);
        i += taken;
    }
    return out;
}

SzddDecoder::SzddDecoder(std::uint32_t length) : m_position(kRingStart), m_length(length) {
    m_ring.fill(0x20);
}

void SzddDecoder::Emit(std::uint8_t byte, std::uint8_t*& out) {
    m_ring[m_position] = byte;
    m_position = (m_position + 1) & kRingMask;
    *out++ = byte;
    ++m_produced;
}

std::size_t SzddDecoder::Decode(std::span<const std::uint8_t>& input,
                                std::span<std::uint8_t> output) {
    std::uint8_t* out = output.data();
    std::uint8_t* const end = out + output.size();
    std::size_t used = 0;
    while (out < end && m_produced < m_length) {
        // A match in progress needs no input, so it is finished first, even if the last call ran
        // out of output space halfway.
        if (m_matchLeft > 0) {
            const std::uint8_t byte = m_ring[m_matchFrom];
            m_matchFrom = (m_matchFrom + 1) & kRingMask;
            --m_matchLeft;
            Emit(byte, out);
            continue;
        }
        if (used == input.size()) break;
        const std::uint8_t next = input[used++];
        // This comes before the flag test: when the eighth item is a match, the flags are already
        // used up while its second byte is still due.
        if (m_matchLow) {
            // The bytes 0xF0 and 0xF2 give position 0xFF0 and length 2 + 3 = 5.
            m_matchFrom = *m_matchLow | ((next & 0xF0u) << 4);
            m_matchLeft = (next & 0x0Fu) + kMinMatch;
            m_matchLow.reset();
        } else if (m_flags <= 1) {
            // Bit 8 travels down as the flags are shifted; after eight items just 1 is left, which
            // calls for the next flag byte.
            m_flags = next | 0x100u;
        } else {
            const bool literal = m_flags & 1u;
            m_flags >>= 1;
            if (literal)
                Emit(next, out);
            else
                m_matchLow = next;
        }
    }
    input = input.subspan(used);
    return static_cast<std::size_t>(out - output.data());
}

} // namespace platform
