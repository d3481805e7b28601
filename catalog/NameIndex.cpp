#include "catalog/NameIndex.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "catalog/BufferedFile.h"
#include "catalog/CatalogFiles.h"
#include "catalog/EntryRecord.h"
#include "catalog/MediaList.h"
#include "catalog/MediumIndex.h"
#include "platform/AsciiCase.h"
#include "platform/Charset.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/LittleEndian.h"

namespace {

// The file: "VTIX", version, log2 of the table's bits, 0; the data file's device, inode, size,
// modification seconds, nanoseconds and 0; an FNV-1a hash of the table; then the table.
constexpr char kMagic[4] = {'V', 'T', 'I', 'X'};
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kHeaderSize = 64;
constexpr unsigned kMinBitsLog2 = 9;
constexpr unsigned kMaxBitsLog2 = 27; // 16 MiB: more trigrams than there are (2^24)

// Calls visit with each three-byte sequence of name folded as the search folds without case.
// ä ö ü are the two-byte sequences C3 A4, C3 B6, C3 BC wherever they occur (C3 always begins a
// character), and folding keeps every other byte, so a term found in a name is a byte
// substring of the folded name.
template <class Visit> void ForEachFoldedTrigram(std::string_view name, Visit&& visit) {
    std::uint32_t last = 0; // the folded bytes so far, the latest in the low byte
    std::size_t folded = 0;
    const auto put = [&](unsigned char c) {
        last = (last << 8 | c) & 0xFFFFFF;
        if (++folded >= 3) visit(last);
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 'a' && c <= 'z') {
            put(static_cast<unsigned char>(c - 0x20));
            continue;
        }
        put(c);
        if (c == 0xC3 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next == 0xA4 || next == 0xB6 || next == 0xBC) {
                put(static_cast<unsigned char>(next - 0x20));
                ++i;
            }
        }
    }
}

std::uint32_t SlotOf(std::uint32_t trigram, unsigned bitsLog2) {
    return (trigram * 0x9E3779B1u) >> (32 - bitsLog2);
}

bool HasBit(const std::vector<std::uint64_t>& bits, std::uint32_t bit) {
    return (bits[bit / 64] >> (bit % 64)) & 1;
}

void SetBit(std::uint64_t* bits, std::uint32_t bit) {
    bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

std::uint64_t TableHash(const std::vector<std::uint64_t>& bits) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const std::uint64_t word : bits)
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= (word >> (8 * byte)) & 0xFF;
            hash *= 0x100000001b3;
        }
    return hash;
}

void PutVersion(std::uint8_t* at, const platform::FileVersion& version) {
    PutLE64(at, version.Device);
    PutLE64(at + 8, version.Inode);
    PutLE64(at + 16, version.Size);
    PutLE64(at + 24, static_cast<std::uint64_t>(version.ModifiedSeconds));
    PutLE32(at + 32, version.ModifiedNanoseconds);
    PutLE32(at + 36, 0);
}

platform::FileVersion GetVersion(const std::uint8_t* at) {
    platform::FileVersion version;
    version.Device = GetLE64(at);
    version.Inode = GetLE64(at + 8);
    version.Size = GetLE64(at + 16);
    version.ModifiedSeconds = static_cast<std::int64_t>(GetLE64(at + 24));
    version.ModifiedNanoseconds = GetLE32(at + 32);
    return version;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Sets the bits of the count trigrams beginning in the first bytes of bytes, the first byte
// highest, in present: those of bytes 0..2, 1..3 and so on.
template <unsigned count> void SetTrigrams(std::uint64_t* present, std::uint64_t bytes) {
    for (unsigned k = 0; k < count; ++k) {
        const auto trigram = static_cast<std::uint32_t>(bytes >> (40 - 8 * k)) & 0xFFFFFF;
        present[trigram / 64] |= std::uint64_t{1} << (trigram % 64);
    }
}

// Marks in seen the trigrams beginning at the eight bytes at..at+7, each indexed by its bytes
// as they are stored, the first lowest. With kAsciiOnly those holding a byte beyond ASCII are
// left out; without, the caller knows there are none among the ten bytes they hold. At least
// fifteen bytes from at can be read.
template <bool kAsciiOnly> void MarkTrigramsAt(std::uint8_t* seen, const char* at) {
    for (unsigned k = 0; k < 8; ++k) {
        const auto trigram = static_cast<std::uint32_t>(GetLE64(at + k)) & 0xFFFFFF;
        if (!kAsciiOnly || (trigram & 0x808080) == 0) seen[trigram] = 1;
    }
}

// Where the first zero byte at or behind at stands; the eight bytes from each byte up to it can
// be read.
std::size_t NextZeroByte(const char* bytes, std::size_t at) {
    for (;; at += 8) {
        const std::uint64_t word = GetLE64(bytes + at);
        // The lowest byte marked is the first zero: borrows reach only bytes above it.
        const std::uint64_t zeros = (word - 0x0101010101010101) & ~word & kHighBits;
        if (zeros != 0) return at + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
    }
}

// Marks the trigrams of ASCII bytes beginning at the eight bytes at..at+7 in seen. Returns the
// high bits of those eight bytes that are not ASCII.
std::uint64_t MarkEightTrigrams(std::uint8_t* seen, const char* at) {
    const std::uint64_t word = GetLE64(at);
    if (((word | GetLE64(at + 2)) & kHighBits) == 0) [[likely]] {
        MarkTrigramsAt<false>(seen, at);
        return 0;
    }
    MarkTrigramsAt<true>(seen, at);
    return word & kHighBits;
}

// The ASCII bytes that fold to c as AsciiUpper folds: none for a-z, c and its lower case for A-Z.
unsigned AsciiBytesFoldingTo(std::size_t c, std::size_t (&bytes)[2]) {
    if (c >= 'a' && c <= 'z') return 0;
    bytes[0] = c;
    if (c < 'A' || c > 'Z') return 1;
    bytes[1] = c + 0x20;
    return 2;
}

// The bits of a word of a trigram table for the third byte 0x40..0x7F that stand for a-z.
constexpr std::uint64_t kLowerThird = ((std::uint64_t{1} << 26) - 1) << ('a' - 0x40);

// How the search folds the second byte of a character U+00C0..U+00FF (C3 80..BF) behind C3:
// lower case first (U+00C0..U+00DE but U+00D7 is U+00E0..U+00FE), then ä ö ü as Ä Ö Ü.
constexpr unsigned char FoldBehindC3(unsigned char c) {
    if (c == 0xA4 || c == 0xB6 || c == 0xBC) return static_cast<unsigned char>(c - 0x20);
    if (c >= 0x80 && c <= 0x9E && c != 0x84 && c != 0x96 && c != 0x97 && c != 0x9C)
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

// Folds in place the bytes beyond ASCII of a name of ASCII and U+00C0..U+00FF, which are C3 and
// a byte 80..BF behind it, as the search folds them, and writes where each C3 stands to
// pairsAt; the number of them, or -1 for any other name. Zero bytes follow the name's size
// bytes, at least seven.
int FoldLatinLetters(char* name, std::size_t size, std::uint8_t* pairsAt) {
    int pairs = 0;
    for (std::size_t i = 0; i < size;) {
        const std::uint64_t high = GetLE64(name + i) & kHighBits;
        if (high == 0) {
            i += 8;
            continue;
        }
        i += static_cast<std::size_t>(std::countr_zero(high)) / 8;
        const auto second = static_cast<unsigned char>(name[i + 1]);
        if (static_cast<unsigned char>(name[i]) != 0xC3 || (second & 0xC0) != 0x80) return -1;
        name[i + 1] = static_cast<char>(FoldBehindC3(second));
        pairsAt[pairs++] = static_cast<std::uint8_t>(i);
        i += 2;
    }
    return pairs;
}

} // namespace

void TNameIndexBuilder::TFreeTable::operator()(void* table) const noexcept {
    std::free(table);
}

template <class T> TNameIndexBuilder::TTable<T> TNameIndexBuilder::ZeroedTable(std::size_t count) {
    // A table this large comes as fresh pages, which need no clearing.
    TTable<T> table(static_cast<T*>(std::calloc(count, sizeof(T))));
    if (!table) throw std::bad_alloc();
    return table;
}

TNameIndexBuilder::TNameIndexBuilder()
    : m_present(ZeroedTable<std::uint64_t>(kTrigramWords)),
      m_asciiSeen(ZeroedTable<std::uint8_t>(kAsciiTrigramRoom)) {}

void TNameIndexBuilder::AddShownName(std::string_view name) {
    // Folded as ForEachFoldedTrigram folds, a word at a time; folding keeps the length, so the
    // trigrams are those of the folded bytes. Longer names than a record's shown go through
    // ForEachFoldedTrigram itself.
    constexpr std::size_t kRoom = platform::ShownNameRoom(kMaxRecordName);
    if (name.size() > kRoom) {
        ForEachFoldedTrigram(name,
                             [this](std::uint32_t trigram) { SetBit(m_present.get(), trigram); });
        return;
    }
    unsigned char folded[kRoom + 8];
    std::memcpy(folded, name.data(), name.size());
    std::memset(folded + name.size(), 0, 8);
    for (std::size_t p = 0; p < name.size(); p += 8)
        PutLE64(folded + p, platform::AsciiUpperBytes(GetLE64(folded + p)));
    if (name.size() > 1 && std::memchr(name.data(), 0xC3, name.size() - 1))
        for (std::size_t i = 0; i + 1 < name.size(); ++i)
            if (folded[i] == 0xC3 &&
                (folded[i + 1] == 0xA4 || folded[i + 1] == 0xB6 || folded[i + 1] == 0xBC))
                folded[i + 1] -= 0x20; // ä ö ü as Ä Ö Ü
    std::uint64_t* const present = m_present.get();
    for (std::size_t p = 0; p + 3 <= name.size(); ++p)
        SetBit(present,
               std::uint32_t{folded[p]} << 16 | std::uint32_t{folded[p + 1]} << 8 | folded[p + 2]);
}

void TNameIndexBuilder::AddStoredName(std::string_view name) {
    name = name.substr(0, kMaxRecordName);
    // Zero bytes behind it: the trigrams reaching beyond its end hold one and are dropped.
    char room[kMaxRecordName + kStoredNameSlack] = {};
    std::memcpy(room, name.data(), name.size());
    std::uint64_t high = 0;
    m_asciiMarked = true;
    for (std::size_t p = 0; p < name.size(); p += 8)
        high |= MarkEightTrigrams(m_asciiSeen.get(), room + p);
    if (high != 0) AddNameBeyondAscii(name);
}

void TNameIndexBuilder::AddStoredNames(std::string_view run) {
    // The run is taken like one name: the trigrams across a name's end hold its zero byte and
    // are dropped.
    const char* const bytes = run.data();
    std::uint8_t* const seen = m_asciiSeen.get();
    m_asciiMarked = true;
    std::size_t doneUpTo = 0; // the names before it are gathered beyond ASCII
    for (std::size_t p = 0; p < run.size(); p += 8) {
        if (MarkEightTrigrams(seen, bytes + p) != 0 && doneUpTo < p + 8) [[unlikely]]
            doneUpTo = AddNamesBeyondAscii(run, p, doneUpTo);
    }
}

std::size_t TNameIndexBuilder::AddNamesBeyondAscii(std::string_view run, std::size_t p,
                                                   std::size_t doneUpTo) {
    const char* const bytes = run.data();
    const std::uint64_t word = GetLE64(bytes + p);
    // The high bits of the bytes of word beyond ASCII from doneUpTo on.
    const auto highFromDone = [&doneUpTo, word, p] {
        const std::size_t done = doneUpTo > p ? doneUpTo - p : 0;
        return done >= 8 ? 0 : word & kHighBits & (~std::uint64_t{0} << (8 * done));
    };
    for (std::uint64_t high = highFromDone(); high != 0; high = highFromDone()) {
        const std::size_t at = p + static_cast<std::size_t>(std::countr_zero(high)) / 8;
        const void* const before = ::memrchr(bytes, 0, at);
        const std::size_t start = before ? static_cast<const char*>(before) - bytes + 1 : 0;
        doneUpTo = NextZeroByte(bytes, at);
        AddNameBeyondAscii(run.substr(start, doneUpTo - start));
    }
    return doneUpTo;
}

void TNameIndexBuilder::AddNameBeyondAscii(std::string_view name) {
    // The trigrams of ASCII bytes alone are in m_asciiSeen already. The usual names of Latin
    // letters are folded here and give those holding a letter beyond ASCII, all others give all
    // theirs as the search shows them (lower case, code page 850 converted) and folds them.
    static_assert(kMaxRecordName <= 0xFF);
    char room[2 + kMaxRecordName + kStoredNameSlack];
    char* const folded = room + 2; // zero bytes on either side
    room[0] = room[1] = 0;
    // Copied in pieces of 16 bytes: the slack behind the name can be read, and what the copy
    // brings of it is zeroed.
    static_assert(kStoredNameSlack >= 16);
    for (std::size_t i = 0; i < name.size(); i += 16)
        std::memcpy(folded + i, name.data() + i, 16);
    std::memset(folded + name.size(), 0, kStoredNameSlack);
    std::uint8_t pairsAt[kMaxRecordName / 2];
    const int pairs = FoldLatinLetters(folded, name.size(), pairsAt);
    if (pairs < 0) {
        char shown[platform::ShownNameRoom(kMaxRecordName)];
        AddShownName(std::string_view(shown, platform::ShownNameInto(name, true, shown)));
        return;
    }
    // The trigrams holding the letter at i, i + 1 begin at i - 2..i + 1. Those reaching beyond
    // the name hold a zero byte and are dropped.
    for (int pair = 0; pair < pairs; ++pair) {
        const std::uint64_t word =
            __builtin_bswap64(platform::AsciiUpperBytes(GetLE64(room + pairsAt[pair])));
        SetTrigrams<4>(m_present.get(), word);
    }
}

// Calls visit(word, bits) once with each word of the trigrams gathered, word * 64 + bit, that
// holds one. Trigrams holding a zero byte count nowhere: no name holds one, they come only from
// the zero bytes read behind names. The trigram word * 64 + bit has the first byte word >> 10,
// the second (word >> 2) & 0xFF and the third (word & 3) * 64 + bit.
template <class Visit> void TNameIndexBuilder::ForEachPresentWord(Visit&& visit) const {
    const auto visitWithoutZero = [&visit](std::size_t word, std::uint64_t bits) {
        if (word % 4 == 0) bits &= ~std::uint64_t{1}; // a zero third byte
        if (bits != 0) visit(word, bits);
    };
    // Those of ASCII bytes but zero, where m_asciiSeen counts.
    const auto isAscii = [](std::size_t first, std::size_t second, std::size_t quarter) {
        return first <= 0x7F && second <= 0x7F && quarter < 2;
    };
    // Their words, indexed (first << 7 | second) << 1 | quarter, from the bytes of m_asciiSeen.
    const TTable<std::uint64_t> ascii = ZeroedTable<std::uint64_t>(std::size_t{1} << 15);
    for (std::size_t third = 1; third <= 0x7F && m_asciiMarked; ++third)
        for (std::size_t second = 1; second <= 0x7F; ++second) {
            const std::uint8_t* const row = &m_asciiSeen[third << 16 | second << 8];
            std::uint64_t any = 0;
            for (std::size_t first = 0; first < 0x80; first += 8)
                any |= GetLE64(row + first);
            if (any == 0) continue;
            for (std::size_t first = 0; first < 0x80; first += 8)
                for (std::uint64_t marks = GetLE64(row + first); marks != 0; marks &= marks - 1) {
                    const std::size_t at =
                        first + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
                    ascii[(at << 7 | second) << 1 | third >> 6] |= std::uint64_t{1} << (third % 64);
                }
        }
    for (std::size_t first = 1; first <= 0x7F; ++first) {
        std::size_t firsts[2], seconds[2]; // the bytes stored for them
        const unsigned firstCount = AsciiBytesFoldingTo(first, firsts);
        for (std::size_t second = 1; second <= 0x7F; ++second) {
            const unsigned secondCount = AsciiBytesFoldingTo(second, seconds);
            for (std::size_t quarter = 0; quarter < 2; ++quarter) {
                std::uint64_t stored = 0;
                for (unsigned i = 0; i < firstCount; ++i)
                    for (unsigned j = 0; j < secondCount; ++j)
                        stored |= ascii[(firsts[i] << 7 | seconds[j]) << 1 | quarter];
                if (quarter == 1)
                    stored = (stored & ~kLowerThird) | (stored & kLowerThird) >> ('a' - 'A');
                const std::size_t word = first << 10 | second << 2 | quarter;
                visitWithoutZero(word, m_present[word] | stored);
            }
        }
    }
    // The others, four words for each first and second byte, looked at for four second bytes
    // at once: most are empty.
    for (std::size_t block = std::size_t{1} << 10; block < kTrigramWords; block += 16) {
        std::uint64_t any = 0;
        for (std::size_t i = 0; i < 16; ++i)
            any |= m_present[block + i];
        if (any == 0) continue;
        for (std::size_t word = block; word < block + 16; word += 4) {
            const std::uint64_t* const bits = &m_present[word];
            const std::size_t first = word >> 10, second = (word >> 2) & 0xFF;
            if ((bits[0] | bits[1] | bits[2] | bits[3]) == 0 || second == 0) continue;
            for (std::size_t quarter = 0; quarter < 4; ++quarter)
                if (!isAscii(first, second, quarter))
                    visitWithoutZero(word + quarter, bits[quarter]);
        }
    }
}

void TNameIndex::Build(const TMediumIndex& medium) {
    TNameIndexBuilder names;
    for (std::int32_t dir = 1; dir <= medium.DirCount(); ++dir)
        names.AddShownName(medium.DirName(dir));
    for (std::int32_t file = 0; file < medium.Files().Count(); ++file)
        names.AddShownName(medium.Files().Name(file));
    Build(names);
}

void TNameIndex::Build(const TNameIndexBuilder& names) {
    // Which of the 2^24 trigrams occur, exactly; then as many table bits as eight per trigram.
    std::vector<std::pair<std::size_t, std::uint64_t>> words;
    std::uint64_t count = 0;
    names.ForEachPresentWord([&words, &count](std::size_t word, std::uint64_t bits) {
        words.emplace_back(word, bits);
        count += static_cast<std::uint64_t>(std::popcount(bits));
    });
    m_bitsLog2 = std::clamp<unsigned>(static_cast<unsigned>(std::bit_width(count * 8)),
                                      kMinBitsLog2, kMaxBitsLog2);
    m_bits.assign((std::size_t{1} << m_bitsLog2) / 64, 0);
    for (const auto& [word, bits] : words)
        for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
            const auto trigram = static_cast<std::uint32_t>(
                word * 64 + static_cast<unsigned>(std::countr_zero(rest)));
            SetBit(m_bits.data(), SlotOf(trigram, m_bitsLog2));
        }
}

bool TNameIndex::MayHold(std::string_view term) const {
    // The index leaves out trigrams holding a zero byte.
    if (term.find('\0') != std::string_view::npos) return true;
    bool any = false, all = true;
    ForEachFoldedTrigram(term, [&](std::uint32_t trigram) {
        any = true;
        all = all && m_bitsLog2 != 0 && HasBit(m_bits, SlotOf(trigram, m_bitsLog2));
    });
    return !any || all;
}

bool TNameIndex::Load(std::string_view dataPath) {
    m_bitsLog2 = 0;
    m_bits.clear();
    platform::FileVersion dataVersion;
    if (!platform::GetFileVersion(dataPath, dataVersion)) return false;
    const platform::HFILE file = platform::OpenRegularForReading(NameIndexPathOf(dataPath));
    if (file == platform::HFILE_ERROR) return false;
    std::uint8_t header[kHeaderSize];
    bool ok = platform::_lread(file, header, kHeaderSize) == static_cast<long>(kHeaderSize) &&
              std::memcmp(header, kMagic, 4) == 0 && GetLE32(header + 4) == kFormat &&
              GetLE32(header + 8) >= kMinBitsLog2 && GetLE32(header + 8) <= kMaxBitsLog2 &&
              GetVersion(header + 16) == dataVersion;
    if (ok) {
        const unsigned bitsLog2 = GetLE32(header + 8);
        const std::size_t tableBytes = (std::size_t{1} << bitsLog2) / 8;
        ok = platform::FileSize(file) == static_cast<std::int64_t>(kHeaderSize + tableBytes);
        if (ok) {
            m_bits.resize(tableBytes / 8);
            std::vector<std::uint8_t> bytes(tableBytes);
            ok = platform::_lread(file, bytes.data(), tableBytes) == static_cast<long>(tableBytes);
            for (std::size_t word = 0; ok && word < m_bits.size(); ++word)
                m_bits[word] = GetLE64(bytes.data() + 8 * word);
            ok = ok && TableHash(m_bits) == GetLE64(header + 56);
            if (ok) m_bitsLog2 = bitsLog2;
        }
    }
    platform::_lclose(file);
    if (!ok) m_bits.clear();
    return ok;
}

bool TNameIndex::Save(std::string_view dataPath, const platform::FileVersion& dataVersion) const {
    if (m_bitsLog2 == 0) return false;
    std::uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kMagic, 4);
    PutLE32(header + 4, kFormat);
    PutLE32(header + 8, m_bitsLog2);
    PutVersion(header + 16, dataVersion);
    PutLE64(header + 56, TableHash(m_bits));
    std::vector<std::uint8_t> table(m_bits.size() * 8);
    for (std::size_t word = 0; word < m_bits.size(); ++word)
        PutLE64(table.data() + 8 * word, m_bits[word]);
    const std::string path = NameIndexPathOf(dataPath);
    TBufferedFile file;
    // Replacing goes through a stand-in name, which a crash can leave behind: only an index that
    // is there already is replaced.
    return file.CreateUnpublished(path.substr(0, path.find_last_of('\\') + 1)) &&
           file.Write(header, kHeaderSize) && file.Write(table.data(), table.size()) &&
           (file.Publish(path) || (platform::LastDosError() == platform::kDosFileExists &&
                                   file.PublishReplacing(path))) &&
           file.Close();
}

bool RefreshNameIndex(std::string_view dataPath) {
    try {
        platform::FileVersion before, after;
        TMediumIndex medium;
        if (!platform::GetFileVersion(dataPath, before) ||
            ReadMediumIndex(dataPath, medium) != ResultCode::Ok ||
            !platform::GetFileVersion(dataPath, after) || !(after == before))
            return false;
        TNameIndex index;
        index.Build(medium);
        return index.Save(dataPath, before);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
