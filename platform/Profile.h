#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ProfileText.h"

namespace platform {

// Profile (INI) files with the Windows semantics: sections and keys case-insensitive, values
// trimmed and one pair of enclosing quotes removed, "0x"/"0X" hexadecimal numbers, a value
// with trailing non-digits is not a number.
// A write changes only its own key and keeps every other line (comments and foreign lines in
// their order); the file is written in one go through a temporary file and a rename.
// Every path is a DOS path.

// The value of a key, or def when the section, the key or the file is missing or the file
// cannot be read. GetPrivateProfileInt also gives def for a value that is not a number.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string_view file);
int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         std::string_view file);
// Sets a key (creating section and file as needed); false when the file cannot be read or
// written, or when the entry would not read back (a line break in it, "=" in the key, "]" in
// the section). A file that exists but cannot be read is never replaced.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file);

// The lines of one profile file in memory, edited and written back in one go.
class TIniFile {
public:
    // Reads the file. A missing file gives an empty profile; Failed() tells whether a file
    // exists but could not be read.
    explicit TIniFile(std::string fileName);

    bool Failed() const { return m_failed; }
    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // The keys of a section in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;

    // Changes the profile in memory; UpdateFile writes it. WriteBool writes "1" or "0".
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Writes the file through a temporary file and a rename; false when that fails (the old
    // file is then untouched), when the file could not be read (it is then not written), or
    // when a write since the last update was refused as by WritePrivateProfileString.
    // Nothing is written when nothing was changed.
    bool UpdateFile();

private:
    std::string m_fileName;
    ProfileText m_text;
    bool m_failed = false;
    bool m_dirty = false;
    bool m_refused = false;
};

} // namespace platform
