#pragma once

#include <string>
#include <string_view>

#include "platform/ProgmanGroups.h"

namespace platform {

// The desktop menu (freedesktop menus) as the mirror of Program Manager's groups: one
// .directory file per group, one .desktop file per item and a merged .menu file that puts
// them into a submenu of the applications menu, all in the user's XDG folders.
struct DesktopMenuDirs {
    std::string Applications; // $XDG_DATA_HOME/applications
    std::string Directories;  // $XDG_DATA_HOME/desktop-directories
    std::string MergedMenus;  // $XDG_CONFIG_HOME/menus/applications-merged
};

// The folders of the running user ($XDG_DATA_HOME, $XDG_CONFIG_HOME or their defaults).
DesktopMenuDirs CurrentDesktopMenuDirs();
// Creates the folders; true when all three can be written.
bool PrepareDesktopMenu(const DesktopMenuDirs& dirs);
// Writes the files of one group and its items (replacing those written before for it).
bool MirrorGroup(const DesktopMenuDirs& dirs, const ProgmanGroup& group);

// The file-name stem of a group's files: "volutrak-" and the title's letters and digits in
// lower case ("volutrak-v-t-volutrak" for "V&T Volutrak").
std::string DesktopGroupId(std::string_view title);
// A value of a desktop entry key: backslash, line breaks and tabs escaped.
std::string DesktopEntryValue(std::string_view text);
// An argument of an Exec key: quoted, with the reserved characters escaped, then as a value.
std::string DesktopExecArgument(std::string_view argument);

} // namespace platform
