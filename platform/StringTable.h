#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A program's string table: texts addressed by number. Its source form is one entry a line,
// the number and the text in double quotes with C escapes (\n, \t, \", \\); lines that are empty
// or begin with '#' are ignored.
class StringTable {
public:
    // The table of a source text; nothing when a line is malformed (its number in *badLine).
    static std::optional<StringTable> Parse(std::string_view source, int* badLine = nullptr);

    // LoadString: entry id read into a buffer of bufferSize bytes, so cut to bufferSize - 1 bytes
    // (never inside a UTF-8 sequence); empty when the entry is absent.
    std::string Load(unsigned id, std::size_t bufferSize) const;

private:
    std::map<unsigned, std::string> m_entries;
};

} // namespace platform
