#include "cli/TextFormat.h"

#include <cstdio>

#include "platform/DosFind.h"

namespace cli {

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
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

std::string FormatDate(platform::DosStamp stamp) {
    const auto dt = platform::UnpackDosDateTime(stamp);
    if (!dt) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", dt->Year, dt->Month, dt->Day);
    return text;
}

std::string FormatTime(platform::DosStamp stamp) {
    const auto dt = platform::UnpackDosDateTime(stamp);
    if (!dt) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", dt->Hour, dt->Minute, dt->Second);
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
