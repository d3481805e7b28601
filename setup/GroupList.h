#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// FillGroupList: the titles of the Program Manager groups that PROGMAN.INI (section "Groups")
// lists, in key order; groups whose file cannot be read are left out.
std::vector<std::string> FillGroupList();

// ReadGroupName: the title of a group file: the zero-terminated text at the offset that the
// 16-bit word at byte 22 gives, at most 50 bytes. Nothing when the file cannot be opened, the
// word cannot be read whole, the seek fails or no byte can be read at the offset.
std::optional<std::string> ReadGroupName(std::string_view groupFile);
