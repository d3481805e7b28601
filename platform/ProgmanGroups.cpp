/*
 * Turns program groups into bytes and back, and keeps the list of their files in an INI file.
 * Reading goes from the INI keys to the file each one names, through ReadWholeFile and
 * DecodeGroupFile. Creating first searches that same list by title, then picks a free file name,
 * writes the file and registers it. EncodeGroupFile and DecodeGroupFile share one byte layout and
 * must change together. No groups are cached, so ReadProgmanGroups goes to the disk at each call.
 */
#include "platform/ProgmanGroups.h"

#include <cctype>

#include "platform/Charset.h"
#include "platform/DosFile.h"
#include "platform/DosPath.h"
#include "platform/Profile.h"

namespace platform {

namespace {

constexpr std::string_view kMagic = "VTPG";
constexpr std::size_t kTitleOffsetAt = 22;
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kMaxGroupFile = 1 << 20;

std::string ProgmanIni() {
    return GetWindowsDirectory() + "\\PROGMAN.INI";
}

// Low byte first: 24 is stored as 0x18 0x00. Both bytes must already exist in the string, and the
// value has to fit 16 bits.
void PutWord(std::string& bytes, std::size_t at, std::size_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::size_t GetWord(std::string_view bytes, std::size_t at) {
    // The casts keep bytes above 0x7F from being sign-extended into the upper bits.
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The zero-terminated text at offset; nothing when it runs off the end.
std::optional<std::string> TextAt(std::string_view bytes, std::size_t& offset) {
    const std::size_t end = bytes.find('\0', offset);
    if (offset > bytes.size() || end == std::string_view::npos) return std::nullopt;
    std::string text(bytes.substr(offset, end - offset));
    // Just past the zero, so that the next call reads the adjacent text.
    offset = end + 1;
    return text;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return std::nullopt;
    // At most this much is read; the rest of a longer file is ignored.
    std::string bytes(kMaxGroupFile, '\0');
    const long got = _lread(file, bytes.data(), bytes.size());
    _lclose(file);
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

// A group file name of up to eight letters and digits from the title, made unique.
std::string NewGroupFile(std::string_view title) {
    std::string stem;
    for (const char c : title) {
        if (std::isalnum(static_cast<unsigned char>(c)) && stem.size() < 8)
            stem += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (stem.empty()) stem = "GRUPPE";
    // The first try carries no number; later ones give up the end of a long stem to stay within
    // eight characters: VOLUTRAK, VOLUTRA1, and from the tenth on VOLUTR10.
    for (int n = 0;; ++n) {
        const std::string number = n == 0 ? std::string() : std::to_string(n);
        const std::string name =
            stem.substr(0, 8 - std::min<std::size_t>(8, number.size())) + number;
        const std::string path = GetWindowsDirectory() + "\\" + name + ".GRP";
        if (!FileExists(path)) return path;
    }
}

} // namespace

std::string EncodeGroupFile(const ProgmanGroup& group) {
    std::string bytes(kHeaderSize, '\0');
    bytes.replace(0, kMagic.size(), kMagic);
    // The count tells the decoder how many pairs of command and title follow the group title.
    PutWord(bytes, 6, group.Items.size());
    PutWord(bytes, kTitleOffsetAt, kHeaderSize);
    bytes += group.Title + '\0';
    for (const ProgmanItem& item : group.Items)
        bytes += item.Command + '\0' + item.Title + '\0';
    return bytes;
}

std::optional<ProgmanGroup> DecodeGroupFile(std::string_view bytes) {
    if (bytes.size() < kHeaderSize || !bytes.starts_with(kMagic)) return std::nullopt;
    ProgmanGroup group;
    std::size_t offset = GetWord(bytes, kTitleOffsetAt);
    std::optional<std::string> title = TextAt(bytes, offset);
    if (!title) return std::nullopt;
    group.Title = std::move(*title);
    for (std::size_t count = GetWord(bytes, 6); count > 0; --count) {
        std::optional<std::string> command = TextAt(bytes, offset);
        // The command is stored before the title; when either is cut off, the whole group is
        // rejected rather than returned with fewer items.
        std::optional<std::string> itemTitle = command ? TextAt(bytes, offset) : std::nullopt;
        if (!itemTitle) return std::nullopt;
        group.Items.push_back({std::move(*command), std::move(*itemTitle)});
    }
    return group;
}

std::vector<ProgmanGroup> ReadProgmanGroups() {
    std::vector<ProgmanGroup> groups;
    const TIniFile ini(ProgmanIni());
    for (const std::string& key : ini.ReadSection("Groups")) {
        const std::string file = ini.ReadString("Groups", key, "");
        const std::optional<std::string> bytes = ReadWholeFile(file);
        std::optional<ProgmanGroup> group = bytes ? DecodeGroupFile(*bytes) : std::nullopt;
        if (!group) continue;
        group->File = file;
        groups.push_back(std::move(*group));
    }
    return groups;
}

std::optional<ProgmanGroup> CreateProgmanGroup(std::string_view title) {
    const std::string wanted = AnsiUpper(title);
    for (ProgmanGroup& group : ReadProgmanGroups()) {
        if (AnsiUpper(group.Title) == wanted) return std::move(group);
    }
    ProgmanGroup group;
    group.Title = std::string(title);
    group.File = NewGroupFile(title);
    // The file comes before its key, so that the INI file does not list a group whose file could
    // not be written.
    if (!WriteProgmanGroup(group)) return std::nullopt;
    TIniFile ini(ProgmanIni());
    int n = 1;
    // The lowest free number is taken, so gaps are filled: with Group1 and Group3 present the new
    // key is Group2.
    while (ini.ValueExists("Groups", "Group" + std::to_string(n)))
        ++n;
    ini.WriteString("Groups", "Group" + std::to_string(n), group.File);
    if (!ini.UpdateFile()) {
        // Without a key the new file would belong to no listed group and still occupy its name.
        DeleteFile(group.File);
        return std::nullopt;
    }
    return group;
}

bool WriteProgmanGroup(const ProgmanGroup& group) {
    return ReplaceFile(group.File, EncodeGroupFile(group));
}

} // namespace platform
