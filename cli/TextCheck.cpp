/*
 * Checks text from the command line: drive letters, and free text for encoding, control characters
 * and length.
 */
#include "cli/TextCheck.h"

#include <cctype>

#include "platform/Charset.h"

namespace cli {

namespace {

bool HasControlCharacters(std::string_view text, bool allowBreaks) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (allowBreaks && (c == '\r' || c == '\n' || c == '\t')) continue;
        // Needs the unsigned byte: where char is signed, UTF-8 bytes from 0x80 up would be
        // negative and count as control characters.
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

} // namespace

char ParseDrive(std::string_view text) {
    if (text.size() == 3 && text[2] == '\\') text.remove_suffix(1);
    if (text.size() == 2 && text[1] == ':') text.remove_suffix(1);
    if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

std::string CheckText(std::string_view what, std::string_view text, std::size_t limit,
                      bool multiLine) {
    if (!platform::IsValidUtf8(text)) return std::string(what) + " ist kein gültiger UTF-8-Text.";
    if (HasControlCharacters(text, multiLine))
        return std::string(what) + " darf keine Steuerzeichen enthalten.";
    // Counts bytes, not characters; a text of exactly the limit passes.
    if (text.size() > limit)
        return std::string(what) + " ist länger als " + std::to_string(limit) + " Byte.";
    return {};
}

} // namespace cli
