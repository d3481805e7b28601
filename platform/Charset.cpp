#include "platform/Charset.h"

#include <locale.h>
#include <wctype.h>

#include "platform/Cp850Table.h"

namespace platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The C.UTF-8 locale for case mapping, created once; null when the system lacks it, in
// which case only ASCII letters are mapped.
locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
    return locale;
}

char32_t MapAscii(char32_t codePoint, bool upper) {
    if (upper && codePoint >= U'a' && codePoint <= U'z') return codePoint - (U'a' - U'A');
    if (!upper && codePoint >= U'A' && codePoint <= U'Z') return codePoint + (U'a' - U'A');
    return codePoint;
}

char32_t MapCase(char32_t codePoint, bool upper) {
    // ASCII maps the same in every locale; only the rest needs the locale's tables.
    if (codePoint < 0x80) return MapAscii(codePoint, upper);
    const locale_t locale = CaseLocale();
    if (!locale) return MapAscii(codePoint, upper);
    const auto wide = static_cast<wint_t>(codePoint);
    return static_cast<char32_t>(upper ? towupper_l(wide, locale) : towlower_l(wide, locale));
}

std::string MapText(std::string_view text, bool upper) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) { // the common case, without decoding
            out += static_cast<char>(MapAscii(byte, upper));
            ++pos;
            continue;
        }
        char32_t codePoint = 0;
        bool valid = false;
        const std::size_t length = DecodeUtf8(text, pos, codePoint, valid);
        if (valid)
            AppendUtf8(out, MapCase(codePoint, upper));
        else
            out += text[pos];
        pos += length;
    }
    return out;
}

} // namespace

std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint, bool& valid) {
    valid = false;
    codePoint = 0;
    if (pos >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[pos]);
    codePoint = lead;
    if (lead < 0x80) {
        valid = true;
        return 1;
    }
    // The range of the second byte excludes overlong forms, surrogates and values beyond
    // U+10FFFF; the remaining bytes are plain continuation bytes.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    if (text.size() - pos < length) return 1;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) return 1;
    value = (value << 6) | (second & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(next)) return 1;
        value = (value << 6) | (next & 0x3F);
    }
    codePoint = value;
    valid = true;
    return length;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = kReplacementCharacter;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) { // the common case, without decoding
            ++pos;
            continue;
        }
        char32_t codePoint = 0;
        bool valid = false;
        pos += DecodeUtf8(text, pos, codePoint, valid);
        if (!valid) return false;
    }
    return true;
}

std::string AnsiLower(std::string_view text) {
    return MapText(text, false);
}

std::string AnsiUpper(std::string_view text) {
    return MapText(text, true);
}

std::string OemToAnsi(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char byte : text)
        AppendUtf8(out, Cp850ToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // A sequence that reaches over the cut begins at most three bytes before it; a lead byte
    // never stands inside a valid sequence, so a valid sequence found there is a real one.
    const std::size_t first = maxBytes >= 3 ? maxBytes - 3 : 0;
    for (std::size_t pos = first; pos < maxBytes; ++pos) {
        char32_t codePoint = 0;
        bool valid = false;
        const std::size_t length = DecodeUtf8(text, pos, codePoint, valid);
        if (valid && pos + length > maxBytes) return text.substr(0, pos);
    }
    return text.substr(0, maxBytes);
}

} // namespace platform
