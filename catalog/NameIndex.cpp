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

} // namespace

TNameIndexBuilder::TNameIndexBuilder() : m_present(std::size_t{1} << 18) {}

void TNameIndexBuilder::AddShownName(std::string_view name) {
    ForEachFoldedTrigram(name, [this](std::uint32_t trigram) { SetBit(m_present, trigram); });
}

void TNameIndexBuilder::AddStoredName(std::string_view name) {
    // Folding takes a-z as A-Z, so lower case changes nothing in a name of ASCII characters.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        AddShownName(name);
        return;
    }
    char shown[platform::ShownNameRoom(kMaxRecordName)];
    const std::string_view stored = name.substr(0, kMaxRecordName);
    AddShownName(std::string_view(shown, platform::ShownNameInto(stored, true, shown)));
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
    const std::vector<std::uint64_t>& present = names.m_present;
    std::uint64_t count = 0;
    for (const std::uint64_t word : present)
        count += static_cast<std::uint64_t>(std::popcount(word));
    m_bitsLog2 = std::clamp<unsigned>(static_cast<unsigned>(std::bit_width(count * 8)),
                                      kMinBitsLog2, kMaxBitsLog2);
    m_bits.assign((std::size_t{1} << m_bitsLog2) / 64, 0);
    for (std::size_t word = 0; word < present.size(); ++word)
        for (std::uint64_t rest = present[word]; rest != 0; rest &= rest - 1) {
            const auto trigram = static_cast<std::uint32_t>(
                word * 64 + static_cast<unsigned>(std::countr_zero(rest)));
            SetBit(m_bits, SlotOf(trigram, m_bitsLog2));
        }
}

bool TNameIndex::MayHold(std::string_view term) const {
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
