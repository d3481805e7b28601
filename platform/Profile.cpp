/*
 * Reads and edits profile files, leaving the parsing to ProfileText and the disk work to
 * ReadProfileFile and WriteProfileFile. The free functions read the file anew on each call,
 * whereas TIniFile reads it once in its constructor and works on that copy until UpdateFile.
 * Writing depends on telling a missing file from an unreadable one: the first counts as empty and
 * may be created, while the second must not be replaced by a profile that holds only the new
 * entries.
 */
#include "platform/Profile.h"

#include <array>
#include <utility>

#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"

namespace platform {

namespace {

constexpr std::size_t kReadChunk = 32000;
// Larger files are not profile files; refusing them keeps a runaway file out of memory.
constexpr std::size_t kMaxProfileBytes = 16 * 1024 * 1024;

enum class ReadOutcome { Read, Missing, Failed };

ReadOutcome ReadProfileFile(std::string_view path, std::string& bytes) {
    bytes.clear();
    const HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) {
        // Taken right after the open, before another call can change it.
        const DosError error = LastDosError();
        const bool missing =
            error == kDosFileNotFound || error == kDosPathNotFound || error == kDosInvalidDrive;
        return missing ? ReadOutcome::Missing : ReadOutcome::Failed;
    }
    std::array<char, kReadChunk> buffer;
    for (;;) {
        const long count = _lread(file, buffer.data(), buffer.size());
        // The sign is tested first, since a negative count would turn into a huge size in the
        // cast. Exactly 16 MiB is still accepted.
        if (count < 0 || bytes.size() + static_cast<std::size_t>(count) > kMaxProfileBytes) {
            _lclose(file);
            return ReadOutcome::Failed;
        }
        if (count == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
    }
    _lclose(file);
    return ReadOutcome::Read;
}

// Writes the whole file under a new name in the same directory and renames it over the old
// one, so that the old file stays as it was unless the new one is complete. A read-only file
// is left alone, as the system's own profile functions do.
bool WriteProfileFile(std::string_view path, std::string_view bytes) {
    const int attributes = GetFileAttr(path);
    // -1 goes on to the write, so that a file that does not exist yet can be created.
    if (attributes != -1 && (attributes & faReadOnly)) return false;
    return ReplaceFile(path, bytes);
}

} // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string_view file) {
    std::string bytes;
    if (ReadProfileFile(file, bytes) != ReadOutcome::Read) return std::string(def);
    // A key that is present with nothing behind the = gives an empty string, not def.
    return ProfileText(bytes).Find(section, key).value_or(std::string(def));
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         std::string_view file) {
    std::string bytes;
    if (ReadProfileFile(file, bytes) != ReadOutcome::Read) return def;
    const auto value = ProfileText(bytes).Find(section, key);
    return value ? ProfileInteger(*value).value_or(def) : def;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file) {
    std::string bytes;
    // Missing goes on with empty bytes, so Set builds the section from nothing.
    if (ReadProfileFile(file, bytes) == ReadOutcome::Failed) return false;
    ProfileText text(bytes);
    switch (text.Set(section, key, value)) {
    case ProfileText::EditResult::Unchanged:
        // Nothing has to be written, so this succeeds even on a read-only file.
        return true;
    case ProfileText::EditResult::Refused:
        return false;
    case ProfileText::EditResult::Changed:
        break;
    }
    return WriteProfileFile(file, text.Render());
}

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName)) {
    std::string bytes;
    m_failed = ReadProfileFile(m_fileName, bytes) == ReadOutcome::Failed;
    if (!m_failed) m_text = ProfileText(bytes);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    return m_text.Find(section, key).value_or(std::string(def));
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const auto value = m_text.Find(section, key);
    return value ? ProfileInteger(*value).value_or(def) : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any number other than 0 is true, so 2 reads as true; a word such as yes is not a number and
    // gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return m_text.Find(section, key).has_value();
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    return m_text.Keys(section);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    switch (m_text.Set(section, key, value)) {
    case ProfileText::EditResult::Unchanged:
        break;
    case ProfileText::EditResult::Changed:
        m_dirty = true;
        break;
    case ProfileText::EditResult::Refused:
        // This method returns nothing, so the refusal is kept for the next UpdateFile to report.
        m_refused = true;
        break;
    }
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::UpdateFile() {
    if (m_failed) return false;
    // Cleared as it is read, so a refusal affects one update only; the accepted edits are still
    // written below.
    const bool refused = std::exchange(m_refused, false);
    if (m_dirty) {
        if (!WriteProfileFile(m_fileName, m_text.Render())) return false;
        // Reached only after a successful write; after a failed one the edits stay pending and the
        // next call tries again.
        m_dirty = false;
    }
    return !refused;
}

} // namespace platform
