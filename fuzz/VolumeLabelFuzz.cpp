// The volume label decoder of the udev by-label links: it agrees with a plain reference
// decoder, and every label escaped as udev escapes it decodes to itself.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/DriveProbe.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "\xHH" with two hexadecimal digits is the byte HH; everything else stands for itself.
std::string ReferenceDecode(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        if (name.substr(i, 2) == "\\x" && i + 4 <= name.size() && HexValue(name[i + 2]) >= 0 &&
            HexValue(name[i + 3]) >= 0) {
            out += static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3]));
            i += 4;
        } else {
            out += name[i++];
        }
    }
    return out;
}

// udev keeps letters, digits and "#+-.:=@_" and escapes every other byte.
std::string UdevEscaped(std::string_view label) {
    std::string out;
    for (const char c : label) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z') ||
            std::string_view("#+-.:=@_").find(c) != std::string_view::npos) {
            out += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Require(platform::DecodeLabelEscapes(text) == ReferenceDecode(text),
                         "the decoder agrees with the reference");
    fuzzsupport::Require(platform::DecodeLabelEscapes(UdevEscaped(text)) == text,
                         "an escaped label decodes to itself");
    return 0;
}
