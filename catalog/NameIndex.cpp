#include "catalog/NameIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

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

void SetBit(std::vector<std::uint64_t>& bits, std::uint32_t bit) {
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

// Bits of a word of TNameIndexBuilder's tables: the trigram word * 64 + bit has the first byte
// word >> 10, the second (word >> 2) & 0xFF and the third (word & 3) * 64 + bit.
// Those of trigrams without a zero byte:
std::uint64_t TrigramBitsWithoutZero(std::size_t word) {
    if ((word >> 10) == 0 || ((word >> 2) & 0xFF) == 0) return 0;
    return (word & 3) == 0 ? ~std::uint64_t{1} : ~std::uint64_t{0};
}
// Those of trigrams of three bytes in 01..7F:
std::uint64_t AsciiTrigramBits(std::size_t word) {
    const bool asciiFirstTwo = (word >> 10) <= 0x7F && ((word >> 2) & 0xFF) <= 0x7F;
    return asciiFirstTwo && (word & 3) < 2 ? TrigramBitsWithoutZero(word) : 0;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Sets the bits of the trigrams of the size bytes at bytes in present, each eight bytes from p
// folded by fold, which keeps zero bytes. Those eight hold the trigrams beginning at p..p+5; the
// words overlap by two bytes, so they hold all trigrams. The bytes behind size, of which at least
// seven can be read, count as zero: what they make goes only into trigrams holding a zero byte,
// which are dropped. Returns the high bits of the bytes that are not ASCII.
template <class Fold>
std::uint64_t SetWordTrigrams(const char* bytes, std::size_t size,
                              std::vector<std::uint64_t>& present, Fold&& fold) {
    std::uint64_t high = 0;
    std::size_t p = 0;
    do {
        const std::size_t left = size - p;
        const std::uint64_t inName =
            left >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * left)) - 1;
        const std::uint64_t word = GetLE64(bytes + p) & inName;
        high |= word & kHighBits;
        const std::uint64_t folded = __builtin_bswap64(fold(word)); // first byte highest
        for (unsigned k = 0; k < 6; ++k)
            SetBit(present, static_cast<std::uint32_t>(folded >> (40 - 8 * k)) & 0xFFFFFF);
        p += 6;
    } while (p + 2 < size);
    return high;
}

// How the search folds the second byte of a character U+0080..U+00FF (C3 80..BF) behind C3:
// lower case first (U+00C0..U+00DE but U+00D7 is U+00E0..U+00FE), then ä ö ü as Ä Ö Ü.
constexpr unsigned char FoldBehindC3(unsigned char c) {
    if (c == 0xA4 || c == 0xB6 || c == 0xBC) return static_cast<unsigned char>(c - 0x20);
    if (c >= 0x80 && c <= 0x9E && c != 0x84 && c != 0x96 && c != 0x97 && c != 0x9C)
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

// Each byte folded, by whether C3 stands before it, with 0x100 for a byte that cannot stand
// there in a name of ASCII and U+0080..U+00FF: a C3 not followed by 80..BF, any other byte
// beyond ASCII.
struct LatinFoldTable {
    std::uint16_t Folded[2][256];
    constexpr LatinFoldTable() : Folded{} {
        for (unsigned c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            Folded[0][c] =
                c < 0x80 ? static_cast<unsigned char>(platform::AsciiUpper(static_cast<char>(byte)))
                         : (c == 0xC3 ? c : 0x100 | c);
            Folded[1][c] = c >= 0x80 && c <= 0xBF ? FoldBehindC3(byte) : 0x100 | c;
        }
    }
};
constexpr LatinFoldTable kLatinFold;

// Writes a name of ASCII and U+0080..U+00FF folded as the search folds it (it keeps its length)
// to out; false for any other name.
bool FoldLatinName(std::string_view name, char* out) {
    unsigned odd = 0;
    bool behindC3 = false; // a C3 behind C3 is odd already
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const std::uint16_t folded = kLatinFold.Folded[behindC3][c];
        odd |= folded;
        out[i] = static_cast<char>(folded);
        behindC3 = c == 0xC3;
    }
    return (odd & 0x100) == 0 && !behindC3;
}

} // namespace

TNameIndexBuilder::TNameIndexBuilder()
    : m_present(std::size_t{1} << 18), m_asciiPresent(std::size_t{1} << 18) {}

void TNameIndexBuilder::AddShownName(std::string_view name) {
    ForEachFoldedTrigram(name, [this](std::uint32_t trigram) { SetBit(m_present, trigram); });
}

void TNameIndexBuilder::AddStoredName(std::string_view name) {
    name = name.substr(0, kMaxRecordName);
    if (SetWordTrigrams(name.data(), name.size(), m_asciiPresent, platform::AsciiUpperBytes) != 0)
        AddNameBeyondAscii(name);
}

void TNameIndexBuilder::AddStoredNames(std::string_view run) {
    // The run is folded eight bytes at a time like a name: the trigrams across a name's end
    // hold its zero byte and are dropped.
    const char* const bytes = run.data();
    std::size_t doneUpTo = 0; // the names before it are gathered beyond ASCII
    // The high bits of the bytes of word (read at p) beyond ASCII from doneUpTo on.
    const auto highFromDone = [&doneUpTo](std::uint64_t word, std::size_t p) {
        const std::size_t done = doneUpTo > p ? doneUpTo - p : 0;
        return done >= 8 ? 0 : word & kHighBits & (~std::uint64_t{0} << (8 * done));
    };
    for (std::size_t p = 0; p < run.size(); p += 6) {
        const std::uint64_t word = GetLE64(bytes + p);
        for (std::uint64_t high = highFromDone(word, p); high != 0; high = highFromDone(word, p)) {
            const std::size_t at = p + static_cast<std::size_t>(std::countr_zero(high)) / 8;
            const void* const before = ::memrchr(bytes, 0, at);
            const std::size_t start = before ? static_cast<const char*>(before) - bytes + 1 : 0;
            doneUpTo = run.find('\0', at);
            AddNameBeyondAscii(run.substr(start, doneUpTo - start));
        }
        const std::uint64_t folded = __builtin_bswap64(platform::AsciiUpperBytes(word));
        for (unsigned k = 0; k < 6; ++k)
            SetBit(m_asciiPresent, static_cast<std::uint32_t>(folded >> (40 - 8 * k)) & 0xFFFFFF);
    }
}

void TNameIndexBuilder::AddNameBeyondAscii(std::string_view name) {
    // The usual names of Latin letters are folded here, all others as the search shows them
    // (lower case, code page 850 converted) and folds them.
    char folded[kMaxRecordName + kStoredNameSlack];
    std::memset(folded + name.size(), 0, kStoredNameSlack);
    if (FoldLatinName(name, folded)) {
        SetWordTrigrams(folded, name.size(), m_present, [](std::uint64_t word) { return word; });
        return;
    }
    char shown[platform::ShownNameRoom(kMaxRecordName)];
    AddShownName(std::string_view(shown, platform::ShownNameInto(name, true, shown)));
}

// Trigrams holding a zero byte count nowhere: no name holds one, they come only from the zero
// bytes read behind names.
std::uint64_t TNameIndexBuilder::PresentWord(std::size_t word) const {
    return (m_present[word] & TrigramBitsWithoutZero(word)) |
           (m_asciiPresent[word] & AsciiTrigramBits(word));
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
    const std::size_t words = names.m_present.size();
    std::uint64_t count = 0;
    for (std::size_t word = 0; word < words; ++word)
        count += static_cast<std::uint64_t>(std::popcount(names.PresentWord(word)));
    m_bitsLog2 = std::clamp<unsigned>(static_cast<unsigned>(std::bit_width(count * 8)),
                                      kMinBitsLog2, kMaxBitsLog2);
    m_bits.assign((std::size_t{1} << m_bitsLog2) / 64, 0);
    for (std::size_t word = 0; word < words; ++word)
        for (std::uint64_t rest = names.PresentWord(word); rest != 0; rest &= rest - 1) {
            const auto trigram = static_cast<std::uint32_t>(
                word * 64 + static_cast<unsigned>(std::countr_zero(rest)));
            SetBit(m_bits, SlotOf(trigram, m_bitsLog2));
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
