/*
 * Converts a medium's header between its fields in memory and the fixed 256-byte block. Encoder
 * and decoder share the same offsets, so a layout change reaches both. A text too long for its
 * field is cut when encoded and does not read back whole.
 */
#include "catalog/MediumHeader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/Charset.h"
#include "platform/LittleEndian.h"

namespace {

// Writes no terminator: the zero behind the text is there because the caller's block starts
// zero-filled and maxBytes is one less than the field.
void PutText(std::uint8_t* field, std::string_view text, std::size_t maxBytes) {
    const std::string_view cut = platform::CutUtf8(text, maxBytes);
    std::memcpy(field, cut.data(), cut.size());
}

std::string GetText(const std::uint8_t* field, std::size_t maxBytes) {
    // Without a zero byte, find returns the limit and the text takes all maxBytes bytes.
    const auto* end = std::find(field, field + maxBytes, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(field), static_cast<std::size_t>(end - field));
}

} // namespace

TMediumHeader NewMediumHeader(char drive) {
    TMediumHeader header;
    header.Drive = drive;
    return header;
}

THeaderBytes EncodeMediumHeader(const TMediumHeader& header) {
    THeaderBytes bytes{};
    bytes[kHeaderMagicOffset] = 'V';
    bytes[kHeaderMagicOffset + 1] = 'T';
    bytes[kHeaderDriveOffset] = static_cast<std::uint8_t>(header.Drive);
    bytes[kHeaderFixedPartOffset] = header.FixedPart;
    PutLE32Signed(bytes.data() + kHeaderDirCountOffset, header.DirCount);
    PutText(bytes.data() + kHeaderNameOffset, header.Name, kMaxMediumName);
    PutText(bytes.data() + kHeaderCommentOffset, header.Comment, kMaxMediumComment);
    return bytes;
}

bool DecodeMediumHeader(const std::uint8_t* bytes, TMediumHeader& header) {
    // Checked before any assignment, so a wrong magic leaves header as it was passed.
    if (bytes[kHeaderMagicOffset] != 'V' || bytes[kHeaderMagicOffset + 1] != 'T') return false;
    header.Drive = static_cast<char>(bytes[kHeaderDriveOffset]);
    header.FixedPart = bytes[kHeaderFixedPartOffset];
    header.DirCount = GetLE32Signed(bytes + kHeaderDirCountOffset);
    // Typed texts: those of catalogs written on the original platform are Windows-1252.
    header.Name = platform::WindowsToAnsi(GetText(bytes + kHeaderNameOffset, kMaxMediumName));
    header.Comment =
        platform::WindowsToAnsi(GetText(bytes + kHeaderCommentOffset, kMaxMediumComment));
    return true;
}
