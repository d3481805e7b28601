#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A profile value as a number: optional sign, then decimal digits or "0x"/"0X" and hexadecimal
// digits, nothing else; nothing when the text is no number or does not fit an int.
std::optional<int> ProfileInteger(std::string_view value);

// The lines of one profile file, parsed from its bytes and rendered back: every line an edit
// does not touch comes out byte for byte as it was, line ends included. Sections and keys are
// compared case-insensitively; only the first section of a name and the first key of a name
// in it count.
class ProfileText {
public:
    enum class EditResult { Unchanged, Changed, Refused };

    ProfileText() = default;
    explicit ProfileText(std::string_view bytes);

    // The value of a key: trimmed, and one pair of enclosing double or single quotes removed.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The keys of a section in file order, as spelled in the file.
    std::vector<std::string> Keys(std::string_view section) const;
    // Sets a key: an existing line gets the new value, a new key goes after the last non-blank
    // line of its section, a new section at the end of the file. Refused when the section, the
    // key or the value would not read back as given (line breaks, "]" in a section, "=" in a
    // key, an empty name).
    EditResult Set(std::string_view section, std::string_view key, std::string_view value);

    std::string Render() const;

private:
    struct Line {
        std::string Text;
        std::string End; // "\r\n", "\n", or "" for a last line without a line end
    };
    struct Range {
        std::size_t Header; // index of the section's header line
        std::size_t End;    // one past its last line
    };

    std::optional<Range> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
    void Insert(std::size_t index, std::string text);

    std::vector<Line> m_lines;
    std::string m_newLine = "\r\n"; // line end of new lines: the file's first, else CR LF
};

} // namespace platform
