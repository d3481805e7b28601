#include "cli/TextFormat.h"

#include "platform/DosFind.h"

namespace cli {

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string CleanName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return out;
}

std::string FormatAttributes(std::uint8_t attr) {
    std::string out = "-----";
    if (attr & platform::faReadOnly) out[0] = 'R';
    if (attr & platform::faHidden) out[1] = 'H';
    if (attr & platform::faSysFile) out[2] = 'S';
    if (attr & platform::faDirectory) out[3] = 'D';
    if (attr & platform::faArchive) out[4] = 'A';
    return out;
}

namespace {

// Appends value with exactly `width` decimal digits (leading zeros).
void AppendDigits(std::string& out, int value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    out.append(digits, static_cast<std::size_t>(width));
}

} // namespace

std::string FormatDate(platform::DosStamp stamp) {
    const auto dt = platform::UnpackDosDateTime(stamp);
    if (!dt) return {};
    std::string text;
    text.reserve(10);
    AppendDigits(text, dt->Year, 4);
    text += '-';
    AppendDigits(text, dt->Month, 2);
    text += '-';
    AppendDigits(text, dt->Day, 2);
    return text;
}

std::string FormatTime(platform::DosStamp stamp) {
    const auto dt = platform::UnpackDosDateTime(stamp);
    if (!dt) return {};
    std::string text;
    text.reserve(8);
    AppendDigits(text, dt->Hour, 2);
    text += ':';
    AppendDigits(text, dt->Minute, 2);
    text += ':';
    AppendDigits(text, dt->Second, 2);
    return text;
}

std::string OneLine(std::string_view message) {
    std::string out;
    bool inBreak = false;
    for (const char c : message) {
        if (c == '\r' || c == '\n') {
            if (!inBreak) out += ' ';
            inBreak = true;
            continue;
        }
        inBreak = false;
        out += c;
    }
    return out;
}

} // namespace cli
