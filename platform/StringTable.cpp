/*
 * Parses a text source line by line into a map from number to text, and hands out entries cut to a
 * caller's buffer size. Each line passes through TrimBlanks, a number parse and Unquote; the first
 * line that fails any of them discards the whole table, so a caller gets a complete table or none.
 */
#include "platform/StringTable.h"

#include <charconv>

#include "platform/Charset.h"

namespace platform {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The text of a quoted literal that makes up the whole of quoted.
std::optional<std::string> Unquote(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        // A bare quote inside would mean two literals or trailing text, as in "a" "b".
        if (c == '"') return std::nullopt;
        if (c == '\\') {
            // Here the backslash stands right before the closing quote, which it would swallow,
            // leaving the literal open.
            if (i + 2 >= quoted.size()) return std::nullopt;
            switch (quoted[++i]) {
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            case '"':
                c = '"';
                break;
            case '\\':
                c = '\\';
                break;
            default:
                return std::nullopt;
            }
        }
        text += c;
    }
    return text;
}

} // namespace

std::optional<StringTable> StringTable::Parse(std::string_view source, int* badLine) {
    StringTable table;
    int lineNumber = 0;
    while (!source.empty()) {
        ++lineNumber;
        const std::size_t end = source.find('\n');
        // Trimming also takes the carriage return, so sources with CR LF line ends parse alike.
        const std::string_view line = TrimBlanks(source.substr(0, end));
        source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;

        unsigned id = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), id);
        std::optional<std::string> text;
        if (error == std::errc{} && rest != line.data())
            text = Unquote(TrimBlanks(line.substr(static_cast<std::size_t>(rest - line.data()))));
        // A number used twice counts as malformed too, instead of one text silently replacing the
        // other.
        if (!text || table.m_entries.contains(id)) {
            if (badLine) *badLine = lineNumber;
            return std::nullopt;
        }
        table.m_entries.emplace(id, std::move(*text));
    }
    return table;
}

std::string StringTable::Load(unsigned id, std::size_t bufferSize) const {
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end() || bufferSize == 0) return {};
    // One byte is left for the terminating zero: a size of 5 gives at most 4 bytes. The check for
    // size 0 above keeps this subtraction from wrapping.
    return std::string(CutUtf8(entry->second, bufferSize - 1));
}

} // namespace platform
