/*
 * Writes one entry record: fixed fields at offsets chosen by fixedPart, then the bare name.
 */
#include "catalog/EntryRecord.h"

#include <cstring>

std::size_t EncodeEntryRecord(const TEntryRecord& record, std::uint8_t fixedPart,
                              std::uint8_t* out) {
    const bool wide = fixedPart == kWideFixedPart;
    out[kRecordLevelOffset] = record.Level;
    // One byte holds the length, so a 256-byte name would be stored as 0.
    out[kRecordNameLengthOffset] = static_cast<std::uint8_t>(record.Name.size());
    if (wide)
        PutLE64(out + kRecordSizeOffset, record.Size);
    else
        PutLE32(out + kRecordSizeOffset, static_cast<std::uint32_t>(record.Size));
    PutLE32(out + (wide ? kWideTimeOffset : kClassicTimeOffset), record.Time);
    out[wide ? kWideAttrOffset : kClassicAttrOffset] = record.Attr;
    std::memcpy(out + fixedPart, record.Name.data(), record.Name.size());
    // A 10-byte name gives 21 bytes classic, 25 wide.
    return fixedPart + record.Name.size();
}
