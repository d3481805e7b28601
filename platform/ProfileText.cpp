/*
 * Holds a profile as a list of lines, each with its text and its own line end, so that Render
 * gives back unedited input byte for byte. Find and Set both go through FindSection, which returns
 * the index of the header and the index behind the section's last line, and FindKey, which
 * searches between the two. Section names and keys are not stored but parsed from the line text on
 * each lookup. The first matching section and the first matching key win; later duplicates are not
 * looked at.
 */
#include "platform/ProfileText.h"

#include "platform/Charset.h"

namespace platform {

namespace {

// \r is included so that a stray carriage return at the end of a line does not become part of a
// value.
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a == b || AnsiUpper(a) == AnsiUpper(b);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The name of a section header line ("[name]", text behind "]" ignored), or nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    // Without a ] the find gives npos and the whole rest is the name, so [Main still opens section
    // Main.
    return Trim(line.substr(0, line.find(']')));
}

// Both views point into the line passed to EntryOf and last only as long as its text stays
// unchanged.
struct Entry {
    std::string_view Key;
    std::string_view Value; // raw text behind the "="
};

// The key and value of a "key=value" line; comments (";") and other lines give nothing.
std::optional<Entry> EntryOf(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Entry{Trim(line.substr(0, equals)), line.substr(equals + 1)};
}

std::string Unquote(std::string_view value) {
    value = Trim(value);
    // The size test keeps a lone quote from matching itself. Blanks inside the quotes survive, as
    // only the outside was trimmed.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

} // namespace

std::optional<int> ProfileInteger(std::string_view value) {
    value = Trim(value);
    const bool negative = !value.empty() && value.front() == '-';
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) value.remove_prefix(1);
    int base = 10;
    if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        base = 16;
        value.remove_prefix(2);
    }
    if (value.empty()) return std::nullopt;
    // Accumulated as a magnitude so that the most negative int still fits.
    constexpr long long kLimit = 2147483648LL;
    long long magnitude = 0;
    for (const char c : value) {
        const int digit = DigitValue(c);
        if (digit >= base) return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the product stays far inside long long however long the
        // text is.
        if (magnitude > kLimit) return std::nullopt;
    }
    // 2147483648 fits only with a minus sign; 0xFFFFFFFF has already been refused in the loop.
    if (!negative && magnitude == kLimit) return std::nullopt;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

ProfileText::ProfileText(std::string_view bytes) {
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        std::string_view text = bytes.substr(0, newline);
        std::string_view end;
        if (newline == std::string_view::npos) {
            bytes = {};
        } else {
            const bool crlf = !text.empty() && text.back() == '\r';
            if (crlf) text.remove_suffix(1);
            end = crlf ? "\r\n" : "\n";
            bytes.remove_prefix(newline + 1);
            // The first line end found is used for inserted lines, even when later lines have
            // another.
            if (first) m_newLine = std::string(end);
            first = false;
        }
        m_lines.push_back({std::string(text), std::string(end)});
    }
}

std::optional<ProfileText::Range> ProfileText::FindSection(std::string_view section) const {
    section = Trim(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view text = m_lines[i].Text;
        // Without this a header on the first line would go unrecognised behind the mark. Only the
        // view is shortened, so Render still writes the mark.
        if (i == 0 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
        const auto name = SectionName(text);
        if (!name || !EqualNoCase(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < m_lines.size() && !SectionName(m_lines[end].Text))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileText::FindKey(const Range& range, std::string_view key) const {
    key = Trim(key);
    if (key.empty()) return std::nullopt;
    for (std::size_t i = range.Header + 1; i < range.End; ++i) {
        const auto entry = EntryOf(m_lines[i].Text);
        if (entry && EqualNoCase(entry->Key, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
    const auto range = FindSection(section);
    if (!range) return std::nullopt;
    const auto line = FindKey(*range, key);
    if (!line) return std::nullopt;
    return Unquote(EntryOf(m_lines[*line].Text)->Value);
}

std::vector<std::string> ProfileText::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const auto range = FindSection(section);
    if (!range) return keys;
    for (std::size_t i = range->Header + 1; i < range->End; ++i) {
        const auto entry = EntryOf(m_lines[i].Text);
        if (entry && !entry->Key.empty()) keys.emplace_back(entry->Key);
    }
    return keys;
}

ProfileText::EditResult ProfileText::Set(std::string_view section, std::string_view key,
                                         std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos)
        return EditResult::Refused;
    // Such a key would not be found again: an = ends it early, a leading ; makes the line a
    // comment and a leading [ a header.
    if (key.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos ||
        key.front() == ';' || key.front() == '[')
        return EditResult::Refused;
    if (HasLineBreak(value)) return EditResult::Refused;

    const auto range = FindSection(section);
    if (!range) {
        // A blank line sets the new section off, unless the file is empty or already ends in one.
        if (!m_lines.empty() && !Trim(m_lines.back().Text).empty()) Insert(m_lines.size(), {});
        Insert(m_lines.size(), "[" + std::string(section) + "]");
        Insert(m_lines.size(), std::string(key) + "=" + std::string(value));
        return EditResult::Changed;
    }
    if (const auto line = FindKey(*range, key)) {
        const Entry entry = *EntryOf(m_lines[*line].Text);
        // Compared with its quotes: a stored "a" and a new a count as a change, although Find
        // reads both as a.
        if (Trim(entry.Value) == value) return EditResult::Unchanged;
        // The key keeps the file's spelling. The new text is complete before the assignment, so
        // the views in entry may still point into the old one.
        m_lines[*line].Text = std::string(entry.Key) + "=" + std::string(value);
        return EditResult::Changed;
    }
    // Goes back over blank lines so that the entry joins its section. With [A], x=1, a blank line
    // and [B], at moves from 3 to 2. The bound keeps it below the header line.
    std::size_t at = range->End;
    while (at > range->Header + 1 && Trim(m_lines[at - 1].Text).empty())
        --at;
    Insert(at, std::string(key) + "=" + std::string(value));
    return EditResult::Changed;
}

// An index equal to the number of lines appends.
void ProfileText::Insert(std::size_t index, std::string text) {
    // The line before a new one may have been the file's last line without a line end.
    if (index > 0 && m_lines[index - 1].End.empty()) m_lines[index - 1].End = m_newLine;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index),
                   Line{std::move(text), m_newLine});
}

std::string ProfileText::Render() const {
    std::string bytes;
    for (const Line& line : m_lines)
        bytes += line.Text + line.End;
    return bytes;
}

} // namespace platform
