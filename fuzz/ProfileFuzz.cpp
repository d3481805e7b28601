// The profile functions on any file: a key written reads back as written (trimmed, one pair of
// quotes removed), every other key keeps its value, and writing it again changes no byte.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/Charset.h"
#include "platform/Profile.h"
#include "platform/ProfileText.h"
#include "tests/support/TempDrive.h"

namespace {

// '\n' is left out because SectionNames cuts lines at it; '\r' is in, so a line ended by "\r\n"
// loses its '\r' when trimmed.
constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Trims before it looks for quotes and not again afterwards, so blanks inside the quotes survive:
// ` " a " ` gives ` a `. The size test keeps a lone quote from counting as both ends of a pair.
std::string ReadBackOf(std::string_view value) {
    value = Trimmed(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool SameName(std::string_view a, std::string_view b) {
    return platform::AnsiUpper(Trimmed(a)) == platform::AnsiUpper(Trimmed(b));
}

// The names of the section header lines of a profile ("[name]").
std::vector<std::string> SectionNames(std::string_view bytes) {
    std::vector<std::string> names;
    // A last line without '\n' ends at bytes.size(), and pos then becomes size + 1, which stops
    // the loop.
    for (std::size_t pos = 0; pos <= bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = Trimmed(bytes.substr(pos, end - pos));
        // Only the first line can carry a byte order mark. The line is not trimmed again, so a
        // blank between the mark and '[' means no header is seen.
        if (pos == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        // For "[ab]" the ']' is at 3, so two characters are taken. Without ']' the count is npos -
        // 1, which substr cuts to the end of the line: "[ab" also gives "ab".
        if (line.starts_with('[')) names.emplace_back(Trimmed(line.substr(1, line.find(']') - 1)));
        pos = end + 1;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One drive serves all runs of the process, so TEST.INI is written anew below before anything
    // reads it.
    static const testsupport::TempDrive drive('F');
    fuzzsupport::FuzzInput input(data, size);
    const std::string section(input.UpTo('\0'));
    const std::string key(input.UpTo('\0'));
    const std::string value(input.UpTo('\0'));
    const std::string before(input.Rest());
    drive.WriteFile("TEST.INI", before);
    const std::string file = drive.Dos("TEST.INI");

    const bool written = platform::WritePrivateProfileString(section, key, value, file);
    const std::string after = drive.ReadFile("TEST.INI");
    if (!written) {
        fuzzsupport::Require(after == before, "a refused write leaves the file as it was");
        return 0;
    }
    // The default "\x01" tells a key that is missing from one stored with an empty value.
    fuzzsupport::Require(platform::GetPrivateProfileString(section, key, "\x01", file) ==
                             ReadBackOf(value),
                         "a written key reads back");
    const platform::ProfileText old(before), now(after);
    // Walks the keys present before the write, so one the write adds is not looked at here. Only
    // the pair whose section and key both match the written ones, apart from case and outer
    // blanks, may have changed.
    for (const std::string& name : SectionNames(before))
        for (const std::string& other : old.Keys(name))
            if (!SameName(name, section) || !SameName(other, key))
                fuzzsupport::Require(now.Find(name, other) == old.Find(name, other),
                                     "other keys keep their values");
    fuzzsupport::Require(platform::WritePrivateProfileString(section, key, value, file),
                         "the same write succeeds again");
    // Compared with the file after the first write, not with the input, since the first write may
    // change bytes.
    fuzzsupport::Require(drive.ReadFile("TEST.INI") == after, "the same write changes nothing");
    return 0;
}
