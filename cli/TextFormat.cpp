/*
 * Turns stored catalog bytes, DOS stamps and attribute bits into text for tab-separated lines,
 * messages and JSON fields. Decoding comes before escaping: AppendJsonField sends a value through
 * ShownText or ShownPath first and only then through AppendJsonString. BreakEscape serves both the
 * remark lines and the JSON strings, so a change to it alters both formats. No state is kept
 * between calls.
 */
#include "cli/TextFormat.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/Charset.h"
#include "platform/DosFind.h"

namespace cli {

namespace {

// The escape of a backslash, tab, CR or LF, which remarks and JSON strings write alike; nil
// for any other character.
const char* BreakEscape(char c) {
    switch (c) {
    case '\\':
        return "\\\\";
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    case '\n':
        return "\\n";
    default:
        return nullptr;
    }
}

} // namespace

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (const char* escape = BreakEscape(c))
            out += escape;
        else
            out += c;
    }
    return out;
}

std::string CleanName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass as below
        // 0x20; the cast keeps such letters from turning into '?'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return out;
}

std::string ShownPath(std::string_view stored, bool lower) {
    std::string out;
    out.reserve(stored.size());
    std::size_t start = 0;
    while (true) {
        // Without a further backslash find gives npos, which min turns into the end of the text.
        // Each part is decoded on its own, so one old name does not change how its UTF-8
        // neighbours are read. "A\" yields "A" and an empty last part, which keeps the trailing
        // backslash.
        const std::size_t end = std::min(stored.find('\\', start), stored.size());
        const std::string part = platform::OemToAnsi(stored.substr(start, end - start));
        out += lower ? platform::AnsiLower(part) : part;
        if (end == stored.size()) return out;
        out += '\\';
        start = end + 1;
    }
}

std::string LowerPath(std::string_view stored) {
    return platform::AnsiLower(stored);
}

std::string ShownText(std::string_view stored) {
    return platform::WindowsToAnsi(stored);
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (const char* escape = BreakEscape(c)) {
            out += escape;
        } else if (c == '"') {
            out += "\\\"";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendHex(std::string& out, std::string_view bytes) {
    out += '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    out += '"';
}

} // namespace

// Writes neither braces nor a comma in front of the field; those are left to the caller.
void AppendJsonField(std::string& out, std::string_view key, std::string_view value,
                     TFieldKind kind, bool lower) {
    AppendJsonString(out, key);
    out += ':';
    switch (kind) {
    case TFieldKind::Number:
        // The digits go out unquoted and unchecked, so the value must already be a JSON number; an
        // empty one becomes null.
        out += value.empty() ? std::string_view("null") : value;
        return;
    case TFieldKind::Word:
        AppendJsonString(out, value);
        return;
    case TFieldKind::Text:
        AppendJsonString(out, ShownText(value));
        break;
    case TFieldKind::Path:
    case TFieldKind::Name:
        AppendJsonString(out, ShownPath(value, lower));
        break;
    }
    // Tests the stored bytes, not the decoded text. A Text value of the single byte 0xE4 under the
    // key "remark" gives "remark":"ä","remark_hex":"e4". Numbers and words have returned before
    // this point and get no hex field.
    if (platform::IsValidUtf8(value)) return;
    out += ',';
    AppendJsonString(out, std::string(key) + "_hex");
    out += ':';
    AppendHex(out, value);
}

std::string FormatAttributes(std::uint8_t attr) {
    std::string out = "-----";
    // Every letter has its own column, so read-only with archive gives "R---A".
    if (attr & platform::faReadOnly) out[0] = 'R';
    if (attr & platform::faHidden) out[1] = 'H';
    if (attr & platform::faSysFile) out[2] = 'S';
    if (attr & platform::faDirectory) out[3] = 'D';
    if (attr & platform::faArchive) out[4] = 'A';
    return out;
}

namespace {

// The numbers, each {value, width} with exactly width decimal digits (leading zeros), joined
// by separator: "YYYY-MM-DD", "HH:MM:SS".
std::string JoinDigits(char separator, std::initializer_list<std::pair<int, int>> fields) {
    std::string text;
    for (const auto& [value, width] : fields) {
        if (!text.empty()) text += separator;
        // Bounds width to 8. The digits are filled from the right, so 7 with width 2 becomes "07";
        // values must not be negative, and digits beyond width are dropped.
        char digits[8];
        int rest = value;
        for (int i = width - 1; i >= 0; --i, rest /= 10)
            digits[i] = static_cast<char>('0' + rest % 10);
        text.append(digits, static_cast<std::size_t>(width));
    }
    return text;
}

} // namespace

std::string FormatDate(platform::DosStamp stamp) {
    const auto dt = platform::UnpackDosDateTime(stamp);
    if (!dt) return {};
    return JoinDigits('-', {{dt->Year, 4}, {dt->Month, 2}, {dt->Day, 2}});
}

std::string FormatTime(platform::DosStamp stamp) {
    const auto dt = platform::UnpackDosDateTime(stamp);
    if (!dt) return {};
    return JoinDigits(':', {{dt->Hour, 2}, {dt->Minute, 2}, {dt->Second, 2}});
}

std::string OneLine(std::string_view message) {
    std::string out;
    bool inBreak = false;
    for (const char c : message) {
        if (c == '\r' || c == '\n') {
            // Only the first character of a run adds the space: "a\r\n\r\nb" becomes "a b".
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
