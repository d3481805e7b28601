/*
 * Collects the titles of Program Manager's groups. FillGroupList takes the group file paths from
 * the profile and passes each to ReadGroupName, which follows an offset stored in the file to the
 * title text. An unreadable file costs just its own entry, not the whole list.
 */
#include "setup/GroupList.h"

#include <array>

#include "platform/DosFile.h"
#include "platform/DosPath.h"
#include "platform/Profile.h"

namespace {

constexpr std::size_t kTitleOffsetAt = 22;
constexpr std::size_t kTitleBytes = 50;
constexpr std::size_t kGroupPathLimit = 300;

} // namespace

std::optional<std::string> ReadGroupName(std::string_view groupFile) {
    const platform::HFILE file = platform::_lopen(groupFile, platform::OF_READ);
    if (file == platform::HFILE_ERROR) return std::nullopt;
    std::optional<std::string> title;
    std::array<unsigned char, 2> word{};
    // One byte more than is read, so that the title is always terminated.
    std::array<char, kTitleBytes + 1> buffer{};
    if (platform::_llseek(file, kTitleOffsetAt, platform::SEEK_BEGIN) == kTitleOffsetAt &&
        platform::_lread(file, word.data(), word.size()) == 2) {
        // The word is stored low byte first: bytes 0x34 0x01 give offset 0x0134, which is 308.
        const std::int64_t offset = word[0] | word[1] << 8;
        if (platform::_llseek(file, offset, platform::SEEK_BEGIN) == offset) {
            const long got = platform::_lread(file, buffer.data(), kTitleBytes);
            // The string ends at the first zero byte, so a zero at the offset gives an empty
            // title, which still counts as read.
            if (got > 0) title = std::string(buffer.data());
        }
    }
    platform::_lclose(file);
    return title;
}

std::vector<std::string> FillGroupList() {
    std::vector<std::string> titles;
    const platform::TIniFile progman(platform::GetWindowsDirectory() + "\\PROGMAN.INI");
    for (const std::string& key : progman.ReadSection("Groups")) {
        std::string path = progman.ReadString("Groups", key, "");
        if (path.size() > kGroupPathLimit) path.resize(kGroupPathLimit);
        if (std::optional<std::string> title = ReadGroupName(path))
            titles.push_back(std::move(*title));
    }
    return titles;
}
