/*
 * Finds the version section of a 64-bit little-endian ELF file and looks up values in its
 * contents. GetFileVersionInfoSize and GetFileVersionInfo each open the file anew and go through
 * file header, section table and section names to the section; the latter then copies its bytes to
 * the caller. VerQueryValue works on that buffer alone, so a caller asks for the size, reads, then
 * queries. Offsets and sizes taken from the file are checked against its length before they are
 * used.
 */
#include "platform/vcl/VersionInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/DosFile.h"
#include "platform/LittleEndian.h"

namespace platform {

namespace {

// Offsets in a 64-bit little-endian ELF file header and section header.
constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kShOff = 0x28;
constexpr std::size_t kShEntSize = 0x3A;
constexpr std::size_t kShNum = 0x3C;
constexpr std::size_t kShStrNdx = 0x3E;
constexpr std::size_t kSectionHeaderSize = 64;
constexpr std::size_t kShName = 0x00;
constexpr std::size_t kShType = 0x04;
constexpr std::size_t kShOffset = 0x18;
constexpr std::size_t kShSize = 0x20;
// Sections of this type take no space in the file, so their offset and size describe no bytes to
// read.
constexpr std::uint32_t kShtNoBits = 8;
// Version values beyond this size are not read.
constexpr std::uint64_t kMaxVersionSize = 65535;

struct Section {
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

// Owns the handle and closes it at the end of its scope; a copy would close it a second time.
class OpenFile {
public:
    explicit OpenFile(std::string_view path) : m_handle(OpenRegularForReading(path)) {}
    ~OpenFile() {
        if (m_handle != HFILE_ERROR) _lclose(m_handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool IsOpen() const { return m_handle != HFILE_ERROR; }
    std::int64_t Size() const { return FileSize(m_handle); }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
        if (_llseek(m_handle, static_cast<std::int64_t>(offset), SEEK_BEGIN) < 0) return false;
        // A short read counts as a failure, though part of the buffer may be filled by then.
        return _lread(m_handle, buffer, count) == static_cast<long>(count);
    }

private:
    HFILE m_handle;
};

// Subtracting, rather than adding offset and size, avoids a 64-bit overflow, and the first test
// keeps the difference from wrapping below zero. In a file of 1000 bytes, offset 900 with size 200
// fails, since 200 exceeds 100.
bool Fits(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    return offset <= fileSize && size <= fileSize - offset;
}

// The version section of an ELF file, checked against the file's size.
std::optional<Section> FindVersionSection(const OpenFile& file) {
    const std::int64_t signedSize = file.Size();
    if (signedSize < static_cast<std::int64_t>(kElfHeaderSize)) return std::nullopt;
    const auto fileSize = static_cast<std::uint64_t>(signedSize);
    std::array<unsigned char, kElfHeaderSize> header{};
    if (!file.ReadAt(0, header.data(), header.size())) return std::nullopt;
    if (std::memcmp(header.data(),
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        header[4] != 2 /* 64-bit */ || header[5] != 1 /* little-endian */)
        return std::nullopt;
    const std::uint64_t tableOffset = GetLE64(&header[kShOff]);
    const std::uint16_t entrySize = GetLE16(&header[kShEntSize]);
    const std::uint16_t count = GetLE16(&header[kShNum]);
    const std::uint16_t namesIndex = GetLE16(&header[kShStrNdx]);
    // The entry size must equal the step used to index the table, and namesIndex must be one of
    // its entries. As count has 16 bits, the table stays below 4 MiB.
    if (entrySize != kSectionHeaderSize || count == 0 || namesIndex >= count ||
        !Fits(tableOffset, std::uint64_t{count} * kSectionHeaderSize, fileSize))
        return std::nullopt;

    std::vector<unsigned char> table(std::size_t{count} * kSectionHeaderSize);
    if (!file.ReadAt(tableOffset, table.data(), table.size())) return std::nullopt;
    const auto field64 = [&](std::size_t section, std::size_t offset) {
        return GetLE64(&table[section * kSectionHeaderSize + offset]);
    };
    const auto field32 = [&](std::size_t section, std::size_t offset) {
        return GetLE32(&table[section * kSectionHeaderSize + offset]);
    };

    const std::uint64_t namesOffset = field64(namesIndex, kShOffset);
    const std::uint64_t namesSize = field64(namesIndex, kShSize);
    // The limit of 16 MiB bounds the allocation that follows.
    if (!Fits(namesOffset, namesSize, fileSize) || namesSize > (std::uint64_t{1} << 24))
        return std::nullopt;
    std::vector<char> names(static_cast<std::size_t>(namesSize));
    if (!file.ReadAt(namesOffset, names.data(), names.size())) return std::nullopt;

    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t nameAt = field32(i, kShName);
        if (nameAt >= names.size() || field32(i, kShType) == kShtNoBits) continue;
        const char* name = names.data() + nameAt;
        // The search stops at the end of the names, so one without a closing NUL is skipped, not
        // read beyond the buffer.
        const auto* nameEnd = static_cast<const char*>(std::memchr(name, 0, names.size() - nameAt));
        if (!nameEnd ||
            std::string_view(name, static_cast<std::size_t>(nameEnd - name)) != kVersionSectionName)
            continue;
        const Section section{field64(i, kShOffset), field64(i, kShSize)};
        // The first section with the right name decides: if it does not fit in the file, later
        // ones are not tried.
        if (!Fits(section.Offset, section.Size, fileSize)) return std::nullopt;
        return section;
    }
    return std::nullopt;
}

std::optional<Section> VersionSectionOf(const OpenFile& file) {
    if (!file.IsOpen()) return std::nullopt;
    return FindVersionSection(file);
}

} // namespace

std::uint32_t GetFileVersionInfoSize(std::string_view fileName) {
    const OpenFile file(fileName);
    const std::optional<Section> section = VersionSectionOf(file);
    if (!section) return 0;
    // A section of 70000 bytes gives 65535; GetFileVersionInfo accepts this smaller size and reads
    // the section's start.
    return static_cast<std::uint32_t>(std::min(section->Size, kMaxVersionSize));
}

bool GetFileVersionInfo(std::string_view fileName, std::uint32_t size, char* buffer) {
    const OpenFile file(fileName);
    const std::optional<Section> section = VersionSectionOf(file);
    if (!section || size > section->Size) return false;
    return file.ReadAt(section->Offset, buffer, size);
}

// The result points into buffer and is valid only as long as that is. With the texts A, 1, B, 2
// after the magic, key B passes over the first pair and gives 2; the first match wins.
std::optional<std::string_view> VerQueryValue(const char* buffer, std::uint32_t size,
                                              std::string_view key) {
    if (!buffer || size < kVersionMagic.size()) return std::nullopt;
    const std::string_view all(buffer, size);
    if (all.substr(0, kVersionMagic.size()) != kVersionMagic) return std::nullopt;
    std::string_view rest = all.substr(kVersionMagic.size());
    // Takes the next NUL-terminated text; an unterminated one ends the values.
    const auto next = [&rest]() -> std::optional<std::string_view> {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return text;
    };
    while (!rest.empty()) {
        const std::optional<std::string_view> name = next();
        const std::optional<std::string_view> value = next();
        if (!name || !value) return std::nullopt;
        if (*name == key) return value;
    }
    return std::nullopt;
}

} // namespace platform
