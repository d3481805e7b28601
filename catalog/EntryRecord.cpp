#include "catalog/EntryRecord.h"

#include <cstring>

#include "catalog/LittleEndian.h"

namespace {

// Offsets of the fields behind the size, which is 4 or 8 bytes long.
struct FixedLayout {
    std::size_t SizeBytes;
    std::size_t TimeOffset;
    std::size_t AttrOffset;
};

FixedLayout LayoutOf(std::uint8_t fixedPart) {
    if (fixedPart == kWideFixedPart) return {8, 10, 14};
    return {4, 6, 10};
}

} // namespace

std::size_t EncodeEntryRecord(const TEntryRecord& record, std::uint8_t fixedPart,
                              std::uint8_t* out) {
    const FixedLayout layout = LayoutOf(fixedPart);
    out[kRecordLevelOffset] = record.Level;
    out[kRecordNameLengthOffset] = static_cast<std::uint8_t>(record.Name.size());
    PutLittleEndian(out + kRecordSizeOffset, record.Size, layout.SizeBytes);
    PutLE32(out + layout.TimeOffset, record.Time);
    out[layout.AttrOffset] = record.Attr;
    std::memcpy(out + fixedPart, record.Name.data(), record.Name.size());
    return fixedPart + record.Name.size();
}

std::size_t DecodeEntryRecord(const std::uint8_t* p, std::size_t available,
                              std::uint8_t fixedPart, TEntryRecord& record) {
    // The fixed part and at least one name byte must be there before the length can be trusted.
    if (available <= fixedPart) return 0;
    const std::size_t nameLength = p[kRecordNameLengthOffset];
    if (available < fixedPart + nameLength) return 0;
    const FixedLayout layout = LayoutOf(fixedPart);
    record.Level = p[kRecordLevelOffset];
    // Classic sizes are read as unsigned: a file of 2 GiB or more that an older writer stored
    // wrapped shows its real size instead of a negative one.
    record.Size = GetLittleEndian(p + kRecordSizeOffset, layout.SizeBytes);
    record.Time = GetLE32(p + layout.TimeOffset);
    record.Attr = p[layout.AttrOffset];
    record.Name = std::string_view(reinterpret_cast<const char*>(p + fixedPart), nameLength);
    return fixedPart + nameLength;
}
