#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Program Manager's own files in the Windows directory: PROGMAN.INI lists the group files in
// its section "Groups" (Group1=C:\WINDOWS\VOLUTRAK.GRP, ...); a group file holds at byte 22 the
// 16-bit little-endian offset of the group's zero-terminated title, then its items.

struct ProgmanItem {
    std::string Command; // command line: the program file as a DOS path
    std::string Title;
};

struct ProgmanGroup {
    std::string File; // DOS path of the group file
    std::string Title;
    std::vector<ProgmanItem> Items;
};

// The group files of PROGMAN.INI in key order (unreadable ones left out).
std::vector<ProgmanGroup> ReadProgmanGroups();
// The group with this title (compared without regard to case); created with an empty item
// list, a group file and a PROGMAN.INI key when there is none. Nothing when a file cannot be
// written.
std::optional<ProgmanGroup> CreateProgmanGroup(std::string_view title);
// Writes a group's file again (after items were added); false when that fails.
bool WriteProgmanGroup(const ProgmanGroup& group);

// A group file's contents and back; nothing for a file that is not one.
std::string EncodeGroupFile(const ProgmanGroup& group);
std::optional<ProgmanGroup> DecodeGroupFile(std::string_view bytes);

} // namespace platform
